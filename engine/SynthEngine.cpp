/*
 * Builds the engine's parts and routes parameter changes, pedal and note events, and cross-thread
 * requests among them. The constructor creates the parameter listener and free envelope first,
 * because the voice manager is built from both, and builds the arpeggiator/sequencer last from the
 * voice manager. parameterChanged turns the nine engine IDs into free-envelope fields, the voice
 * limit and the MTS switch. Other threads only raise the two request flags, which
 * handlePendingRequests carries out on the audio thread. renderSample and skipSilentSamples move
 * the same parts on, per sample or in bulk.
 */
#include "engine/SynthEngine.h"

#include "engine/ParameterAccess.h"
#include "engine/midi/QuibMidiProcessor.h"

namespace
{
// The engine's own parameters, in the order they are registered and applied.
constexpr ParamId kEngineIds[] = {
    ParamId::freeEnvelopeTime,        ParamId::freeEnvelopeOneShot,  ParamId::freeEnvelopeStepMode,
    ParamId::freeEnvelopeFixTempo,    ParamId::freeEnvelopeUnipolar, ParamId::numberOfVoices,
    ParamId::freeEnvelopeTimeSpecial, ParamId::freeEnvelopeTrigger,  ParamId::mtsEnabled};

// Indexed by the freeEnvelopeTime value cast to int: index 0 gives 0.5 and index 7 gives 64.
constexpr float kTimeFactors[] = {0.5f, 1.0f, 2.0f, 4.0f, 8.0f, 16.0f, 32.0f, 64.0f};
constexpr float kTimeSpecialFactors[] = {1.0f, 2.0f / 3.0f, 0.75f};
} // namespace

SynthEngine::SynthEngine(juce::AudioProcessorValueTreeState& state, QuibMidiProcessor& midiProcessor,
                         const std::atomic<bool>& legacyMode)
    : params(state)
{
    paramListener = std::make_unique<ParamListener>(params, legacyMode, &midiProcessor);
    // The listener gets a rate before the voice manager is built from it; setSampleRate below then
    // gives every part 44100, this one included.
    paramListener->setSampleRate(22050.0f);

    freeEnvelope = std::make_unique<FreeEnvelope>();
    freeEnvelope->resetPoints();

    voiceManager = std::make_unique<VoiceManager>(*paramListener, midiProcessor, *freeEnvelope);
    noteReceiver = voiceManager.get();
    arpSeqController = std::make_unique<ArpSeqController>(*voiceManager, params);

    setSampleRate(44100.0f);

    // Registered last, once every part that parameterChanged writes to exists.
    ParameterAccess::listenAndApply(params, *this, kEngineIds);
}

SynthEngine::~SynthEngine()
{
    // Stops listening before the parts are freed, so no parameterChanged call reaches a freed
    // part.
    ParameterAccess::stopListening(params, *this, kEngineIds);
    voiceManager.reset();
    arpSeqController.reset();
    freeEnvelope.reset();
    paramListener.reset();
}

void SynthEngine::setSampleRate(float sampleRate)
{
    paramListener->setSampleRate(sampleRate);
    voiceManager->setSampleRate(sampleRate);
    freeEnvelope->sampleRate = sampleRate;
    arpSeqController->setSampleRate(sampleRate);
}

void SynthEngine::parameterChanged(const juce::String& idText, float v)
{
    const auto id = ParameterIds::find(idText);
    if (!id)
        return;
    auto& envelope = *freeEnvelope;
    switch (*id)
    {
        case ParamId::freeEnvelopeTime:
        {
            // The cast truncates, so 2.9 gives index 2 and a factor of 2. Any index outside 0..7
            // falls back to 1.
            const auto index = static_cast<int>(v);
            envelope.timeFactor = juce::isPositiveAndBelow(index, 8) ? kTimeFactors[index] : 1.0f;
            envelope.markChanged();
            break;
        }
        case ParamId::mtsEnabled:
            paramListener->mtsEnabled = v >= 0.5f;
            break;
        case ParamId::freeEnvelopeTimeSpecial:
        {
            const auto index = static_cast<int>(v);
            // An out-of-range index keeps the previous factor, unlike freeEnvelopeTime, which
            // falls back to 1.
            if (juce::isPositiveAndBelow(index, 3))
                envelope.timeSpecialFactor = kTimeSpecialFactors[index];
            break;
        }
        case ParamId::freeEnvelopeOneShot:
            // These switches need a value strictly above 0.5, while mtsEnabled needs at least 0.5,
            // so exactly 0.5 turns MTS on but leaves these off.
            envelope.oneShot = v > 0.5f;
            break;
        case ParamId::freeEnvelopeFixTempo:
            envelope.fixTempo = v > 0.5f;
            envelope.rememberedTempo = 120.0f; // the audio callback recomputes samples per beat
            break;
        case ParamId::freeEnvelopeStepMode:
            envelope.stepMode = v > 0.5f;
            // markChanged follows only changes to the time factor and the step mode.
            envelope.markChanged();
            break;
        case ParamId::freeEnvelopeUnipolar:
            envelope.unipolar = v > 0.5f;
            break;
        case ParamId::freeEnvelopeTrigger:
            envelope.trigger = v > 0.5f;
            break;
        case ParamId::numberOfVoices:
            // Maps 0..1 onto 1..kNumVoices, rounded to the nearest step: v = 0 gives 1, and v = 1
            // gives kNumVoices.
            voiceManager->voiceLimit = static_cast<int>(static_cast<float>(kNumVoices - 1) * v + 0.5f) + 1;
            // Releasing voices touches state the audio thread renders, so it is done there.
            requestReleaseVoices();
            break;
        default:
            break;
    }
}

