/*
 * Implements one voice's note lifecycle and its own parts of each rendered sample. A note start
 * reaches beginNote in one of two ways. It happens at once when the voice is idle or still in its
 * onset delay. Otherwise it happens through a steal fade whose end renderOutput detects. startNote
 * can also retrigger in place with a declick crossfade, or only glide the pitch. startCounter runs
 * from 0 to onsetDelay, when beginSample runs the onset, and noStartPending marks no onset
 * waiting. A release may be held back in releasePending until the attack has sounded. beginSample
 * must precede renderOutput within a sample, since fadeEndsThisSample and fadeEndRandom carry
 * between them.
 */
#include "engine/voice/Voice.h"

#include "engine/ParamListener.h"
#include "engine/filters/FilterLanes.h"
#include "engine/modulation/FreeEnvelope.h"
#include "engine/modulation/ModMatrix.h"
#include "engine/oscillators/BlepTables.h"
#include "engine/tuning/MtsClient.h"

#include <algorithm>
#include <cmath>

namespace
{
// Pan law: 0 left, 1 right, both sides 0.75 at the centre.
float panLeft(float q)
{
    // At q = 0.25 the left gain is 0.9375 and the right 0.4375; q = 0 gives 1 and 0.
    return 1.0f - q * q;
}
float panRight(float q)
{
    return 1.0f - (1.0f - q) * (1.0f - q);
}
} // namespace

// The voice's state lives in slot index of shared lane arrays, so the constructor writes each
// slot's starting value itself.
Voice::Voice(ParamListener& listener, ModMatrix& matrix, const BlepTables& tables, FreeEnvelope& envelope,
             const VoiceLaneSet& set, int voiceIndex)
    : index(voiceIndex), lanes(set.voice), paramListener(&listener), modMatrix(&matrix),
      freeEnvelopeSmoother(set.voice.smoother(VoiceLanes::freeEnvelopeSmoother, voiceIndex)),
      noiseColourFilter(set.voice.smoother(VoiceLanes::noiseColourFilter, voiceIndex)),
      pitchOffsetSmoother(set.voice.smoother(VoiceLanes::pitchOffsetSmoother, voiceIndex)),
      pressureSmoother(set.voice.smoother(VoiceLanes::pressureSmoother, voiceIndex)),
      timbreSmoother(set.voice.smoother(VoiceLanes::timbreSmoother, voiceIndex)), subOscillator(tables), osc1(set.osc1),
      osc2(set.osc2), filter(set.filter, voiceIndex),
      ampEnvelope(set.voice.envelope(VoiceLanes::ampEnvelope, voiceIndex)),
      adsr1(set.voice.envelope(VoiceLanes::adsr1, voiceIndex)),
      adsr2(set.voice.envelope(VoiceLanes::adsr2, voiceIndex)), glide(set.voice.glideOf(voiceIndex)),
      freeEnvelope(&envelope), lfo1(set.voice.lfo(0, voiceIndex)), lfo2(set.voice.lfo(1, voiceIndex))
{
    // The initial state of the voice's lane.
    const std::pair<VoiceLanes::SmootherView*, float> smoothers[] = {{&freeEnvelopeSmoother, 10.0f},
                                                                     {&noiseColourFilter, 10.0f},
                                                                     {&pitchOffsetSmoother, 500.0f},
                                                                     {&pressureSmoother, 1000.0f},
                                                                     {&timbreSmoother, 1000.0f}};
    // The init-capture copies the structured binding, which a C++17 lambda cannot capture
    // directly.
    for (const auto& [smoother, factor] : smoothers)
        smoother->apply([factor = factor](dsp::OnePoleSmoother& s) { s = dsp::OnePoleSmoother(factor); });
    for (auto* adsr : {&ampEnvelope, &adsr1, &adsr2})
    {
        adsr->stage = Adsr::idle;
        adsr->value = 0.0f;
    }
    for (auto* lfo : {&lfo1, &lfo2})
    {
        // A default Lfo supplies the starting values, copied field by field into the lane;
        // slewJump and the seed state are stored as int32_t.
        const Lfo initial;
        lfo->phase = initial.phase;
        lfo->heldValue = initial.heldValue;
        lfo->fadeIn = initial.fadeIn;
        lfo->slewValue = initial.slew.value;
        lfo->slewStep = initial.slew.step;
        lfo->slewFactor = initial.slew.factor;
        lfo->delayCounter = initial.delayCounter;
        lfo->slewJump = static_cast<int32_t>(initial.slewJump);
        lfo->seed = static_cast<int32_t>(initial.seed.state);
        lfo->setSampleRate(initial.sampleRate);
    }
    const dsp::Glide initialGlide;
    glide.rateRatio = initialGlide.rateRatio;
    glide.intensity = initialGlide.intensity;
    glide.step = initialGlide.step;
    glide.factor = initialGlide.factor;
    glide.sampleRate = initialGlide.sampleRate;
    // startNote tests for exactly this value, so the first note glides from its own pitch.
    glide.value = -100.0f; // no note has set the pitch yet
    velocity() = 1.0f;
    velocityGain() = 1.0f;
    notePitch() = 60.0f;
    alternate() = 1.0f;
    randomValue() = 0.0f;
    lanes.fmPhase[index] = 0.0f;
    for (size_t i = 0; i < 3; ++i)
    {
        lanes.increments[i][index] = 0.0f;
        lanes.pulseWidths[i][index] = 0.5f;
    }
    lanes.noiseColourFactor[index] = -10.0f;
    lanes.lastNoiseColour[index] = 10.0f;
    osc1.setUnison(index, 7, 0.0f);
    osc1.setStereoAndMix(index, 0.0f, 0.0f);
    osc2.setUnison(index, 7, 0.0f);
    osc2.setStereoAndMix(index, 0.0f, 0.0f);

    // Runs last so every rate-derived value is set; the host's rate replaces this one later.
    setSampleRate(22050.0f);
}

