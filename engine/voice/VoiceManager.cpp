/*
 * Assigns notes to a fixed array of voices and renders them one sample at a time. Mono mode always
 * plays voice 0. Poly mode takes the first silent voice under the voice limit, or else steals one,
 * and activeVoices stays in start order with the newest last. Each rendered sample runs the
 * voices' own steps and the shared lane passes in a fixed order, then a DC-blocking high-pass over
 * the stereo sum. Voices that stopped sounding leave the active list at a purge every 16384
 * samples, including samples skipped while silent.
 */
#include "engine/voice/VoiceManager.h"

#include "engine/ParamListener.h"
#include "engine/midi/QuibMidiProcessor.h"
#include "engine/modulation/FreeEnvelope.h"
#include "engine/modulation/ModMatrix.h"
#include "engine/oscillators/BlepTables.h"
#include "engine/voice/Voice.h"

#include <algorithm>
#include <cmath>

VoiceManager::VoiceManager(ParamListener& listener, QuibMidiProcessor& midi, FreeEnvelope& freeEnvelope)
    : paramListener(&listener), blepTables(std::make_unique<BlepTables>()), midiProcessor(&midi),
      modMatrix(std::make_unique<ModMatrix>(listener)), voiceLanes(std::make_unique<VoiceLanes>()),
      osc1Lanes(std::make_unique<BankLanes>(*blepTables)), osc2Lanes(std::make_unique<BankLanes>(*blepTables)),
      filterLanes(std::make_unique<FilterLanes>())
{
    // Every voice shares the same lane storage, matrix and tables, and reaches its own lanes
    // through its index i.
    const VoiceLaneSet lanes{*voiceLanes, *osc1Lanes, *osc2Lanes, *filterLanes};
    for (int i = 0; i < numVoices; ++i)
        voices[static_cast<size_t>(i)] =
            std::make_unique<Voice>(listener, *modMatrix, *blepTables, freeEnvelope, lanes, i);
}

VoiceManager::~VoiceManager() = default;

void VoiceManager::setSampleRate(float sampleRate)
{
    // A non-positive rate falls back to 44100 Hz. rateScale shrinks the high-pass term at higher
    // rates: 96000 Hz gives about 0.459, and any rate at or below 44100 gives 1.
    const float rate = sampleRate > 0.0f ? sampleRate : 44100.0f;
    for (auto& voice : voices)
        voice->setSampleRate(rate);
    rateScale = std::min(1.0f, 44100.0f / rate);
}

void VoiceManager::purgeIdleVoices()
{
    // A voice that stops sounding stays in activeVoices until a purge like this removes it.
    activeVoices.removeIf([](Voice* v) { return !v->isSounding(); });
}

bool VoiceManager::isNoteSounding(int note) const
{
    for (int i = 0; i < activeVoices.size(); ++i)
        if (activeVoices[i]->note == note && activeVoices[i]->isSounding())
            return true;
    return false;
}

void VoiceManager::noteOn(int, int note, float velocity)
{
    // The sign flips on every note-on and is handed to the chosen voice, so consecutive notes
    // alternate it.
    alternateSign = -alternateSign;
    const bool mono = isMono();
    purgeIdleVoices();

    // Voice 0 takes every mono note and the first poly note when nothing is active.
    Voice* target = voices[0].get();
    if (mono)
    {
        heldNotes.add(note);
        // After a switch from poly, other voices may still be releasing; voice 0 must be
        // rendered all the same.
        if (!activeVoices.contains(target))
            activeVoices.add(target);
        target->startNote(note, velocity);
    }
    else
    {
        if (activeVoices.isEmpty())
            activeVoices.add(target);
        else
        {
            target = nullptr;
            // Only the first voiceLimit voices, clamped to 1..numVoices, are searched for a free
            // one.
            const int limit = std::clamp(voiceLimit.load(), 1, numVoices);
            for (int i = 0; i < limit && target == nullptr; ++i)
            {
                auto* candidate = voices[static_cast<size_t>(i)].get();
                if (!candidate->isSounding() && !activeVoices.contains(candidate))
                    target = candidate;
            }
            if (target != nullptr)
                activeVoices.add(target);
            else
            {
                // Steal: the oldest releasing voice, else the oldest of all.
                int stolen = 0;
                // The list is in start order, so the first voice without a gate is the oldest
                // releasing one. With none releasing, index 0, the oldest overall, is stolen.
                for (int i = 0; i < activeVoices.size(); ++i)
                    if (!activeVoices[i]->gate)
                    {
                        stolen = i;
                        break;
                    }
                target = activeVoices[stolen];
                // Moving the stolen voice to the end keeps the list in start order.
                activeVoices.remove(stolen);
                activeVoices.add(target);
            }
        }

        const auto& pl = *paramListener;
        // With an LFO set to mono, the new voice copies that LFO's phase from the oldest active
        // voice.
        auto* oldest = activeVoices[0];
        if (pl.lfo1Mono > 0.5f)
            target->lfo1.phase = oldest->lfo1.phase;
        if (pl.lfo2Mono > 0.5f)
            target->lfo2.phase = oldest->lfo2.phase;
        target->startNote(note, velocity);
    }
    target->pendingAlternate = alternateSign;
}

