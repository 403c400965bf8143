// The program's vocabulary: every parameter ID, settings key and preset metadata word, in
// one fixed order. Entries 0..169 are the host parameters' IDs, 170..182 other keys.
#pragma once

#include <array>
#include <string_view>

namespace ParameterIds
{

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

#define BRENOR_DECLARE_ID(name) inline constexpr const char* name = #name;
BRENOR_PARAMETER_IDS(BRENOR_DECLARE_ID)

// The keys and words after the parameters.
inline constexpr const char* brenor = "brenor"; // product word and preset file extension
inline constexpr const char* tuningDirectory = "tuningDirectory";
inline constexpr const char* backgroundcolour = "backgroundcolour";
inline constexpr const char* textcolour = "textcolour";
inline constexpr const char* bordercolour = "bordercolour";
inline constexpr const char* sliderarccolour = "sliderarccolour";
inline constexpr const char* cablealpha = "cablealpha";
inline constexpr const char* defaultWord = "default";
inline constexpr const char* author = "author";
inline constexpr const char* soundbank = "soundbank";
inline constexpr const char* tags = "tags";
inline constexpr const char* description = "description";
inline constexpr const char* BrowserScale = "BrowserScale";

#define BRENOR_LIST_ID(name) name,
inline constexpr std::array<const char*, 183> all = {BRENOR_PARAMETER_IDS(BRENOR_LIST_ID) brenor,
                                                     tuningDirectory,
                                                     backgroundcolour,
                                                     textcolour,
                                                     bordercolour,
                                                     sliderarccolour,
                                                     cablealpha,
                                                     defaultWord,
                                                     author,
                                                     soundbank,
                                                     tags,
                                                     description,
                                                     BrowserScale};
#undef BRENOR_LIST_ID
#undef BRENOR_DECLARE_ID

inline constexpr int numParameters = 170;

// Position of an ID in the table, or -1. Compares by text.
inline int indexOf(std::string_view id)
{
    for (int i = 0; i < static_cast<int>(all.size()); ++i)
        if (id == all[static_cast<size_t>(i)])
            return i;
    return -1;
}

} // namespace ParameterIds