void Voice::setSampleRate(float newSampleRate)
{
    // A rate of zero or below falls back to 44100, which keeps the inverse finite.
    sampleRate = newSampleRate > 0.0f ? newSampleRate : 44100.0f;
    inverseSampleRate = 1.0f / sampleRate;
    lanes.sampleRate[index] = sampleRate;
    lanes.inverseSampleRate[index] = inverseSampleRate;
    lanes.minimumRate[index] = Adsr::minimumRateFor(sampleRate);
    lfo1.setSampleRate(sampleRate);
    lfo2.setSampleRate(sampleRate);
    filter.setSampleRate(sampleRate);

    glide.sampleRate = sampleRate;
    // The ratio is 1 at 44.1 kHz and 2 at 88.2 kHz.
    glide.rateRatio = sampleRate / 44100.0f;
    glide.updateStep();

    for (auto* smoother :
         {&freeEnvelopeSmoother, &noiseColourFilter, &pitchOffsetSmoother, &timbreSmoother, &pressureSmoother})
        smoother->setSampleRate(sampleRate);

    // Fade and declick are lengths in time (200 and 80 samples at 44.1 kHz), so their steps
    // shrink as the rate grows.
    stealFadeStep = 0.005f * 44100.0f / sampleRate;
    // At 48 kHz the fade step is about 0.00459, so the fade lasts about 218 samples, the same 4.5
    // ms.
    declickStep = 0.0125f * 44100.0f / sampleRate;
}

float Voice::velocityCurve(float v, float t, int m)
{
    if (t == 0.0f)
        return 1.0f;
    float shaped = v;
    if (m == 0)
        shaped = (std::exp(2.9957323f * v) - 1.0f) / 19.0f; // (20^v - 1) / 19
    else if (m == 2)
        shaped = v * v;
    else if (m == 3)
        shaped = std::sqrt(std::max(0.0f, v));
    return shaped * t + (1.0f - t);
}

float Voice::tuningOffset() const
{
    const auto& pl = *paramListener;
    // Under MTS the retuning is added as an offset to the note's own pitch; the tuning table is
    // not used.
    if (pl.mtsEnabled && pl.mtsClient != nullptr)
        return pl.mtsClient->retuning(note & 127);
    return 0.0f;
}