void VoiceManager::noteOff(int note)
{
    if (isMono())
    {
        heldNotes.removeAll(note);
        auto& voice = *voices[0];
        if (voice.note != note)
            return;
        // Releasing the current mono note returns to the most recent held note when portamento is
        // on, and releases the voice otherwise. A note-off for any other note only removes it from
        // the held list.
        if (!heldNotes.isEmpty() && paramListener->portamentoMode != 0)
            voice.startNote(heldNotes.getLast(), 0.0f); // velocity 0 keeps the previous one
        else if (voice.gate)
            voice.release();
        return;
    }

    for (int i = 0; i < activeVoices.size(); ++i)
    {
        auto* voice = activeVoices[i];
        // Every active voice still gated on this note is released, so duplicate voices of one note
        // all end.
        if (voice->note == note && voice->gate)
            voice->release();
    }
}

void VoiceManager::releaseGatedVoices()
{
    for (auto& voice : voices)
        if (voice->gate)
            voice->release();
}

void VoiceManager::chokeNote(int note)
{
    // Choking also drops the note from the mono held list, so a later note-off can't return to it.
    heldNotes.removeAll(note);
    for (auto& voice : voices)
        if (voice->note == note && voice->isSounding())
            voice->choke();
}

void VoiceManager::chokeAllNotes()
{
    heldNotes.clear();
    for (auto& voice : voices)
        if (voice->isSounding())
            voice->choke();
}

void VoiceManager::silenceAllVoices()
{
    heldNotes.clear();
    for (auto& voice : voices)
        voice->resetToSilence();
    activeVoices.clear();
    // Clearing the DC blocker's memory as well lets isSilent report silence straight away.
    dcBlocker = {};
}

Voice* VoiceManager::gatedVoiceFor(int note) const
{
    // In mono, voice 0 receives expression for any note.
    if (isMono())
        return voices[0].get();
    for (int i = 0; i < activeVoices.size(); ++i)
        if (activeVoices[i]->note == note && activeVoices[i]->gate)
            return activeVoices[i];
    return nullptr;
}

void VoiceManager::applyExpression(int note, int element, float value)
{
    auto* voice = gatedVoiceFor(note);
    if (voice == nullptr)
        return;
    // Non-finite values become 0. During a steal fade only the pending value is updated; because
    // the test is written as !(stealFade > 0), a NaN fade counts as no fade.
    value = dsp::finiteOrZero(value);
    if (!(voice->stealFade > 0.0f))
        voice->expression[static_cast<size_t>(element)] = value;
    voice->pendingExpression[static_cast<size_t>(element)] = value;
}

void VoiceManager::setNotePressure(int note, float value)
{
    applyExpression(note, Voice::pressureExpression, value);
}

void VoiceManager::setNoteTimbre(int note, float value)
{
    applyExpression(note, Voice::timbreExpression, value);
}

void VoiceManager::setNotePitch(int note, float semitones)
{
    applyExpression(note, Voice::pitchOffsetExpression, semitones);
}

// Maps a bend of -1..1 onto the parameter's 0..1 range; no bend gives 0.5.
void VoiceManager::setPitchBend(int, float value)
{
    // The master bend reaches the voices as the "pitchwheel" parameter: queued while the host
    // plays in real time, at once while it renders offline.
    midiProcessor->changeParameter(ParamId::pitchwheel, value * 0.5f + 0.5f);
}

bool VoiceManager::isSilent() const
{
    // A sounding voice means not silent, and an empty list means silent. Otherwise the DC
    // blocker's memory must also have reached exactly zero.
    for (int i = 0; i < activeVoices.size(); ++i)
        if (activeVoices[i]->isSounding())
            return false;
    if (activeVoices.isEmpty())
        return true;
    for (size_t c = 0; c < 2; ++c)
        if (dcBlocker.x1[c] != 0.0f || dcBlocker.y1[c] != 0.0f)
            return false;
    return true;
}

