// The 170 host parameters' IDs, in the fixed order of the ID table: as text constants
// (ParameterIds::volume is "volume") and as a typed table position (ParamId::volume) that
// listeners switch on. It lives in the engine, the lowest layer that names parameters; the
// processor adds its settings keys behind it (processor/ParameterIds.h).
//
// A ParamId is a position in this table, never a host index: hosts see the parameters in
// the processor's own order (Params), and code that addresses them by that order keeps an
// int named hostIndex.
#pragma once

#include <cstdint>
#include <juce_core/juce_core.h>
#include <optional>

// clang-format off
// Ten IDs per line: line n holds the IDs 10n to 10n + 9.
#define BRENOR_PARAMETER_IDS(X) \
    X(volume) X(pan) X(fineTune) X(transpose) X(numberOfVoices) X(portamentoMode) X(portamentoIntensity) X(portamentoTimeMode) X(velocityMode) X(voiceStealingMode) \
    X(filter1Cutoff) X(filter1Resonance) X(filter1KeyFollow) X(filter1Envelope) X(filter1Mode) X(filter1Osc1) X(filter1Osc2) X(filter1Osc3) X(filter1Noise) X(filter2Cutoff) \
    X(filter2Resonance) X(filter2KeyFollow) X(filter2Envelope) X(filter2Mode) X(filter2Osc1) X(filter2Osc2) X(filter2Osc3) X(filter2Noise) X(filterLink) X(filterRouting) \
    X(filterDrive) X(filterTrigger) X(filterBalance) X(osc1Waveform) X(osc1Volume) X(osc1Detune) X(osc1Stereo) X(osc1Pan) X(osc1NumberOfVoices) X(osc1Tune) \
    X(osc1FineTune) X(osc1Phase) X(osc1IsTriggered) X(osc1Pw) X(osc1HardSync) X(osc1Mix) X(osc1Inv) X(osc1Fm) X(osc2Waveform) X(osc2Volume) \
    X(osc2Detune) X(osc2Stereo) X(osc2Pan) X(osc2NumberOfVoices) X(osc2Tune) X(osc2FineTune) X(osc2Phase) X(osc2IsTriggered) X(osc2Pw) X(osc2HardSync) \
    X(osc2Mix) X(osc2Inv) X(osc2Ring) X(subOscWaveform) X(subOscVolume) X(subOscTune) X(subOscFineTune) X(subOscPhase) X(subOscIsTriggered) X(subOscPan) \
    X(subOscPw) X(subOscInv) X(noiseVolume) X(noiseColor) X(noisePan) X(ampAttack) X(ampDecay) X(ampSustain) X(ampRelease) X(ampShapeAttack) \
    X(ampShapeDecay) X(ampShapeRelease) X(adsr1Attack) X(adsr1Decay) X(adsr1Sustain) X(adsr1Release) X(adsr1ShapeAttack) X(adsr1ShapeDecay) X(adsr1ShapeRelease) X(adsr2Attack) \
    X(adsr2Decay) X(adsr2Sustain) X(adsr2Release) X(adsr2ShapeAttack) X(adsr2ShapeDecay) X(adsr2ShapeRelease) X(lfo1Waveform) X(lfo1Rate) X(lfo1Phase) X(lfo1Trigger) \
    X(lfo1Sync) X(lfo1Delay) X(lfo1Unipolar) X(lfo1Skew) X(lfo1Mono) X(lfo2Waveform) X(lfo2Rate) X(lfo2Phase) X(lfo2Trigger) X(lfo2Sync) \
    X(lfo2Delay) X(lfo2Unipolar) X(lfo2Skew) X(lfo2Mono) X(freeEnvelopeTime) X(freeEnvelopeOneShot) X(freeEnvelopeFixTempo) X(freeEnvelopeStepMode) X(freeEnvelopeSmooth) X(freeEnvelopeTrigger) \
    X(freeEnvelopeUnipolar) X(freeEnvelopeTimeSpecial) X(highPass) X(chorusDryWet) X(chorusOne) X(chorusTwo) X(eqOn) X(eqAmount) X(eqFreq) X(eqQ) \
    X(reverbOn) X(reverbDryWet) X(reverbSize) X(reverbDelay) X(reverbLow) X(reverbHigh) X(delayOn) X(delayDryWet) X(delayTime) X(delaySync) \
    X(delayTwiceLeft) X(delayTwiceRight) X(delayLowCut) X(delayHighCut) X(delayFeedback) X(arpOn) X(seqOn) X(arpSeqTempo) X(arpSeqTempoSync) X(arpSeqSyncMode) \
    X(arpSeqShuffle) X(arpSeqTempoSyncSpecial) X(arpMode) X(arpRange) X(seqSteps) X(p1) X(p2) X(p3) X(p4) X(velocityScale) \
    X(presetup) X(presetdown) X(pitchwheel) X(modulationwheel) X(mpeEnabled) X(mpePitchEnabled) X(midilearn) X(midiclear) X(midilock) X(mtsEnabled)
// clang-format on

#define BRENOR_PARAM_ENUM_ENTRY(name) name,
enum class ParamId : uint8_t
{
    BRENOR_PARAMETER_IDS(BRENOR_PARAM_ENUM_ENTRY)
};
#undef BRENOR_PARAM_ENUM_ENTRY

namespace ParameterIds
{
#define BRENOR_DECLARE_ID(name) inline constexpr const char* name = #name;
BRENOR_PARAMETER_IDS(BRENOR_DECLARE_ID)
#undef BRENOR_DECLARE_ID

inline constexpr int numParameters = 170;

#define BRENOR_LIST_ID(name) name,
inline constexpr const char* parameterTexts[numParameters] = {BRENOR_PARAMETER_IDS(BRENOR_LIST_ID)};
#undef BRENOR_LIST_ID

// Position in the table, 0..169.
constexpr int tableIndex(ParamId id)
{
    return static_cast<int>(id);
}

// The ID's text, as hosts, presets and the parameter state know it.
constexpr const char* text(ParamId id)
{
    return parameterTexts[tableIndex(id)];
}

// The parameter whose ID is exactly this text (case-sensitive), or none. Neither locks nor
// allocates, so listeners may call it on the audio thread.
std::optional<ParamId> find(juce::StringRef idText);
} // namespace ParameterIds