float Voice::noteOffset() const
{
    return tuningOffset() + (paramListener->mpePitchEnabled ? expression[pitchOffsetExpression] : 0.0f);
}

// Picks the base pitch. Notes outside 0..128 play at 60, and 128 lies past the table, so it too
// plays at 60 without MTS. In time mode the glide factor grows with the distance: from 60 to 72
// with no offset it is (12 + 1) * 0.1 = 1.3. The offset smoother is set straight to the offset so
// the new note does not slide to it.
void Voice::setUpPitchAndGlide(float offset)
{
    const auto& pl = *paramListener;
    float& pitch = notePitch();
    if (note < 0 || note > 128)
        pitch = 60.0f;
    else if (pl.mtsEnabled)
        pitch = static_cast<float>(note);
    else
        pitch = note == 128 ? 60.0f : pl.tuningTable[note];

    glide.factor = pl.portamentoTimeMode ? (std::fabs(glide.value - (pitch + offset)) + 1.0f) * 0.1f : 1.0f;
    glide.intensity = pl.portamentoIntensity;
    glide.updateStep();
    pitchOffsetSmoother.state = offset;
}

// Only LFOs with triggering on restart, each at its phase parameter.
void Voice::restartTriggeredLfos()
{
    const auto& pl = *paramListener;
    if (pl.lfo1Trigger)
        lfo1.retrigger(pl.lfo1Phase);
    if (pl.lfo2Trigger)
        lfo2.retrigger(pl.lfo2Phase);
}

// wasGated is read before anything changes. The note, velocity and legato flag are stored as
// pending, for beginNote to apply now or when a steal fade ends.
void Voice::startNote(int newNote, float newVelocity)
{
    auto& pl = *paramListener;
    const bool wasGated = gate;
    // A note let go in its attack still sounds: the new one takes over as from a sounding voice.
    const bool idle = !isSounding();
    note = newNote;
    pendingVelocity = newVelocity;
    pendingLegato = wasGated;
    pendingExpression.fill(0.0f);
    releasePending = false;
    choked = false;

    if (glide.value == -100.0f)
        glide.value = static_cast<float>(newNote);

    const float offset = noteOffset();
    // A voice whose onset has not yet run has not sounded, so the new note replaces it without a
    // fade.
    if (idle || startCounter < onsetDelay)
    {
        declick = 0.0f;
        beginNote(false);
        attackBegun = false;
        gate = true;
        return;
    }

    // The in-place retrigger restarts the envelopes here, so any onset still pending is cancelled.
    startCounter = noStartPending;
    declick = 0.0f;
    const bool portamento = pl.portamentoMode != 0;
    if (pl.voiceStealingMode)
    {
        stealFade = 0.0f;
        setUpPitchAndGlide(offset);
        if (wasGated && portamento && pl.portamentoIntensity != 0.0f)
        {
            gate = true; // legato: the envelopes keep running, the pitch glides
            return;
        }
        // renderOutput crossfades from this last stereo amplitude to the new one while declick
        // falls from 1 to 0.
        declickFrom = amplitude;
        declick = 1.0f;
        attackBegun = false;
        // Unlike onset, this leaves the envelope values as they are.
        ampEnvelope.stage = Adsr::attack;
        adsr1.stage = Adsr::attack;
        adsr2.stage = Adsr::attack;
        if (freeEnvelope->trigger)
            freeEnvelopePhase = 0.0f;
        // In portamento mode 2 the glide keeps its value, so the pitch slides from there; other
        // modes jump to the new pitch.
        if (pl.portamentoMode != 2)
            glide.value = notePitch();
        restartTriggeredLfos();
        alternate() = pendingAlternate;
        randomValue() = pl.nextNoise();
        // A velocity of 0 keeps the previous velocity and gain.
        if (newVelocity > 0.0f)
        {
            velocity() = newVelocity;
            velocityGain() = velocityCurve(newVelocity, pl.velocityMode, pl.velocityScale);
        }
        gate = true;
        return;
    }

    // Legato without voice stealing: only the pitch moves, and the pending velocity and expression
    // are not applied.
    if (wasGated && portamento)
    {
        setUpPitchAndGlide(offset);
        gate = true;
        return;
    }
    // attackBegun is false, so a release during the fade waits; the note begins in renderOutput
    // when the fade ends.
    if (!(stealFade > 0.0f))
        stealFade = 1.0f; // a fade already running continues from its level
    attackBegun = false;
    gate = true;
}

