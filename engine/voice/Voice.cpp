#include "engine/voice/Voice.h"

#include "engine/ParamListener.h"
#include "engine/filters/FilterLanes.h"
#include "engine/filters/LadderMath.h"
#include "engine/modulation/FreeEnvelope.h"
#include "engine/modulation/ModMatrix.h"
#include "engine/oscillators/BlepTables.h"
#include "engine/tuning/MtsClient.h"

#include <algorithm>
#include <cmath>

namespace
{
using M = ModMatrix;

constexpr float kTwoPi = 6.28318548f;

// Pan law: 0 left, 1 right, both sides 0.75 at the centre.
float panLeft(float q)
{
    return 1.0f - q * q;
}
float panRight(float q)
{
    return 1.0f - (1.0f - q) * (1.0f - q);
}

} // namespace

Voice::Voice(ParamListener& listener, ModMatrix& matrix, const BlepTables& tables, FreeEnvelope& envelope,
             FilterLanes& filterLanes, int voiceIndex)
    : paramListener(&listener), modMatrix(&matrix), subOscillator(tables), osc1(tables), osc2(tables),
      filter(filterLanes, voiceIndex), freeEnvelope(&envelope), index(voiceIndex)
{
    glide.value = -100.0f; // no note has set the pitch yet
    setSampleRate(22050.0f);
}

void Voice::setSampleRate(float newSampleRate)
{
    sampleRate = newSampleRate > 0.0f ? newSampleRate : 44100.0f;
    inverseSampleRate = 1.0f / sampleRate;
    ampEnvelope.setSampleRate(sampleRate);
    adsr1.setSampleRate(sampleRate);
    adsr2.setSampleRate(sampleRate);
    lfo1.setSampleRate(sampleRate);
    lfo2.setSampleRate(sampleRate);
    filter.setSampleRate(sampleRate);

    glide.sampleRate = sampleRate;
    glide.rateRatio = sampleRate / 44100.0f;
    glide.updateStep();

    for (auto* smoother :
         {&freeEnvelopeSmoother, &noiseColourFilter, &pitchOffsetSmoother, &timbreSmoother, &pressureSmoother})
        smoother->setSampleRate(sampleRate);

    // Fade and declick are lengths in time (200 and 80 samples at 44.1 kHz), so their steps
    // shrink as the rate grows.
    stealFadeStep = 0.005f * 44100.0f / sampleRate;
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
    if (pl.mtsEnabled && pl.mtsClient != nullptr)
        return pl.mtsClient->retuning(note & 127);
    return 0.0f;
}

float Voice::noteOffset() const
{
    return tuningOffset() + (paramListener->mpePitchEnabled ? expression[pitchOffsetExpression] : 0.0f);
}

void Voice::setUpPitchAndGlide(float offset)
{
    const auto& pl = *paramListener;
    if (note < 0 || note > 128)
        notePitch = 60.0f;
    else if (pl.mtsEnabled)
        notePitch = static_cast<float>(note);
    else
        notePitch = note == 128 ? 60.0f : pl.tuningTable[note];

    glide.factor = pl.portamentoTimeMode ? (std::fabs(glide.value - (notePitch + offset)) + 1.0f) * 0.1f : 1.0f;
    glide.intensity = pl.portamentoIntensity;
    glide.updateStep();
    pitchOffsetSmoother.state = offset;
}

void Voice::restartTriggeredLfos()
{
    const auto& pl = *paramListener;
    if (pl.lfo1Trigger)
        lfo1.retrigger(pl.lfo1Phase);
    if (pl.lfo2Trigger)
        lfo2.retrigger(pl.lfo2Phase);
}

