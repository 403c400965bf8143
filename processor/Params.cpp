/*
 * Builds the host parameters from the kRows table. createParameterLayout walks the rows in order,
 * and setupParam turns each row into a TypedTextParameter whose value text and typed-text reading
 * both go through ValueTexts, using the row's kind and maximum. Both lambdas capture this, so the
 * texts can read other parameters and legacyMode when they run. Each parameter is also recorded in
 * the string-keyed parameterMap and the ParamId-indexed byId array, which the getters search. The
 * layout goes to an AudioProcessorValueTreeState built on owner, so both lookups hold only
 * non-owning pointers. Two static helpers convert envelope-time values found in older preset
 * documents.
 */
#include "processor/Params.h"

#include "processor/TypedTextParameter.h"

#include <cmath>

namespace
{
using K = ValueTexts::Kind;

// AudioParameterFloat hides getValue; the base class exposes the normalised value.
float normalised(const juce::AudioProcessorParameter& parameter)
{
    // The range set in setupParam is linear from 0 to the row's maximum, so this is plain value
    // divided by maximum. For example, Filter Mode 1 with maximum 8 and plain value 4 gives 0.5.
    return parameter.getValue();
}

// Host order. Every row: ID, display name, maximum, default (plain), value text, meta,
// automatable. The order and the display names are what hosts store in their projects.
const std::vector<Params::Row> kRows = {
    {ParamId::volume, "Volume", 1.0f, 0.5f, K::decibel, false, true},
    {ParamId::pan, "Pan", 1.0f, 0.5f, K::bipolar, false, true},
    {ParamId::fineTune, "Fine Tune", 1.0f, 0.5f, K::bipolar, false, true},
    {ParamId::transpose, "Transpose", 1.0f, 0.5f, K::semitone, false, true},
    {ParamId::numberOfVoices, "Number of Voices", 1.0f, 0.2f, K::voiceCount, false, true},
    {ParamId::portamentoMode, "Portamento Mode", 2.0f, 0.0f, K::twoDecimals, false, true},
    {ParamId::portamentoIntensity, "Portamento Amount", 1.0f, 0.5f, K::twoDecimals, false, true},
    {ParamId::portamentoTimeMode, "Portamento Time", 1.0f, 0.0f, K::twoDecimals, false, true},
    {ParamId::velocityMode, "Velocity Value", 1.0f, 0.0f, K::twoDecimals, false, true},
    {ParamId::voiceStealingMode, "Voice Stealing Mode", 1.0f, 1.0f, K::twoDecimals, false, true},
    {ParamId::filter1Cutoff, "Cutoff 1", 1.0f, 1.0f, K::cutoff, false, true},
    {ParamId::filter1Resonance, "Resonance 1", 1.0f, 0.0f, K::twoDecimals, false, true},
    {ParamId::filter1KeyFollow, "Filter Keyfollow 1", 1.0f, 0.5f, K::bipolar, false, true},
    {ParamId::filter1Envelope, "Filter Envelope 1", 1.0f, 0.5f, K::bipolar, false, true},
    {ParamId::filter1Mode, "Filter Mode 1", 8.0f, 0.0f, K::twoDecimals, false, true},
    {ParamId::filter1Osc1, "Filter 1 Osc 1", 1.0f, 1.0f, K::twoDecimals, false, true},
    {ParamId::filter1Osc2, "Filter 1 Osc 2", 1.0f, 1.0f, K::twoDecimals, false, true},
    {ParamId::filter1Osc3, "Filter 1 Osc 3", 1.0f, 1.0f, K::twoDecimals, false, true},
    {ParamId::filter1Noise, "Filter 1 Noise", 1.0f, 1.0f, K::twoDecimals, false, true},
    {ParamId::filterTrigger, "Filter Trigger", 1.0f, 1.0f, K::twoDecimals, false, true},
    {ParamId::filter2Cutoff, "Cutoff 2", 1.0f, 1.0f, K::cutoff, false, true},
    {ParamId::filter2Resonance, "Resonance 2", 1.0f, 0.0f, K::twoDecimals, false, true},
    {ParamId::filter2KeyFollow, "Filter Keyfollow 2", 1.0f, 0.5f, K::bipolar, false, true},
    {ParamId::filter2Envelope, "Filter Envelope 2", 1.0f, 0.5f, K::bipolar, false, true},
    {ParamId::filter2Mode, "Filter Mode 2", 8.0f, 0.0f, K::twoDecimals, false, true},
    {ParamId::filter2Osc1, "Filter 2 Osc 1", 1.0f, 1.0f, K::twoDecimals, false, true},
    {ParamId::filter2Osc2, "Filter 2 Osc 2", 1.0f, 1.0f, K::twoDecimals, false, true},
    {ParamId::filter2Osc3, "Filter 2 Osc 3", 1.0f, 1.0f, K::twoDecimals, false, true},
    {ParamId::filter2Noise, "Filter 2 Noise", 1.0f, 1.0f, K::twoDecimals, false, true},
    {ParamId::filterLink, "Filter Link", 1.0f, 0.5f, K::bipolar, false, true},
    {ParamId::filterRouting, "Filter Routing", 1.0f, 0.0f, K::twoDecimals, false, true},
    {ParamId::filterDrive, "Filter Drive", 1.0f, 0.0f, K::twoDecimals, false, true},
    {ParamId::filterBalance, "Filter Balance", 1.0f, 0.5f, K::bipolar, false, true},
    {ParamId::osc1Waveform, "Osc1 Waveform", 1.0f, 0.2f, K::waveform, false, true},
    {ParamId::osc1Volume, "Osc1 Volume", 1.0f, 0.5f, K::decibel, false, true},
    {ParamId::osc1Pan, "Osc1 Pan", 1.0f, 0.5f, K::bipolar, false, true},
    {ParamId::osc1Tune, "Osc1 Tune", 1.0f, 0.5f, K::semitone, false, true},
    {ParamId::osc1FineTune, "Osc1 Fine Tune", 1.0f, 0.5f, K::bipolar, false, true},
    {ParamId::osc1Phase, "Osc1 Phase", 1.0f, 0.0f, K::twoDecimals, false, true},
    {ParamId::osc1IsTriggered, "Osc1 Triggered", 1.0f, 0.0f, K::twoDecimals, false, true},
    {ParamId::osc1Pw, "Osc1 Pw", 1.0f, 0.5f, K::bipolar, false, true},
    {ParamId::osc1HardSync, "Osc1 Hard Sync", 1.0f, 0.0f, K::twoDecimals, false, true},
    {ParamId::osc1NumberOfVoices, "Osc1 Voices", 1.0f, 0.0f, K::unisonVoices, false, true},
    {ParamId::osc1Detune, "Osc 1 Detune", 1.0f, 1.0f, K::twoDecimals, false, true},
    {ParamId::osc1Stereo, "Osc 1 Stereo", 1.0f, 1.0f, K::twoDecimals, false, true},
    {ParamId::osc1Mix, "Osc1 Mix", 1.0f, 0.5f, K::twoDecimals, false, true},
    {ParamId::osc1Inv, "Osc1 Inv", 1.0f, 0.0f, K::twoDecimals, false, true},
    {ParamId::osc1Fm, "Osc1 Fm", 1.0f, 0.0f, K::fmAmount, false, true},
    {ParamId::osc2Waveform, "Osc2 Waveform", 1.0f, 0.0f, K::waveform, false, true},
    {ParamId::osc2Volume, "Osc2 Volume", 1.0f, 0.5f, K::decibel, false, true},
    {ParamId::osc2Pan, "Osc2 Pan", 1.0f, 0.5f, K::bipolar, false, true},
    {ParamId::osc2Tune, "Osc2 Tune", 1.0f, 0.5f, K::semitone, false, true},
    {ParamId::osc2FineTune, "Osc2 Fine Tune", 1.0f, 0.5f, K::bipolar, false, true},
    {ParamId::osc2Phase, "Osc2 Phase", 1.0f, 0.0f, K::twoDecimals, false, true},
    {ParamId::osc2IsTriggered, "Osc2 Triggered", 1.0f, 0.0f, K::twoDecimals, false, true},
    {ParamId::osc2Pw, "Osc2 Pw", 1.0f, 0.5f, K::bipolar, false, true},
    {ParamId::osc2HardSync, "Osc2 Hard Sync", 1.0f, 0.0f, K::twoDecimals, false, true},
    {ParamId::osc2NumberOfVoices, "Osc2 Voices", 1.0f, 0.0f, K::unisonVoices, false, true},
    {ParamId::osc2Detune, "Osc2 Detune", 1.0f, 1.0f, K::twoDecimals, false, true},
    {ParamId::osc2Stereo, "Osc2 Stereo", 1.0f, 1.0f, K::twoDecimals, false, true},
    {ParamId::osc2Mix, "Osc2 Mix", 1.0f, 0.5f, K::twoDecimals, false, true},
    {ParamId::osc2Inv, "Osc2 Inv", 1.0f, 0.0f, K::twoDecimals, false, true},
    {ParamId::osc2Ring, "Osc2 Ring", 1.0f, 0.0f, K::twoDecimals, false, true},
    {ParamId::subOscWaveform, "SubOsc Waveform", 1.0f, 0.2f, K::waveform, false, true},
    {ParamId::subOscVolume, "SubOsc Volume", 1.0f, 0.5f, K::decibel, false, true},
    {ParamId::subOscPan, "SubOsc Pan", 1.0f, 0.5f, K::bipolar, false, true},
    {ParamId::subOscTune, "SubOsc Tune", 1.0f, 0.5f, K::semitone, false, true},
    {ParamId::subOscFineTune, "SubOsc Fine Tune", 1.0f, 0.5f, K::bipolar, false, true},
    {ParamId::subOscPhase, "SubOsc Phase", 1.0f, 0.0f, K::twoDecimals, false, true},
    {ParamId::subOscIsTriggered, "SubOsc Triggered", 1.0f, 0.0f, K::twoDecimals, false, true},
    {ParamId::subOscPw, "SubOsc Pw", 1.0f, 0.5f, K::bipolar, false, true},
    {ParamId::noiseVolume, "Noise Volume", 1.0f, 0.0f, K::decibel, false, true},
    {ParamId::noiseColor, "Noise Color", 1.0f, 1.0f, K::twoDecimals, false, true},
    {ParamId::subOscInv, "SubOsc Inv", 1.0f, 0.0f, K::twoDecimals, false, true},
    {ParamId::ampAttack, "Amp Attack", 1.0f, 0.0f, K::twoDecimals, false, true},
    {ParamId::ampDecay, "Amp Decay", 1.0f, 0.0f, K::twoDecimals, false, true},
    {ParamId::ampSustain, "Amp Sustain", 1.0f, 1.0f, K::twoDecimals, false, true},
    {ParamId::ampRelease, "Amp Release", 1.0f, 0.0f, K::twoDecimals, false, true},
    {ParamId::ampShapeAttack, "Amp Shape Attack", 1.0f, 0.0f, K::twoDecimals, false, true},
    {ParamId::ampShapeDecay, "Amp Shape Decay", 1.0f, 0.0f, K::twoDecimals, false, true},
    {ParamId::ampShapeRelease, "Amp Shape Release", 1.0f, 0.0f, K::twoDecimals, false, true},
    {ParamId::adsr1Attack, "Adsr1 Attack", 1.0f, 0.0f, K::twoDecimals, false, true},
    {ParamId::adsr1Decay, "Adsr1 Decay", 1.0f, 0.0f, K::twoDecimals, false, true},
    {ParamId::adsr1Sustain, "Adsr1 Sustain", 1.0f, 1.0f, K::twoDecimals, false, true},
    {ParamId::adsr1Release, "Adsr1 Release", 1.0f, 0.0f, K::twoDecimals, false, true},
    {ParamId::adsr1ShapeAttack, "Adsr1 Shape Attack", 1.0f, 0.0f, K::twoDecimals, false, true},
    {ParamId::adsr1ShapeDecay, "Adsr1 Shape Decay", 1.0f, 0.0f, K::twoDecimals, false, true},
    {ParamId::adsr1ShapeRelease, "Adsr1 Shape Release", 1.0f, 0.0f, K::twoDecimals, false, true},
    {ParamId::adsr2Attack, "Adsr2 Attack", 1.0f, 0.0f, K::twoDecimals, false, true},
    {ParamId::adsr2Decay, "Adsr2 Decay", 1.0f, 0.0f, K::twoDecimals, false, true},
    {ParamId::adsr2Sustain, "Adsr2 Sustain", 1.0f, 1.0f, K::twoDecimals, false, true},
    {ParamId::adsr2Release, "Adsr2 Release", 1.0f, 0.0f, K::twoDecimals, false, true},
    {ParamId::adsr2ShapeAttack, "Adsr2 Shape Attack", 1.0f, 0.0f, K::twoDecimals, false, true},
    {ParamId::adsr2ShapeDecay, "Adsr2 Shape Decay", 1.0f, 0.0f, K::twoDecimals, false, true},
    {ParamId::adsr2ShapeRelease, "Adsr2 Shape Release", 1.0f, 0.0f, K::twoDecimals, false, true},
    {ParamId::lfo1Waveform, "LFO 1 Waveform", 5.0f, 0.0f, K::twoDecimals, false, true},
    {ParamId::lfo1Phase, "LFO 1 Phase", 1.0f, 0.0f, K::twoDecimals, false, true},
    {ParamId::lfo1Trigger, "LFO 1 Trigger", 1.0f, 0.0f, K::twoDecimals, false, true},
    {ParamId::lfo1Sync, "LFO 1 Sync", 1.0f, 0.0f, K::twoDecimals, false, true},
    {ParamId::lfo1Unipolar, "LFO 1 Unipolar", 1.0f, 0.0f, K::twoDecimals, false, true},
    {ParamId::lfo1Delay, "LFO 1 Delay", 1.0f, 0.0f, K::lfoDelay, false, true},
    {ParamId::lfo1Rate, "LFO 1 Rate", 1.0f, 0.2f, K::lfo1Rate, false, true},
    {ParamId::lfo2Waveform, "LFO 2 Waveform", 5.0f, 0.0f, K::twoDecimals, false, true},
    {ParamId::lfo2Phase, "LFO 2 Phase", 1.0f, 0.0f, K::twoDecimals, false, true},
    {ParamId::lfo2Trigger, "LFO 2 Trigger", 1.0f, 0.0f, K::twoDecimals, false, true},
    {ParamId::lfo2Sync, "LFO 2 Sync", 1.0f, 0.0f, K::twoDecimals, false, true},
    {ParamId::lfo2Unipolar, "LFO 2 Unipolar", 1.0f, 0.0f, K::twoDecimals, false, true},
    {ParamId::lfo2Delay, "LFO 2 Delay", 1.0f, 0.0f, K::lfoDelay, false, true},
    {ParamId::lfo2Rate, "LFO 2 Rate", 1.0f, 0.2f, K::lfo2Rate, false, true},
    {ParamId::freeEnvelopeTime, "Free Envelope Time Factor", 7.0f, 0.0f, K::twoDecimals, false, true},
    {ParamId::freeEnvelopeOneShot, "Free Envelope One Shot", 1.0f, 0.0f, K::twoDecimals, false, true},
    {ParamId::freeEnvelopeStepMode, "Free Envelope StepMode", 1.0f, 0.0f, K::twoDecimals, false, true},
    {ParamId::freeEnvelopeFixTempo, "Free Envelope Fix Tempo", 1.0f, 0.0f, K::twoDecimals, false, true},
    {ParamId::freeEnvelopeSmooth, "Free Envelope Smooth", 1.0f, 0.0f, K::twoDecimals, false, true},
    {ParamId::freeEnvelopeTrigger, "Free Envelope Trigger", 1.0f, 1.0f, K::twoDecimals, false, true},
    {ParamId::freeEnvelopeUnipolar, "Free Envelope Unipolar", 1.0f, 1.0f, K::twoDecimals, false, true},
    {ParamId::highPass, "FX High Pass Cutoff", 1.0f, 0.0f, K::highPass, false, true},
    {ParamId::chorusDryWet, "FX Chorus Dry / Wet", 1.0f, 0.5f, K::bipolar, false, true},
    {ParamId::chorusOne, "FX Chorus I", 1.0f, 0.0f, K::twoDecimals, false, true},
    {ParamId::chorusTwo, "FX Chorus II", 1.0f, 0.0f, K::twoDecimals, false, true},
    {ParamId::eqOn, "FX Eq On", 1.0f, 0.0f, K::twoDecimals, false, true},
    {ParamId::eqAmount, "FX Eq Amount", 1.0f, 0.5f, K::eqAmount, false, true},
    {ParamId::eqFreq, "FX Eq Freq", 1.0f, 0.5f, K::eqFreq, false, true},
    {ParamId::eqQ, "FX Eq Q", 1.0f, 0.5f, K::eqQ, false, true},
    {ParamId::reverbOn, "FX Reverb On", 1.0f, 0.0f, K::twoDecimals, false, true},
    {ParamId::reverbDryWet, "FX Reverb Dry / Wet", 1.0f, 0.5f, K::bipolar, false, true},
    {ParamId::reverbSize, "FX Reverb Size", 1.0f, 0.8f, K::twoDecimals, false, true},
    {ParamId::reverbDelay, "FX Reverb Delay", 1.0f, 0.0f, K::reverbDelay, false, true},
    {ParamId::reverbLow, "FX Reverb Low Pass", 1.0f, 1.0f, K::twoDecimals, false, true},
    {ParamId::reverbHigh, "FX Reverb High Pass", 1.0f, 0.0f, K::twoDecimals, false, true},
    {ParamId::delayOn, "FX Delay On", 1.0f, 0.0f, K::twoDecimals, false, true},
    {ParamId::delayDryWet, "FX Delay Dry / Wet", 1.0f, 0.5f, K::bipolar, false, true},
    {ParamId::delayTime, "FX Delay Time", 1.0f, 0.5f, K::delayTime, false, true},
    {ParamId::delaySync, "FX Delay Sync", 1.0f, 0.0f, K::twoDecimals, false, true},
    {ParamId::delayTwiceLeft, "FX Delay 2x Left", 1.0f, 0.0f, K::twoDecimals, false, true},
    {ParamId::delayTwiceRight, "FX Delay 2x Right", 1.0f, 0.0f, K::twoDecimals, false, true},
    {ParamId::delayLowCut, "FX Delay Low Pass", 1.0f, 1.0f, K::twoDecimals, false, true},
    {ParamId::delayHighCut, "FX Delay High Pass", 1.0f, 0.0f, K::twoDecimals, false, true},
    {ParamId::delayFeedback, "FX Delay Feedback", 1.0f, 0.0f, K::twoDecimals, false, true},
    {ParamId::arpOn, "Arpeggiator On", 1.0f, 0.0f, K::twoDecimals, true, true},
    {ParamId::seqOn, "Sequencer On", 1.0f, 0.0f, K::twoDecimals, true, true},
    {ParamId::arpSeqTempoSync, "Arp/Seq Tempo Sync", 1.0f, 1.0f, K::twoDecimals, false, true},
    {ParamId::arpSeqTempo, "Arp/Seq Tempo", 1.0f, 0.5f, K::arpSeqTempo, false, true},
    {ParamId::arpSeqSyncMode, "Arp/Seq Sync Mode", 1.0f, 0.0f, K::twoDecimals, false, true},
    {ParamId::arpSeqShuffle, "Arp/Seq Shuffle", 1.0f, 0.0f, K::shuffle, false, true},
    {ParamId::arpMode, "Arp Mode", 6.0f, 0.0f, K::twoDecimals, false, true},
    {ParamId::arpRange, "Arp Range", 2.0f, 0.0f, K::twoDecimals, false, true},
    {ParamId::seqSteps, "Seq Steps", 1.0f, 1.0f, K::seqSteps, false, true},
    {ParamId::p1, "P1 1", 1.0f, 0.0f, K::twoDecimals, false, true},
    {ParamId::p2, "P2 2", 1.0f, 0.5f, K::bipolar, false, true},
    {ParamId::p3, "P3 3", 1.0f, 0.0f, K::twoDecimals, false, true},
    {ParamId::p4, "P4 4", 1.0f, 0.5f, K::bipolar, false, true},
    {ParamId::noisePan, "Noise Pan", 1.0f, 0.5f, K::bipolar, false, true},
    {ParamId::velocityScale, "Velocity Scale", 3.0f, 0.0f, K::twoDecimals, false, true},
    {ParamId::lfo1Skew, "LFO 1 Slew", 1.0f, 0.0f, K::twoDecimals, false, true},
    {ParamId::lfo2Skew, "LFO 2 Slew", 1.0f, 0.0f, K::twoDecimals, false, true},
    {ParamId::freeEnvelopeTimeSpecial, "Envelope Time Mode", 2.0f, 0.0f, K::twoDecimals, false, true},
    {ParamId::arpSeqTempoSyncSpecial, "Tempo Sync Mode", 2.0f, 0.0f, K::twoDecimals, false, true},
    {ParamId::presetup, "next preset", 1.0f, 0.0f, K::twoDecimals, true, false},
    {ParamId::presetdown, "previous preset", 1.0f, 0.0f, K::twoDecimals, true, false},
    {ParamId::pitchwheel, "pitch wheel", 1.0f, 0.5f, K::bipolar, true, false},
    {ParamId::modulationwheel, "modulation wheel", 1.0f, 0.0f, K::twoDecimals, true, false},
    {ParamId::mpeEnabled, "MPE enabled", 1.0f, 0.0f, K::twoDecimals, false, true},
    {ParamId::mpePitchEnabled, "MPE Pitch enabled", 1.0f, 1.0f, K::twoDecimals, false, true},
    {ParamId::lfo1Mono, "LFO 1 Mono", 1.0f, 0.0f, K::twoDecimals, false, true},
    {ParamId::lfo2Mono, "LFO 2 Mono", 1.0f, 0.0f, K::twoDecimals, false, true},
    {ParamId::midilearn, "midi learn", 1.0f, 0.0f, K::twoDecimals, true, true},
    {ParamId::midiclear, "midi clear", 1.0f, 0.0f, K::twoDecimals, true, true},
    {ParamId::midilock, "midi lock", 1.0f, 0.0f, K::twoDecimals, true, true},
    {ParamId::mtsEnabled, "MTS Microtuning Active", 1.0f, 0.0f, K::twoDecimals, false, true},
};
} // namespace