// A legato begin keeps startCounter, the glide and the LFO phases, and changes only the pitch, the
// velocity and the oscillator settings. A non-legato begin sets startCounter to 0, which starts
// the onset delay.
void Voice::beginNote(bool legato)
{
    auto& pl = *paramListener;
    if (!legato)
        startCounter = 0;
    if (pendingVelocity > 0.0f)
    {
        velocity() = pendingVelocity;
        velocityGain() = velocityCurve(pendingVelocity, pl.velocityMode, pl.velocityScale);
    }
    const float offset = noteOffset();
    setUpPitchAndGlide(offset);

    if (pl.osc1IsTriggered > 0.5f)
        osc1.reset(index);
    if (pl.osc2IsTriggered > 0.5f)
        osc2.reset(index);
    if (pl.subOscIsTriggered > 0.5f)
    {
        // The sub's start phase is limited to at most 1.
        subOscillator.startPhase = std::min(1.0f, pl.subOscPhase.load());
        subOscillator.reset();
    }
    if (pl.filterTrigger)
        filter.clear();

    updateOscillators();
    // The expression gathered while the note waited becomes current.
    expression = pendingExpression;

    if (!legato)
    {
        if (pl.portamentoMode != 2)
            glide.value = offset + notePitch();
        restartTriggeredLfos();
    }
    stealFade = 0.0f;
    alternate() = pendingAlternate;
}

void Voice::updateOscillators()
{
    const auto& pl = *paramListener;
    applyOscillatorSettings(pl.osc1NumberOfVoices, pl.osc1Phase, pl.osc2NumberOfVoices, pl.osc2Phase, pl.osc1Waveform,
                            pl.osc2Waveform, pl.subOscWaveform);
}

void Voice::applyOscillatorSettings(int osc1Voices, float osc1Phase, int osc2Voices, float osc2Phase, int osc1Waveform,
                                    int osc2Waveform, int subOscWaveform)
{
    // beginSample calls this every sample with the frame's values, and beginNote calls it with the
    // listener's values.
    osc1.setUnison(index, osc1Voices, osc1Phase);
    osc2.setUnison(index, osc2Voices, osc2Phase);
    // A changed waveform restarts the bank's seven cores.
    osc1.setWaveform(index, osc1Waveform);
    osc2.setWaveform(index, osc2Waveform);
    // subWaveform holds the last waveform applied, so the sub resets only on a change.
    if (subWaveform != subOscWaveform)
    {
        subOscillator.reset();
        subWaveform = subOscWaveform;
    }
}

void Voice::release()
{
    gate = false;
    // At 44.1 kHz the minimum gate is 0.002 * 44100, which is 88 samples after truncation.
    if (!attackBegun || (ampEnvelope.stage == Adsr::attack && samplesSinceAttack < minimumGateSamples()))
    {
        // The onset, the steal fade and a retrigger's crossfade run on; beginSample ends the
        // note once a short attack has run (a slow one is let go after the minimum gate).
        releasePending = true;
        return;
    }
    endNote();
}

void Voice::endNote()
{
    gate = false;
    releasePending = false;
    ampEnvelope.stage = Adsr::release;
    adsr1.stage = Adsr::release;
    adsr2.stage = Adsr::release;
    // Cancels an onset still waiting, and stops a declick crossfade.
    startCounter = noStartPending;
    declick = 0.0f;
}

void Voice::choke()
{
    // Unlike a release, a choke does not wait for the attack: the voice is to stop now.
    endNote();
    // A fade already running keeps its level, so a second choke does not restart it.
    if (!(stealFade > 0.0f))
        stealFade = 1.0f;
    choked = true;
}

float Voice::freeEnvelopeValueAt(float phase) const
{
    return freeEnvelope->shapeAt(phase);
}

void Voice::onset()
{
    // Draws from the shared noise generator, so the order in which voices call this matters.
    onset(paramListener->nextNoise());
}