void Voice::startNote(int newNote, float newVelocity)
{
    auto& pl = *paramListener;
    const bool wasGated = gate;
    note = newNote;
    pendingVelocity = newVelocity;
    pendingLegato = wasGated;
    pendingExpression.fill(0.0f);
    releasedDuringFade = false;

    if (glide.value == -100.0f)
        glide.value = static_cast<float>(newNote);

    const float offset = noteOffset();
    const bool idle = !gate && ampEnvelope.stage != Adsr::sustain && ampEnvelope.stage != Adsr::release;
    if (idle || startCounter < onsetDelay)
    {
        declick = 0.0f;
        beginNote(false);
        gate = true;
        return;
    }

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
        declickFrom = amplitude;
        declick = 1.0f;
        ampEnvelope.stage = Adsr::attack;
        adsr1.stage = Adsr::attack;
        adsr2.stage = Adsr::attack;
        if (freeEnvelope->trigger)
            freeEnvelopePhase = 0.0f;
        if (pl.portamentoMode != 2)
            glide.value = notePitch;
        restartTriggeredLfos();
        alternate = pendingAlternate;
        randomValue = pl.nextNoise();
        if (newVelocity > 0.0f)
        {
            velocity = newVelocity;
            velocityGain = velocityCurve(newVelocity, pl.velocityMode, pl.velocityScale);
        }
        gate = true;
        return;
    }

    if (wasGated && portamento)
    {
        setUpPitchAndGlide(offset);
        gate = true;
        return;
    }
    if (!(stealFade > 0.0f))
        stealFade = 1.0f; // a fade already running continues from its level
    gate = true;
}

void Voice::beginNote(bool legato)
{
    auto& pl = *paramListener;
    if (!legato)
        startCounter = 0;
    if (pendingVelocity > 0.0f)
    {
        velocity = pendingVelocity;
        velocityGain = velocityCurve(pendingVelocity, pl.velocityMode, pl.velocityScale);
    }
    const float offset = noteOffset();
    setUpPitchAndGlide(offset);

    if (pl.osc1IsTriggered > 0.5f)
        osc1.reset();
    if (pl.osc2IsTriggered > 0.5f)
        osc2.reset();
    if (pl.subOscIsTriggered > 0.5f)
    {
        subOscillator.startPhase = std::min(1.0f, pl.subOscPhase.load());
        subOscillator.reset();
    }
    if (pl.filterTrigger)
        filter.clear();

    updateOscillators();
    expression = pendingExpression;

    if (!legato)
    {
        if (pl.portamentoMode != 2)
            glide.value = offset + notePitch;
        restartTriggeredLfos();
    }
    stealFade = 0.0f;
    alternate = pendingAlternate;
}

void Voice::updateOscillators()
{
    const auto& pl = *paramListener;
    osc1.setUnison(pl.osc1NumberOfVoices, pl.osc1Phase);
    osc2.setUnison(pl.osc2NumberOfVoices, pl.osc2Phase);
    // A changed waveform restarts the bank's seven cores.
    if (osc1.waveform != pl.osc1Waveform)
        osc1.setWaveform(pl.osc1Waveform);
    if (osc2.waveform != pl.osc2Waveform)
        osc2.setWaveform(pl.osc2Waveform);
    if (subWaveform != pl.subOscWaveform)
    {
        subOscillator.reset();
        subWaveform = pl.subOscWaveform;
    }
}

void Voice::release()
{
    gate = false;
    ampEnvelope.stage = Adsr::release;
    adsr1.stage = Adsr::release;
    adsr2.stage = Adsr::release;
    startCounter = noStartPending;
    declick = 0.0f;
    // A steal fade in progress keeps fading: stopping it would bring the stolen note back
    // at full level. The waiting note then never begins.
    if (stealFade > 0.0f)
        releasedDuringFade = true;
}

float Voice::freeEnvelopeValueAt(float phase) const
{
    return freeEnvelope->shapeAt(phase);
}

void Voice::onset()
{
    onset(paramListener->nextNoise());
}

void Voice::onset(float random)
{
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
    randomValue = random;
}

float Voice::freeEnvelopeSample()
{
    auto& envelope = *freeEnvelope;
    float value = envelope.value;
    if (envelope.trigger)
    {
        envelope.advanceVoicePhase(freeEnvelopePhase);
        envelope.recordVoicePhase(freeEnvelopePhase);
        value = freeEnvelopeValueAt(freeEnvelopePhase);
    }
    freeEnvelopeSmoother.setFactor(paramListener->freeEnvelopeSmooth);
    return freeEnvelopeSmoother.step(value);
}