// All members, including the empty parameterMap and the zero-filled byId, are initialised before
// the body runs. So setupParam, called from createParameterLayout inside the body, can already
// fill them.
Params::Params(juce::AudioProcessor& ownerToUse) : owner(ownerToUse)
{
    // The undo manager is nullptr, so parameter changes made through this state record no undo
    // steps. Every row becomes a parameter here, before any getter can find one.
    parameterState =
        std::make_unique<juce::AudioProcessorValueTreeState>(owner, nullptr, "Brenor", createParameterLayout());
}

// The state is released first, and only then is the map emptied. The map holds raw pointers, so
// clearing it frees no parameter.
Params::~Params()
{
    parameterState.reset();
    parameterMap.clear();
}

// Each parameter's position in the layout matches its row's position in kRows, and that position
// is the host order. Inserting or reordering rows therefore changes the index every host stores.
juce::AudioProcessorValueTreeState::ParameterLayout Params::createParameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    for (const auto& row : kRows)
        setupParam(layout, row);
    return layout;
}

// Builds one parameter from a row and registers it in both lookups. The plain range is 0 to
// row.maximum, with no step and a skew of 1. The default is row.defaultValue, which is plain and
// not normalised.
void Params::setupParam(juce::AudioProcessorValueTreeState::ParameterLayout& layout, const Row& row)
{
    // Copied into locals so that both lambdas capture the kind and maximum by value, rather than
    // any reference to the row.
    const auto kind = row.text;
    const auto maximum = row.maximum;
    // The host's text request ignores the length argument and always asks ValueTexts for the row's
    // kind. The meta and automatable flags come straight from the row, so a row such as "next
    // preset" (meta, not automatable) is flagged to the host as a meta parameter and not offered
    // for automation.
    auto attributes = juce::AudioParameterFloatAttributes()
                          .withStringFromValueFunction(
                              [this, kind](float value, int) { return ValueTexts::text(kind, value, *this); })
                          .withMeta(row.meta)
                          .withAutomatable(row.automatable);

    // A typed text is read as the inverse of the same kind's value text.
    auto parameter = std::make_unique<TypedTextParameter>(
        juce::ParameterID{ParameterIds::text(row.id), 1}, row.name,
        juce::NormalisableRange<float>(0.0f, maximum, 0.0f, 1.0f), row.defaultValue, attributes,
        [this, kind, maximum](const juce::String& typed) { return ValueTexts::read(kind, typed, maximum, *this); });

    // The key is the same ID text used for the ParameterID, whose version hint is 1. A second row
    // with the same ID would replace the earlier entry here and in byId.
    parameterMap.set(ParameterIds::text(row.id), parameter.get());
    // A ParamId's slot is the one ParameterIds::tableIndex gives it. Slots of IDs that have no row
    // stay nullptr from byId's zero initialisation.
    byId[static_cast<size_t>(ParameterIds::tableIndex(row.id))] = parameter.get();
    // The raw pointer has to be taken before this move: afterwards parameter is empty, and the
    // layout owns the object.
    layout.add(std::move(parameter));
}