void Voice::onset(float random)
{
    // The envelopes restart from zero, and the free-envelope smoother starts at the shape's value
    // at phase 0 so it does not slide there. Setting noStartPending marks the onset as done.
    filter.clearSerialInput();
    for (auto* envelope : {&ampEnvelope, &adsr1, &adsr2})
    {
        envelope->stage = Adsr::attack;
        envelope->value = 0.0f;
    }
    restartTriggeredLfos();
    if (freeEnvelope->trigger)
        freeEnvelopePhase = 0.0f;
    freeEnvelopeSmoother.state = freeEnvelopeValueAt(0.0f);
    startCounter = noStartPending;
    randomValue() = random;
}

void Voice::beginSample(const VoiceFrame& frame)
{
    auto& pl = *paramListener;
    // Drawn first, in list order, so each voice's noise stays in step with the order of draws.
    lanes.noise[index] = pl.nextNoise();

    if (startCounter == onsetDelay)
        onset();
    if (!attackBegun)
    {
        // Both checks must pass: no onset waiting and no fade running.
        attackBegun = startCounter == noStartPending && !(stealFade > 0.0f); // this sample sounds the attack
        samplesSinceAttack = 0;
    }
    else
    {
        // Counts only up to the minimum gate, which is all that release and the pending check
        // compare against.
        if (samplesSinceAttack < minimumGateSamples())
            ++samplesSinceAttack;
        if (releasePending && (ampEnvelope.stage != Adsr::attack || samplesSinceAttack >= minimumGateSamples()))
            endNote();
    }

    // On a fresh note's first sample, the smoothers jump to the new note's values instead of
    // gliding from the last note.
    if (startCounter == 0)
    {
        pitchOffsetSmoother.state = noteOffset();
        timbreSmoother.state = expression[timbreExpression];
        pressureSmoother.state = expression[pressureExpression];
    }

    applyOscillatorSettings(frame.osc1Voices, frame.osc1Phase, frame.osc2Voices, frame.osc2Phase, frame.osc1Waveform,
                            frame.osc2Waveform, frame.subWaveform);
    osc1.setStereoAndMix(index, frame.osc1Stereo, frame.osc1Mix);
    osc2.setStereoAndMix(index, frame.osc2Stereo, frame.osc2Mix);
    filter.sharedLanes().setModes(index, frame.filter.mode1, frame.filter.mode2);

    auto& envelope = *freeEnvelope;
    float value = 0.0f;
    // Either each voice advances its own phase of the free envelope, or all voices read its shared
    // value.
    if (envelope.voicesRunOwnPhases)
    {
        envelope.advanceVoicePhase(freeEnvelopePhase);
        envelope.recordVoicePhase(freeEnvelopePhase);
        value = freeEnvelopeValueAt(freeEnvelopePhase);
    }
    else
        value = envelope.value;
    freeEnvelopeSmoother.setFactor(frame.freeEnvelopeSmooth);
    lanes.freeEnvelopeTarget[index] = value;

    lanes.pitchOffsetTarget[index] = noteOffset();
    lanes.pressureTarget[index] = expression[pressureExpression];
    lanes.timbreTarget[index] = expression[timbreExpression];

    // A steal fade that ends this sample runs the onset after the filters; its random value
    // is drawn now, before the next voice draws its noise.
    fadeEndsThisSample = stealFade > 0.0f && stealFade - stealFadeStep <= 0.0f;
    // With a step of 0.005 and a fade at 0.004, the fade ends this sample.
    if (fadeEndsThisSample)
        fadeEndRandom = pl.nextNoise();
}