void SynthEngine::handlePendingRequests()
{
    // exchange reads and clears the flag in one step, so a request raised after this point is kept
    // for the next call. The acquire pairs with the release store in the request methods.
    if (allNotesOffRequested.exchange(false, std::memory_order_acquire))
        allNotesOff();
    if (releaseVoicesRequested.exchange(false, std::memory_order_acquire))
        voiceManager->releaseGatedVoices();
    arpSeqController->handlePendingRequests();
}

void SynthEngine::renderSample(float& left, float& right)
{
    // Controls, the free envelope and the arpeggiator/sequencer move first, so the voices rendered
    // below read this sample's state.
    paramListener->applyPendingRates();
    paramListener->stepSmoothers();
    freeEnvelope->advance();
    if (arpSeqActive)
        arpSeqController->advance();

    left = 0.0f;
    right = 0.0f;
    voiceManager->renderVoices(left, right);

    // Each channel is clamped on its own, so a sum of 5.2 comes out as 4.
    left = std::max(-4.0f, std::min(4.0f, left));
    right = std::max(-4.0f, std::min(4.0f, right));
}

void SynthEngine::skipSilentSamples(int numSamples)
{
    // The arpeggiator/sequencer is not stepped here, because isSilent already requires it to be
    // off.
    paramListener->stepSmoothersUntilSettled(numSamples);
    freeEnvelope->advance(numSamples);
    voiceManager->skipSilentSamples(numSamples);
}

void SynthEngine::setSustain(bool down)
{
    sustainPedal = down;
    if (down)
        return;

    // On pedal-up, each deferred note-off is now carried out: sent to the note receiver, or
    // removed from the arpeggiator's held keys while it runs.
    for (const int note : sustainedNotes)
    {
        if (!arpSeqActive)
            noteReceiver->noteOff(note);
        else
            arpSeqController->removeHeldNote(note);
    }
    // Cleared afterwards, so a later pedal-up does not end the same notes again.
    sustainedNotes.clear();
}

void SynthEngine::endHeldKeys()
{
    // A key held across the switch sends its note-off in the other mode, where the note
    // input ignores it; without this the arpeggiator would play its pattern on and on.
    arpSeqController->clearNotes();
    arpSeqActive = false;
    sustainedNotes.clear();
    noteReceiver->releaseGatedVoices();
    noteReceiver->clearHeldNotes();
}

void SynthEngine::allNotesOff()
{
    // Wheels, breath and pressure go back to zero, unlike endHeldKeys and silenceAllNotes, which
    // keep them.
    paramListener->pitchwheel = 0.0f;
    paramListener->modulationwheel = 0.0f;
    paramListener->breath = 0.0f;
    paramListener->pressure = 0.0f;
    // Gated voices are released rather than cut, unlike silenceAllNotes.
    voiceManager->releaseGatedVoices();
    voiceManager->clearHeldNotes();
    arpSeqController->clearNotes();
    sustainedNotes.clear();
    freeEnvelope->phase = 0.0f;
    sustainPedal = false;
}

void SynthEngine::silenceAllNotes()
{
    voiceManager->silenceAllVoices();
    arpSeqController->clearNotes();
    sustainedNotes.clear();
    sustainPedal = false;
    // Also stops the arpeggiator/sequencer stepping, which allNotesOff leaves running.
    arpSeqActive = false;
    freeEnvelope->phase = 0.0f;
}

void SynthEngine::chokeNote(int note)
{
    // A negative note chokes everything: the pedal and arpeggiator lists are emptied, then every
    // voice is choked.
    if (note < 0)
    {
        sustainedNotes.clear();
        arpSeqController->clearNotes();
        voiceManager->chokeAllNotes();
        return;
    }
    // The key leaves the pedal list and the arpeggiator's keys before its voices are choked, so
    // neither still holds it.
    sustainedNotes.remove(note);
    arpSeqController->removeHeldNote(note);
    voiceManager->chokeNote(note);
}