void Voice::renderControl(bool parallel)
{
    auto& pl = *paramListener;
    auto& matrix = *modMatrix;
    const float noise = pl.nextNoise();

    if (startCounter == onsetDelay)
        onset();

    if (startCounter == 0)
    {
        pitchOffsetSmoother.state = noteOffset();
        timbreSmoother.state = expression[timbreExpression];
        pressureSmoother.state = expression[pressureExpression];
    }

    matrix.currentVoice = index;
    updateOscillators();

    const float amp = ampEnvelope.process(pl.ampAttack, pl.ampDecay, pl.ampSustain, pl.ampRelease, pl.ampShapeAttack,
                                          pl.ampShapeDecay, pl.ampShapeRelease);
    const float env1 = adsr1.process(pl.adsr1Attack, pl.adsr1Decay, pl.adsr1Sustain, pl.adsr1Release,
                                     pl.adsr1ShapeAttack, pl.adsr1ShapeDecay, pl.adsr1ShapeRelease);
    const float env2 = adsr2.process(pl.adsr2Attack, pl.adsr2Decay, pl.adsr2Sustain, pl.adsr2Release,
                                     pl.adsr2ShapeAttack, pl.adsr2ShapeDecay, pl.adsr2ShapeRelease);
    const float modEnvelope = freeEnvelopeSample();

    const float lfo1Out = lfo1.process(pl.lfo1Waveform, matrix.getTargetValue(M::lfo1RateTarget), pl.lfo1Delay,
                                       pl.lfo1Unipolar, pl.lfo1Skew);
    const float lfo2Out = lfo2.process(pl.lfo2Waveform, matrix.getTargetValue(M::lfo2RateTarget), pl.lfo2Delay,
                                       pl.lfo2Unipolar, pl.lfo2Skew);

    pulseWidths = {std::clamp(matrix.getTargetValue(M::subOscPwTarget), 0.01f, 0.99f),
                   std::clamp(matrix.getTargetValue(M::osc1PwTarget), 0.01f, 0.99f),
                   std::clamp(matrix.getTargetValue(M::osc2PwTarget), 0.01f, 0.99f)};

    // Pitch: tuning and per-note offset smoothed, then glide.
    const float pitchTarget = notePitch + pitchOffsetSmoother.step(noteOffset());
    const float pitch = pl.portamentoMode == 0 ? (glide.value = pitchTarget) : glide.moveToward(pitchTarget);

    // FM from oscillator 2's frequency of the previous sample.
    const float fm = matrix.getTargetValue(M::fmTarget);
    float fmOffset = 0.0f;
    if (fm > 0.0f)
    {
        const float modulatorHz = increments[2] * sampleRate;
        float ph = fmPhase + modulatorHz * inverseSampleRate;
        while (ph >= 1.0f)
            ph -= 1.0f;
        fmPhase = ph;
        const float angle = static_cast<float>(static_cast<double>(ph) * 6.283185307179586);
        fmOffset = (dsp::parabolicSin(angle) + 1.0f) * modulatorHz * 20.0f * fm * fm;
    }

    const float P = matrix.getTargetValue(M::masterTuneTarget) + pitch + pl.fineTune;
    // The three pitches as lanes of one vector: one pass of the exponential for all three.
    const dsp::Vec4 exponents{P - 12.0f + pl.subOscFineTune + matrix.getTargetValue(M::subOscTuneTarget) - 24.0f -
                                  45.0f,
                              pl.osc1FineTune + P + matrix.getTargetValue(M::osc1TuneTarget) - 24.0f - 45.0f,
                              pl.osc2FineTune + P + matrix.getTargetValue(M::osc2TuneTarget) - 24.0f - 45.0f, 0.0f};
    const dsp::Vec4 hz = lanes::fastExp2<dsp::Vec4>(exponents * 0.083333336f) * 440.0f;
    const float hzOsc[3] = {hz[0], hz[1] + fmOffset, hz[2]};
    for (size_t i = 0; i < 3; ++i)
        increments[i] = std::clamp(hzOsc[i], 1.0f, 18000.0f) * inverseSampleRate;

    const float subSample = subOscillator.render(subWaveform, increments[0], pulseWidths[0]);
    const bool subRuns = subWaveform >= 1 && subWaveform <= 4;
    // A sub oscillator that is off has no wraps; its flag from the last run must not keep
    // syncing the banks on every sample.
    const bool subWrapped = subRuns && subOscillator.wrapped;

    const float pressure = pressureSmoother.step(expression[pressureExpression]);
    const float timbre = timbreSmoother.step(expression[timbreExpression]);

    auto& sources = matrix.sourceValues;
    sources[M::adsrAmpSource] = amp;
    sources[M::adsr1Source] = env1;
    sources[M::modEnvSource] = modEnvelope;
    sources[M::lfo1Source] = lfo1Out;
    sources[M::lfo2Source] = lfo2Out;
    sources[M::breathSource] = pl.breathSmoothed;
    sources[M::modWheelSource] = pl.modulationwheelSmoothed;
    sources[M::pitchWheelSource] = pl.pitchwheelSmoothed;
    sources[M::pressureSource] = pl.pressureSmoothed;
    sources[M::subOscSource] = subSample;
    sources[M::velocitySource] = velocity;
    sources[M::alternateSource] = alternate;
    sources[M::randomSource] = randomValue;
    sources[M::p1Source] = pl.p1;
    sources[M::p2Source] = pl.p2;
    sources[M::p3Source] = pl.p3;
    sources[M::p4Source] = pl.p4;
    sources[M::noiseSource] = noise;
    sources[M::adsr2Source] = env2;
    sources[M::keytrackSource] =
        static_cast<float>((static_cast<double>(glide.value) - 60.0) * 0.0078125 * 5.333333492279053);
    sources[M::mpeTimbreSource] = timbre;
    sources[M::mpePressureSource] = pressure;
    sources[M::mpePitchSource] = pitchOffsetSmoother.state / 48.0f;
    sources[M::noiseColourSource] = noiseColourFilter.state;
    matrix.evaluate();

    // Oscillator banks.
    osc1.setStereoAndMix(pl.osc1Stereo, pl.osc1Mix);
    osc2.setStereoAndMix(pl.osc2Stereo, pl.osc2Mix);
    float o1l = 0.0f, o1r = 0.0f, o2l = 0.0f, o2r = 0.0f;
    const float detune1 = matrix.getTargetValue(M::osc1DetuneTarget);
    const float detune2 = matrix.getTargetValue(M::osc2DetuneTarget);
    if (subWrapped && pl.osc1HardSync)
        osc1.renderSynced(increments[1], subOscillator.phase, subOscillator.lastIncrement, pulseWidths[1], detune1, o1l,
                          o1r);
    else
        osc1.render(increments[1], pulseWidths[1], detune1, o1l, o1r);
    if (subWrapped && pl.osc2HardSync)
        osc2.renderSynced(increments[2], subOscillator.phase, subOscillator.lastIncrement, pulseWidths[2], detune2, o2l,
                          o2r);
    else
        osc2.render(increments[2], pulseWidths[2], detune2, o2l, o2r);

    const float ring = matrix.getTargetValue(M::ringTarget);
    if (ring > 0.0f)
    {
        o2l = o1l * o2l * ring + o2l * (1.0f - ring);
        o2r = o1r * o2r * ring + o2r * (1.0f - ring);
    }

    // Mixer.
    FilterStage::Sources mix{};
    {
        const float g = std::max(0.0f, 4.0f * matrix.getTargetValue(M::subOscVolumeTarget)) * pl.subOscInv;
        const float q = matrix.getTargetValue(M::subOscPanTarget);
        subOutput = {subSample * g * panLeft(q), subSample * g * panRight(q)};
        mix[subSource] = subOutput;
    }
    {
        const float g = std::max(0.0f, 4.0f * matrix.getTargetValue(M::osc1VolumeTarget)) * pl.osc1Inv;
        const float q = matrix.getTargetValue(M::osc1PanTarget);
        mix[osc1Source] = {o1l * g * panLeft(q), o1r * g * panRight(q)};
    }
    {
        const float g = std::max(0.0f, 4.0f * matrix.getTargetValue(M::osc2VolumeTarget)) * pl.osc2Inv;
        const float q = matrix.getTargetValue(M::osc2PanTarget);
        mix[osc2Source] = {o2l * g * panLeft(q), o2r * g * panRight(q)};
    }
    {
        const float colour = matrix.getTargetValue(M::noiseColorTarget);
        if (colour != lastNoiseColour)
        {
            lastNoiseColour = colour;
            const float c = 1.0f - std::min(1.0f, std::max(0.0f, colour));
            noiseColourFactor = c * c * 25.0f;
        }
        noiseColourFilter.setFactor(noiseColourFactor);
        const float coloured = noiseColourFilter.step(noise);
        const float v = matrix.getTargetValue(M::noiseVolumeTarget);
        const float sample = coloured * v * v * 4.0f;
        const float q = matrix.getTargetValue(M::noisePanTarget);
        mix[noiseSource] = {sample * panLeft(q), sample * panRight(q)};
    }

    // Filters.
    FilterSettings settings;
    settings.mode1 = pl.filter1Mode;
    settings.mode2 = pl.filter2Mode;
    settings.cutoff1 = matrix.getTargetValue(M::filter1CutoffTarget);
    settings.cutoff2 = matrix.getTargetValue(M::filter2CutoffTarget);
    settings.resonance1 = matrix.getTargetValue(M::filter1ResonanceTarget);
    settings.resonance2 = matrix.getTargetValue(M::filter2ResonanceTarget);
    settings.envelope1 = matrix.getTargetValue(M::filter1EnvelopeTarget);
    settings.envelope2 = matrix.getTargetValue(M::filter2EnvelopeTarget);
    settings.link = matrix.getTargetValue(M::filterLinkTarget);
    settings.keyFollow1 = pl.filter1KeyFollow;
    settings.keyFollow2 = pl.filter2KeyFollow;
    settings.parallel = parallel;
    settings.switches[0] = {pl.filter1Osc1, pl.filter1Osc2, pl.filter1Osc3, pl.filter1Noise};
    settings.switches[1] = {pl.filter2Osc1, pl.filter2Osc2, pl.filter2Osc3, pl.filter2Noise};
    settings.balance = pl.filterBalance;
    settings.drive = pl.filterDrive;
    filter.prepare(settings, P, env1, noise, mix);

    // The amplifier's level and pan from this voice's row while it is current.
    amplifierLevel = amp * std::max(0.0f, matrix.getTargetValue(M::masterVolumeTarget)) * 4.0f * velocityGain;
    masterPan = std::clamp(matrix.getTargetValue(M::masterPanTarget), 0.0f, 1.0f);
    // A steal fade that ends this sample runs the onset after the filters; its random value
    // is drawn now, before the next voice draws its noise.
    fadeEndsThisSample = stealFade > 0.0f && stealFade - stealFadeStep <= 0.0f;
    if (fadeEndsThisSample)
        fadeEndRandom = pl.nextNoise();
}