void Voice::renderSubOscillator(bool osc1HardSync, bool osc2HardSync)
{
    // The sub reads slot 0 of the increment and pulse-width lanes.
    lanes.subSample[index] = subOscillator.render(subWaveform, lanes.increments[0][index], lanes.pulseWidths[0][index]);
    const bool subRuns = subWaveform >= 1 && subWaveform <= 4;
    // A sub oscillator that is off has no wraps; its flag from the last run must not keep
    // syncing the banks on every sample.
    const bool subWrapped = subRuns && subOscillator.wrapped;
    // The sync lies the sub's phase over its increment samples back.
    float offset = -1.0f;
    // The offset is the fraction of a sample since the wrap: a phase of 0.02 with an increment of
    // 0.05 gives 0.4. A value of -1 means no sync this sample.
    if (subWrapped && subOscillator.phase >= 0.0f)
        offset = subOscillator.lastIncrement > 0.0f ? subOscillator.phase / subOscillator.lastIncrement : 0.0f;
    lanes.syncOffset[0][index] = osc1HardSync ? offset : -1.0f;
    lanes.syncOffset[1][index] = osc2HardSync ? offset : -1.0f;
}

void Voice::renderOutput(float& left, float& right)
{
    auto& pl = *paramListener;
    const auto filtered = filter.output();

    // Amplifier, steal fade, master pan and declick.
    float a = lanes.amplifierLevel[index];
    if (stealFade > 0.0f)
    {
        stealFade -= stealFadeStep;
        // The last step can take the fade below 0, so the gain is clamped.
        a *= std::max(0.0f, stealFade);
        if (fadeEndsThisSample)
        {
            onset(fadeEndRandom);
            if (choked)
            {
                // A choked voice stays silent when its fade ends.
                choked = false;
                stealFade = 0.0f;
                // The onset has just set the envelopes into their attack from 0; putting them into
                // release keeps the voice silent.
                for (auto* envelope : {&ampEnvelope, &adsr1, &adsr2})
                    envelope->stage = Adsr::release;
            }
            else
                beginNote(pendingLegato);
        }
    }

    const float q = lanes.masterPan[index];
    amplitude = {a * panLeft(q), a * panRight(q)};
    if (declick > 0.0f)
    {
        // At declick 1 the angle is 0, and at declick 0 it is π. w weights the old amplitude and 1
        // - w the new one.
        const float angle = static_cast<float>(3.141592653589793 * static_cast<double>(1.0f - declick));
        const float w = (dsp::parabolicSin(angle + 1.5707964f) + 1.0f) * 0.5f;
        amplitude[0] = amplitude[0] * (1.0f - w) + declickFrom[0] * w;
        amplitude[1] = amplitude[1] * (1.0f - w) + declickFrom[1] * w;
        declick -= declickStep;
    }

    const float outLeft = (filtered.filteredLeft + filtered.bypassLeft) * amplitude[0] * pl.filterDriveInverse;
    const float outRight = (filtered.filteredRight + filtered.bypassRight) * amplitude[1] * pl.filterDriveInverse;

    // Counts rendered samples, so the onset delay is eight rendered samples.
    if (startCounter < onsetDelay)
        ++startCounter;

    // A non-finite output resets the voice and adds nothing to left or right.
    if (!std::isfinite(outLeft) || !std::isfinite(outRight))
    {
        resetToSilence();
        return;
    }
    left += outLeft;
    right += outRight;
}

void Voice::resetToSilence()
{
    gate = false;
    for (auto* envelope : {&ampEnvelope, &adsr1, &adsr2})
    {
        envelope->stage = Adsr::idle;
        envelope->value = 0.0f;
    }
    startCounter = noStartPending;
    stealFade = 0.0f;
    declick = 0.0f;
    // With attackBegun true, a later release does not wait for an attack.
    attackBegun = true;
    releasePending = false;
    choked = false;
    amplitude = {};
    declickFrom = {};
    filter.clear();
    subOscillator.reset();
    osc1.reset(index);
    osc2.reset(index);
    lanes.fmPhase[index] = 0.0f;
    for (auto& increment : lanes.increments)
        increment[index] = 0.0f;
    // The next note glides from the last pitch rather than from the reset state.
    glide.value = notePitch();
    for (auto* smoother :
         {&freeEnvelopeSmoother, &noiseColourFilter, &pitchOffsetSmoother, &timbreSmoother, &pressureSmoother})
        smoother->state = 0.0f;
    lfo1.slewValue = 0.0f;
    lfo2.slewValue = 0.0f;
    lfo1.slewJump = 1;
    lfo2.slewJump = 1;
}