// The lookup is by ID text. juce::HashMap::operator[] returns a default-constructed value, here
// nullptr, for a key it does not hold.
juce::AudioParameterFloat* Params::getParameter(const juce::String& id) const
{
    return parameterMap[id];
}

juce::AudioParameterFloat* Params::getParameter(ParamId id) const
{
    // No bounds check happens here, so tableIndex(id) must lie in 0 to numParameters - 1. The
    // result is nullptr for an ID that no row registered.
    return byId[static_cast<size_t>(ParameterIds::tableIndex(id))];
}

// The lookup is by ID text, and it returns 0 for text that names no parameter, as the header
// states.
float Params::getParameterValue(const juce::String& id) const
{
    // A single hash lookup followed by getValue, so no allocation happens.
    if (auto* parameter = parameterMap[id])
        return normalised(*parameter);
    return 0.0f;
}

// A direct array lookup. An ID whose slot is nullptr falls through to 0, so the caller cannot tell
// it apart from a parameter at its minimum.
float Params::getParameterValue(ParamId id) const
{
    if (auto* parameter = getParameter(id))
        return normalised(*parameter);
    return 0.0f;
}

// Scales a normalised envelope time by about 4/3 and caps it at 1. For example, 0.6 becomes 0.8,
// and anything from 0.75 upward becomes 1.
float Params::rescaleEnvelopeTime(float v)
{
    // Multiplying first and then capping means a stored 0.9, which would give 1.2, is kept inside
    // the normalised range.
    return std::min(1.0f, v * 1.3333334f);
}