void VoiceManager::skipSilentSamples(int numSamples)
{
    // The purges the skipped samples would have made (every 16384 samples).
    const uint32_t first = callCounter;
    callCounter += static_cast<uint32_t>(numSamples);
    // Purges if any skipped sample's counter value is a multiple of 16384, as renderVoices would.
    // For example, starting at 16380 with 10 samples crosses 16384; the minus 1 also counts a
    // start at 0, because 0 - 1 wraps.
    if (numSamples > 0 && ((first - 1u) >> 14) != ((callCounter - 1u) >> 14))
        purgeIdleVoices();
    // Row resets of the matrix are taken over as every sample does.
    modMatrix->evaluateLanes(0);
}

void VoiceManager::renderSoundingVoices(float& sumLeft, float& sumRight)
{
    // bits gets one bit per rendered voice's index and becomes the lane mask of every pass.
    std::array<Voice*, numVoices> rendered;
    int count = 0;
    uint32_t bits = 0;
    for (int i = 0; i < activeVoices.size(); ++i)
        if (auto* voice = activeVoices[i]; voice->isSounding())
        {
            rendered[static_cast<size_t>(count++)] = voice;
            bits |= 1u << voice->index;
        }
    if (count == 0)
    {
        // Finished voices cost nothing; row resets of the matrix are still taken over.
        modMatrix->evaluateLanes(0);
        return;
    }

    // The voices' own parts run in list order, so the shared noise generator is drawn as by one
    // voice after the other; between them, each pass runs all rendered voices at once.
    const VoiceFrame frame(*paramListener);
    for (int i = 0; i < count; ++i)
        rendered[static_cast<size_t>(i)]->beginSample(frame);
    auto& lanes = *voiceLanes;
    lanes.runModulation(bits, frame, *modMatrix);
    for (int i = 0; i < count; ++i)
        rendered[static_cast<size_t>(i)]->renderSubOscillator(frame.osc1HardSync, frame.osc2HardSync);
    lanes.writeSources(bits, frame, *modMatrix);
    modMatrix->evaluateLanes(bits);

    // The detune targets are copied out of the evaluated matrix for the banks, and each rendered
    // voice's bank outputs are zeroed before the banks render.
    for (int i = 0; i < count; ++i)
    {
        const int v = rendered[static_cast<size_t>(i)]->index;
        lanes.detune[0][v] = modMatrix->getTargetValue(v, ModMatrix::osc1DetuneTarget);
        lanes.detune[1][v] = modMatrix->getTargetValue(v, ModMatrix::osc2DetuneTarget);
        for (auto& bank : lanes.bankOut)
            bank[0][v] = bank[1][v] = 0.0f;
    }
    // Bank 1 uses index 1 of increments and pulse widths and bank 2 uses index 2; index 0 belongs
    // to the sub oscillator.
    osc1Lanes->render(bits, lanes.increments[1], lanes.pulseWidths[1], lanes.detune[0], lanes.syncOffset[0],
                      lanes.bankOut[0][0], lanes.bankOut[0][1]);
    osc2Lanes->render(bits, lanes.increments[2], lanes.pulseWidths[2], lanes.detune[1], lanes.syncOffset[1],
                      lanes.bankOut[1][0], lanes.bankOut[1][1]);

    lanes.runMixer(bits, frame, *modMatrix, *filterLanes);
    filterLanes->process(bits, frame.filter.parallel, frame.filter.balance);

    for (int i = 0; i < count; ++i)
        rendered[static_cast<size_t>(i)]->renderOutput(sumLeft, sumRight);
}

void VoiceManager::renderVoices(float& left, float& right)
{
    // The counter's value before the increment triggers a purge at 0, 16384, 32768 and so on.
    if ((callCounter++ & 16383) == 0)
        purgeIdleVoices();

    if (activeVoices.isEmpty())
    {
        left = 0.0f;
        right = 0.0f;
        return;
    }

    const auto& pl = *paramListener;
    float sumLeft = 0.0f, sumRight = 0.0f;
    renderSoundingVoices(sumLeft, sumRight);

    // A one-pole DC blocker runs per channel, y = x - x1 + pole*y1. A higher highPass setting
    // lowers the pole: highPass 0.1 at 44100 Hz gives 0.899.
    const float pole = 0.999f - rateScale * pl.highPass;
    const float in[2] = {sumLeft, sumRight};
    float out[2];
    for (size_t c = 0; c < 2; ++c)
    {
        out[c] = in[c] - dcBlocker.x1[c] + pole * dcBlocker.y1[c];
        dcBlocker.x1[c] = in[c];
        dcBlocker.y1[c] = out[c];
    }
    left = out[0] * 0.6666666f;
    right = out[1] * 0.6666666f;
}
