// Turns parameter values into the plain numbers the voices read on the audio thread:
// gains as squares, semitone steps, rates per sample, switches. Listens to every parameter.
// Fields are written by whichever thread changes a parameter and read by the audio thread
// from the next sample on, so each is a relaxed atomic. A field fed by a parameter carries
// that parameter's ID as its name; smoothed copies end in Smoothed.
//
// Every field has one writer. The envelope rates and the LFO rates also depend on the sample
// rate and the tempo, which the audio thread owns: the listener only records their values,
// and the audio thread derives the rates at its next sample (applyPendingRates). Were both
// threads to write them, a change landing between the audio thread's read and write would
// be lost.
#pragma once

#include "engine/DspHelpers.h"
#include "engine/LockedString.h"
#include "engine/ParameterId.h"
#include "engine/midi/MidiLearnMap.h"
#include "engine/tuning/TuningTable.h"

#include <array>
#include <atomic>
#include <juce_audio_processors/juce_audio_processors.h>
#include <memory>
#include <vector>

class MtsClient;
class QuibMidiProcessorBase;

class ParamListener : public juce::AudioProcessorValueTreeState::Listener
{
public:
    using F = dsp::Relaxed<float>;
    using I = dsp::Relaxed<int>;
    using B = dsp::Relaxed<bool>;

    // legacyMode: the processor's compatibility switch, which maps the cutoffs unscaled; it
    // outlives the listener. handOver, when given, outlives it too and returns "midi clear"
    // to 0 after each clear; without it the control stays where it was set.
    ParamListener(juce::AudioProcessorValueTreeState& state, const std::atomic<bool>& legacyMode,
                  QuibMidiProcessorBase* handOver = nullptr);
    ~ParamListener() override;

    // The first call registers for every parameter and applies every current value. Each
    // call derives the rate fields for the new rate, restarts the smoothers and clears the
    // wheel, breath and pressure inputs. Audio thread (or before audio runs).
    void setSampleRate(float sampleRate);

    void parameterChanged(const juce::String& parameterId, float plainValue) override;

    // Audio thread, once per sample: derives the rate fields when a value they depend on
    // changed. Cheap when nothing changed.
    void applyPendingRates()
    {
        if (ratesPending.load(std::memory_order_relaxed) && ratesPending.exchange(false, std::memory_order_acquire))
            deriveRates();
    }

    // Audio thread: derives the LFO rates again for a new `bpm`.
    void reapplyLfoRates() { deriveRates(); }

    // The mapping of one parameter's plain value into its fields; parameters that other
    // engine objects map are ignored.
    void apply(ParamId id, float plainValue);

    // One step of the eleven smoothers, in their fixed order (once per sample).
    void stepSmoothers();
    // Up to numSamples such steps, stopping once a step leaves every smoother where it was:
    // with the same targets, further steps would change nothing either.
    void stepSmoothersUntilSettled(int numSamples);

    // One draw of the noise generator shared by all voices.
    float nextNoise() { return noise.next(); }

    juce::AudioProcessorValueTreeState& params;

    F sampleRate{44100.0f};
    dsp::Lcg noise;
    F pitchwheel;

    F volume, volumeSmoothed;
    F transpose, fineTune, pan, pitchwheelSmoothed;
    I portamentoMode;
    F portamentoIntensity;
    B portamentoTimeMode, portamentoOn;
    F velocityMode;
    I velocityScale;
    B voiceStealingMode;

    F filter1Cutoff, filter1CutoffSmoothed, filter1Resonance, filter1KeyFollow, filter1Envelope;
    I filter1Mode;
    F filter2Cutoff, filter2CutoffSmoothed, filter2Resonance, filter2KeyFollow, filter2Envelope;
    I filter2Mode;
    F filterLink, filterDrive, filterDriveInverse, filterLinkSmoothed;
    B filterRouting;
    F filterBalance;