// Maps an old normalised envelope time to the position on the current curve with a matching or
// slower rate. Both curves fall as their input rises, so the scan below finds the first crossing.
// A v of 0 gives 0, and a v of 1 gives roughly 0.99.
float Params::convertEnvelopeTimeCurve(float v)
{
    // The old curve's rate for v, then the first point of the current curve that is no
    // faster than it.
    const double y = 1.0 - 0.75 * static_cast<double>(v);
    // For v from 0 up to about 4/3, y runs from 1 down to 0. A negative v makes y exceed 1.
    float oldRate;
    // A y at or below 0 needs a v of at least about 4/3, which is above the normalised range; that
    // case gets rate 0. A y at or just under 1 (v at 0, negative, or within float rounding of 0)
    // is set to the fixed rate 0.7 instead of the formula.
    if (y <= 0.0)
        oldRate = 0.0f;
    else if (y >= 0.9999998807907104)
        oldRate = 0.7f;
    else
        oldRate = static_cast<float>(10.0 * std::exp(-6.90875477931522 / y));

    // If no step of the scan has a rate at or below oldRate, the result stays at the far end, 1.
    float result = 1.0f;
    // 6000 steps give a resolution of 1/6000 (about 0.00017). The result is always a multiple of
    // that step, never the exact crossing.
    for (int i = 0; i < 6000; ++i)
    {
        // u runs from 0 up to 5999/6000. It never reaches 1, which is why the fallback above is 1.
        const float u = static_cast<float>(i) / 6000.0f;
        const double x = 1.0 - static_cast<double>(u);
        // At u = 0 (x = 1) this rate is 0.302, and it falls steadily towards 0 as u rises. The
        // x^42 term dominates near u = 0, and the 0.002 x^4 term dominates the tail.
        const double rate = 0.002 * std::pow(x, 4.0) + 0.3 * std::pow(x, 42.0);
        // The first u where the old rate is at least the current rate. Because the current rate
        // starts at 0.302, an old rate of 0.7 (v = 0) matches at u = 0 at once.
        if (static_cast<double>(oldRate) >= rate)
        {
            // Worked case with v = 1: y is 0.25 and oldRate is about 1e-11. That takes x^4 down to
            // about 5e-9, so x is about 0.0084 and u lands near 0.99.
            result = u;
            break;
        }
    }
    // Keeps the result within 0 to 1, the range of a normalised value. The scan already yields
    // only values in that range.
    return juce::jlimit(0.0f, 1.0f, result);
}