void Voice::renderOutput(float& left, float& right)
{
    auto& pl = *paramListener;
    const auto filtered = filter.output();

    // Amplifier, steal fade, master pan and declick.
    float a = amplifierLevel;
    if (stealFade > 0.0f)
    {
        stealFade -= stealFadeStep;
        a *= std::max(0.0f, stealFade);
        if (fadeEndsThisSample)
        {
            onset(fadeEndRandom);
            if (releasedDuringFade)
            {
                // The waiting note was let go during the fade: stay silent.
                releasedDuringFade = false;
                stealFade = 0.0f;
                for (auto* envelope : {&ampEnvelope, &adsr1, &adsr2})
                    envelope->stage = Adsr::release;
            }
            else
                beginNote(pendingLegato);
        }
    }

    const float q = masterPan;
    amplitude = {a * panLeft(q), a * panRight(q)};
    if (declick > 0.0f)
    {
        const float angle = static_cast<float>(3.141592653589793 * static_cast<double>(1.0f - declick));
        const float w = (dsp::parabolicSin(angle + 1.5707964f) + 1.0f) * 0.5f;
        amplitude[0] = amplitude[0] * (1.0f - w) + declickFrom[0] * w;
        amplitude[1] = amplitude[1] * (1.0f - w) + declickFrom[1] * w;
        declick -= declickStep;
    }

    const float outLeft = (filtered.filteredLeft + filtered.bypassLeft) * amplitude[0] * pl.filterDriveInverse;
    const float outRight = (filtered.filteredRight + filtered.bypassRight) * amplitude[1] * pl.filterDriveInverse;

    if (startCounter < onsetDelay)
        ++startCounter;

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
    releasedDuringFade = false;
    amplitude = {};
    declickFrom = {};
    filter.clear();
    subOscillator.reset();
    osc1.reset();
    osc2.reset();
    fmPhase = 0.0f;
    increments = {};
    glide.value = notePitch;
    for (auto* smoother :
         {&freeEnvelopeSmoother, &noiseColourFilter, &pitchOffsetSmoother, &timbreSmoother, &pressureSmoother})
        smoother->state = 0.0f;
    lfo1.slew.value = 0.0f;
    lfo2.slew.value = 0.0f;
    lfo1.slewJump = true;
    lfo2.slewJump = true;
}