    F osc1Volume, osc1VolumeSmoothed, osc1Detune, osc1Stereo, osc1Pan, osc1Tune, osc1FineTune, osc1Phase;
    F osc1IsTriggered, osc1Pw, osc1Mix;
    B osc1HardSync;
    I osc1NumberOfVoices;
    F osc1Inv;

    F osc2Volume, osc2VolumeSmoothed, osc2Detune, osc2Stereo, osc2Pan, osc2Tune, osc2FineTune, osc2Phase;
    F osc2IsTriggered, osc2Pw, osc2Mix;
    B osc2HardSync;
    I osc2NumberOfVoices;
    F osc2Inv;

    F subOscVolume, subOscVolumeSmoothed, subOscTune, subOscFineTune, subOscPhase, subOscIsTriggered;
    F subOscPan, subOscPw, subOscInv;
    F noiseVolume, noiseColor;

    F ampAttack, ampDecay, ampSustain, ampRelease, ampShapeAttack, ampShapeDecay, ampShapeRelease;
    F adsr1Attack, adsr1Decay, adsr1Sustain, adsr1Release, adsr1ShapeAttack, adsr1ShapeDecay, adsr1ShapeRelease;
    F adsr2Attack, adsr2Decay, adsr2Sustain, adsr2Release, adsr2ShapeAttack, adsr2ShapeDecay, adsr2ShapeRelease;

    F lfo1Rate, lfo1Phase;
    B lfo1Trigger, lfo1Sync, lfo1Unipolar;
    F lfo1Delay, lfo1Skew, lfo1Mono;
    F lfo2Rate, lfo2Phase;
    B lfo2Trigger, lfo2Sync, lfo2Unipolar;
    F lfo2Delay, lfo2Skew, lfo2Mono;

    F highPass, freeEnvelopeSmooth;
    I osc1Waveform, osc2Waveform, subOscWaveform, lfo1Waveform, lfo2Waveform;

    F modulationwheel, breath, breathSmoothed, modulationwheelSmoothed, pressureSmoothed, pressure;
    F p1, p2, p3, p4;
    B filter1Osc1, filter1Osc2, filter1Osc3, filter1Noise, filter2Osc1, filter2Osc2, filter2Osc3, filter2Noise;
    F osc1Fm, osc2Ring;
    B filterTrigger;
    F noisePan;

    F bpm{120.0f};
    const std::atomic<bool>& legacyMode;
    B midilearn, midilock, mpePitchEnabled;
    MidiLearnMap midiLearnMap;
    TuningTable tuningTable;
    B mtsEnabled;
    LockedString tuningName;
    B tuningLock;
    std::unique_ptr<MtsClient> mtsClient;

    // The eleven smoothers, in the order they are stepped.
    enum Smoother
    {
        filter1CutoffSmoother,
        filter2CutoffSmoother,
        filterLinkSmoother,
        volumeSmoother,
        osc1VolumeSmoother,
        osc2VolumeSmoother,
        subOscVolumeSmoother,
        pitchwheelSmoother,
        breathSmoother,
        pressureSmoother,
        modulationwheelSmoother,
        numSmoothers
    };
    std::array<dsp::OnePoleSmoother, numSmoothers> smoothers;

    // The per-sample step of an envelope stage for a time parameter value v at a rate.
    static float envelopeRate(float v, float sampleRate);

    // The envelope-rate fields, in the order of their recorded values.
    static constexpr int numEnvelopeRates = 9;

private:
    void applyCurrent(ParamId id);
    void deriveRates();

    QuibMidiProcessorBase* handOver;
    std::vector<ParamId> hostOrder; // every parameter, in host order
    bool registered = false;

    // Written by the listener, read by the audio thread to derive the rate fields.
    std::array<F, numEnvelopeRates> envelopeTimes;
    F lfo1RateValue, lfo2RateValue;
    std::atomic<bool> ratesPending{true};

    JUCE_DECLARE_NON_COPYABLE(ParamListener)
};
