#include "engine/SynthEngine.h"

#include "engine/ParameterAccess.h"

namespace
{
// The engine's own parameters, in the order they are registered and applied.
constexpr const char* kEngineIds[] = {"freeEnvelopeTime",        "freeEnvelopeOneShot",  "freeEnvelopeStepMode",
                                      "freeEnvelopeFixTempo",    "freeEnvelopeUnipolar", "numberOfVoices",
                                      "freeEnvelopeTimeSpecial", "freeEnvelopeTrigger",  "mtsEnabled"};

constexpr float kTimeFactors[] = {0.5f, 1.0f, 2.0f, 4.0f, 8.0f, 16.0f, 32.0f, 64.0f};
constexpr float kTimeSpecialFactors[] = {1.0f, 2.0f / 3.0f, 0.75f};
} // namespace

SynthEngine::SynthEngine(juce::AudioProcessorValueTreeState& state, QuibMidiProcessor& midiProcessor) : params(state)
{
    paramListener = std::make_unique<ParamListener>(params);
    paramListener->setSampleRate(22050.0f);

    freeEnvelope = std::make_unique<FreeEnvelope>();
    freeEnvelope->resetPoints();

    voiceManager = std::make_unique<VoiceManager>(*paramListener, midiProcessor, *freeEnvelope);
    noteReceiver = voiceManager.get();
    arpSeqController = std::make_unique<ArpSeqController>(*voiceManager, params);

    setSampleRate(44100.0f);

    ParameterAccess::listenAndApply(params, *this, kEngineIds);
}

SynthEngine::~SynthEngine()
{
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

void SynthEngine::parameterChanged(const juce::String& id, float v)
{
    auto& envelope = *freeEnvelope;
    if (id == "freeEnvelopeTime")
    {
        const auto index = static_cast<int>(v);
        envelope.timeFactor = juce::isPositiveAndBelow(index, 8) ? kTimeFactors[index] : 1.0f;
        envelope.changed = true;
    }
    else if (id == "mtsEnabled")
        paramListener->mtsEnabled = v >= 0.5f;
    else if (id == "freeEnvelopeTimeSpecial")
    {
        const auto index = static_cast<int>(v);
        if (juce::isPositiveAndBelow(index, 3))
            envelope.timeSpecialFactor = kTimeSpecialFactors[index];
    }
    else if (id == "freeEnvelopeOneShot")
        envelope.oneShot = v > 0.5f;
    else if (id == "freeEnvelopeFixTempo")
    {
        envelope.fixTempo = v > 0.5f;
        envelope.rememberedTempo = 120.0f; // the audio callback recomputes samples per beat
    }
    else if (id == "freeEnvelopeStepMode")
    {
        envelope.stepMode = v > 0.5f;
        envelope.changed = true;
    }
    else if (id == "freeEnvelopeUnipolar")
        envelope.unipolar = v > 0.5f;
    else if (id == "freeEnvelopeTrigger")
        envelope.trigger = v > 0.5f;
    else if (id == "numberOfVoices")
    {
        voiceManager->voiceLimit = static_cast<int>(11.0f * v + 0.5f) + 1;
        // Releasing voices touches state the audio thread renders, so it is done there.
        requestReleaseVoices();
    }
}

void SynthEngine::handlePendingRequests()
{
    if (allNotesOffRequested.exchange(false, std::memory_order_acquire))
        allNotesOff();
    if (releaseVoicesRequested.exchange(false, std::memory_order_acquire))
        voiceManager->releaseGatedVoices();
    arpSeqController->handlePendingRequests();
}

void SynthEngine::renderSample(float& left, float& right)
{
    paramListener->applyPendingRates();
    paramListener->stepSmoothers();
    freeEnvelope->advance();
    if (arpSeqActive)
        arpSeqController->advance();

    left = 0.0f;
    right = 0.0f;
    voiceManager->renderVoices(left, right);

    left = std::max(-4.0f, std::min(4.0f, left));
    right = std::max(-4.0f, std::min(4.0f, right));
}

void SynthEngine::setSustain(bool down)
{
    sustainPedal = down;
    if (down)
        return;

    for (const int note : sustainedNotes)
    {
        if (!arpSeqActive)
            noteReceiver->noteOff(note);
        else
            arpSeqController->removeHeldNote(note);
    }
    sustainedNotes.clear();
}

void SynthEngine::allNotesOff()
{
    paramListener->pitchwheel = 0.0f;
    paramListener->modulationwheel = 0.0f;
    paramListener->breath = 0.0f;
    paramListener->pressure = 0.0f;
    voiceManager->releaseGatedVoices();
    voiceManager->clearHeldNotes();
    arpSeqController->clearNotes();
    sustainedNotes.clear();
    freeEnvelope->phase = 0.0f;
    sustainPedal = false;
}
