#include "processor/Params.h"

#include <cmath>

namespace
{
using K = ValueTexts::Kind;

// AudioParameterFloat hides getValue; the base class exposes the normalised value.
float normalised(const juce::AudioProcessorParameter& parameter)
{
    return parameter.getValue();
}

// Host order. Every row: ID, display name, maximum, default (plain), value text, meta,
// automatable. The order and the display names are what hosts store in their projects.
const std::vector<Params::Row> kRows = {
    {"volume", "Volume", 1.0f, 0.5f, K::decibel, false, true},
    {"pan", "Pan", 1.0f, 0.5f, K::bipolar, false, true},
    {"fineTune", "Fine Tune", 1.0f, 0.5f, K::bipolar, false, true},
    {"transpose", "Transpose", 1.0f, 0.5f, K::semitone, false, true},
    {"numberOfVoices", "Number of Voices", 1.0f, 0.2f, K::voiceCount, false, true},
    {"portamentoMode", "Portamento Mode", 2.0f, 0.0f, K::twoDecimals, false, true},
    {"portamentoIntensity", "Portamento Amount", 1.0f, 0.5f, K::twoDecimals, false, true},
    {"portamentoTimeMode", "Portamento Time", 1.0f, 0.0f, K::twoDecimals, false, true},
    {"velocityMode", "Velocity Value", 1.0f, 0.0f, K::twoDecimals, false, true},
    {"voiceStealingMode", "Voice Stealing Mode", 1.0f, 1.0f, K::twoDecimals, false, true},
    {"filter1Cutoff", "Cutoff 1", 1.0f, 1.0f, K::cutoff, false, true},
    {"filter1Resonance", "Resonance 1", 1.0f, 0.0f, K::twoDecimals, false, true},
    {"filter1KeyFollow", "Filter Keyfollow 1", 1.0f, 0.5f, K::bipolar, false, true},
    {"filter1Envelope", "Filter Envelope 1", 1.0f, 0.5f, K::bipolar, false, true},
    {"filter1Mode", "Filter Mode 1", 8.0f, 0.0f, K::twoDecimals, false, true},
    {"filter1Osc1", "Filter 1 Osc 1", 1.0f, 1.0f, K::twoDecimals, false, true},
    {"filter1Osc2", "Filter 1 Osc 2", 1.0f, 1.0f, K::twoDecimals, false, true},
    {"filter1Osc3", "Filter 1 Osc 3", 1.0f, 1.0f, K::twoDecimals, false, true},
    {"filter1Noise", "Filter 1 Noise", 1.0f, 1.0f, K::twoDecimals, false, true},
    {"filterTrigger", "Filter Trigger", 1.0f, 1.0f, K::twoDecimals, false, true},
    {"filter2Cutoff", "Cutoff 2", 1.0f, 1.0f, K::cutoff, false, true},
    {"filter2Resonance", "Resonance 2", 1.0f, 0.0f, K::twoDecimals, false, true},
    {"filter2KeyFollow", "Filter Keyfollow 2", 1.0f, 0.5f, K::bipolar, false, true},
    {"filter2Envelope", "Filter Envelope 2", 1.0f, 0.5f, K::bipolar, false, true},
    {"filter2Mode", "Filter Mode 2", 8.0f, 0.0f, K::twoDecimals, false, true},
    {"filter2Osc1", "Filter 2 Osc 1", 1.0f, 1.0f, K::twoDecimals, false, true},
    {"filter2Osc2", "Filter 2 Osc 2", 1.0f, 1.0f, K::twoDecimals, false, true},
    {"filter2Osc3", "Filter 2 Osc 3", 1.0f, 1.0f, K::twoDecimals, false, true},
    {"filter2Noise", "Filter 2 Noise", 1.0f, 1.0f, K::twoDecimals, false, true},
    {"filterLink", "Filter Link", 1.0f, 0.5f, K::bipolar, false, true},
    {"filterRouting", "Filter Routing", 1.0f, 0.0f, K::twoDecimals, false, true},
    {"filterDrive", "Filter Drive", 1.0f, 0.0f, K::twoDecimals, false, true},
    {"filterBalance", "Filter Balance", 1.0f, 0.5f, K::bipolar, false, true},
    {"osc1Waveform", "Osc1 Waveform", 1.0f, 0.2f, K::waveform, false, true},
    {"osc1Volume", "Osc1 Volume", 1.0f, 0.5f, K::decibel, false, true},
    {"osc1Pan", "Osc1 Pan", 1.0f, 0.5f, K::bipolar, false, true},
    {"osc1Tune", "Osc1 Tune", 1.0f, 0.5f, K::semitone, false, true},
    {"osc1FineTune", "Osc1 Fine Tune", 1.0f, 0.5f, K::bipolar, false, true},
    {"osc1Phase", "Osc1 Phase", 1.0f, 0.0f, K::twoDecimals, false, true},
    {"osc1IsTriggered", "Osc1 Triggered", 1.0f, 0.0f, K::twoDecimals, false, true},
    {"osc1Pw", "Osc1 Pw", 1.0f, 0.5f, K::bipolar, false, true},
    {"osc1HardSync", "Osc1 Hard Sync", 1.0f, 0.0f, K::twoDecimals, false, true},
    {"osc1NumberOfVoices", "Osc1 Voices", 1.0f, 0.0f, K::unisonVoices, false, true},
    {"osc1Detune", "Osc 1 Detune", 1.0f, 1.0f, K::twoDecimals, false, true},
    {"osc1Stereo", "Osc 1 Stereo", 1.0f, 1.0f, K::twoDecimals, false, true},
    {"osc1Mix", "Osc1 Mix", 1.0f, 0.5f, K::twoDecimals, false, true},
    {"osc1Inv", "Osc1 Inv", 1.0f, 0.0f, K::twoDecimals, false, true},
    {"osc1Fm", "Osc1 Fm", 1.0f, 0.0f, K::fmAmount, false, true},
    {"osc2Waveform", "Osc2 Waveform", 1.0f, 0.0f, K::waveform, false, true},
    {"osc2Volume", "Osc2 Volume", 1.0f, 0.5f, K::decibel, false, true},
    {"osc2Pan", "Osc2 Pan", 1.0f, 0.5f, K::bipolar, false, true},
    {"osc2Tune", "Osc2 Tune", 1.0f, 0.5f, K::semitone, false, true},
    {"osc2FineTune", "Osc2 Fine Tune", 1.0f, 0.5f, K::bipolar, false, true},
    {"osc2Phase", "Osc2 Phase", 1.0f, 0.0f, K::twoDecimals, false, true},
    {"osc2IsTriggered", "Osc2 Triggered", 1.0f, 0.0f, K::twoDecimals, false, true},
    {"osc2Pw", "Osc2 Pw", 1.0f, 0.5f, K::bipolar, false, true},
    {"osc2HardSync", "Osc2 Hard Sync", 1.0f, 0.0f, K::twoDecimals, false, true},
    {"osc2NumberOfVoices", "Osc2 Voices", 1.0f, 0.0f, K::unisonVoices, false, true},
    {"osc2Detune", "Osc2 Detune", 1.0f, 1.0f, K::twoDecimals, false, true},
    {"osc2Stereo", "Osc2 Stereo", 1.0f, 1.0f, K::twoDecimals, false, true},
    {"osc2Mix", "Osc2 Mix", 1.0f, 0.5f, K::twoDecimals, false, true},
    {"osc2Inv", "Osc2 Inv", 1.0f, 0.0f, K::twoDecimals, false, true},
    {"osc2Ring", "Osc2 Ring", 1.0f, 0.0f, K::twoDecimals, false, true},
    {"subOscWaveform", "SubOsc Waveform", 1.0f, 0.2f, K::waveform, false, true},
    {"subOscVolume", "SubOsc Volume", 1.0f, 0.5f, K::decibel, false, true},
    {"subOscPan", "SubOsc Pan", 1.0f, 0.5f, K::bipolar, false, true},
    {"subOscTune", "SubOsc Tune", 1.0f, 0.5f, K::semitone, false, true},
    {"subOscFineTune", "SubOsc Fine Tune", 1.0f, 0.5f, K::bipolar, false, true},
    {"subOscPhase", "SubOsc Phase", 1.0f, 0.0f, K::twoDecimals, false, true},
    {"subOscIsTriggered", "SubOsc Triggered", 1.0f, 0.0f, K::twoDecimals, false, true},
    {"subOscPw", "SubOsc Pw", 1.0f, 0.5f, K::bipolar, false, true},
    {"noiseVolume", "Noise Volume", 1.0f, 0.0f, K::decibel, false, true},
    {"noiseColor", "Noise Color", 1.0f, 1.0f, K::twoDecimals, false, true},
    {"subOscInv", "SubOsc Inv", 1.0f, 0.0f, K::twoDecimals, false, true},
    {"ampAttack", "Amp Attack", 1.0f, 0.0f, K::twoDecimals, false, true},
    {"ampDecay", "Amp Decay", 1.0f, 0.0f, K::twoDecimals, false, true},
    {"ampSustain", "Amp Sustain", 1.0f, 1.0f, K::twoDecimals, false, true},
    {"ampRelease", "Amp Release", 1.0f, 0.0f, K::twoDecimals, false, true},
    {"ampShapeAttack", "Amp Shape Attack", 1.0f, 0.0f, K::twoDecimals, false, true},
    {"ampShapeDecay", "Amp Shape Decay", 1.0f, 0.0f, K::twoDecimals, false, true},
    {"ampShapeRelease", "Amp Shape Release", 1.0f, 0.0f, K::twoDecimals, false, true},
    {"adsr1Attack", "Adsr1 Attack", 1.0f, 0.0f, K::twoDecimals, false, true},
    {"adsr1Decay", "Adsr1 Decay", 1.0f, 0.0f, K::twoDecimals, false, true},
    {"adsr1Sustain", "Adsr1 Sustain", 1.0f, 1.0f, K::twoDecimals, false, true},
    {"adsr1Release", "Adsr1 Release", 1.0f, 0.0f, K::twoDecimals, false, true},
    {"adsr1ShapeAttack", "Adsr1 Shape Attack", 1.0f, 0.0f, K::twoDecimals, false, true},
    {"adsr1ShapeDecay", "Adsr1 Shape Decay", 1.0f, 0.0f, K::twoDecimals, false, true},
    {"adsr1ShapeRelease", "Adsr1 Shape Release", 1.0f, 0.0f, K::twoDecimals, false, true},
    {"adsr2Attack", "Adsr2 Attack", 1.0f, 0.0f, K::twoDecimals, false, true},
    {"adsr2Decay", "Adsr2 Decay", 1.0f, 0.0f, K::twoDecimals, false, true},
    {"adsr2Sustain", "Adsr2 Sustain", 1.0f, 1.0f, K::twoDecimals, false, true},
    {"adsr2Release", "Adsr2 Release", 1.0f, 0.0f, K::twoDecimals, false, true},
    {"adsr2ShapeAttack", "Adsr2 Shape Attack", 1.0f, 0.0f, K::twoDecimals, false, true},
    {"adsr2ShapeDecay", "Adsr2 Shape Decay", 1.0f, 0.0f, K::twoDecimals, false, true},
    {"adsr2ShapeRelease", "Adsr2 Shape Release", 1.0f, 0.0f, K::twoDecimals, false, true},
    {"lfo1Waveform", "LFO 1 Waveform", 5.0f, 0.0f, K::twoDecimals, false, true},
    {"lfo1Phase", "LFO 1 Phase", 1.0f, 0.0f, K::twoDecimals, false, true},
    {"lfo1Trigger", "LFO 1 Trigger", 1.0f, 0.0f, K::twoDecimals, false, true},
    {"lfo1Sync", "LFO 1 Sync", 1.0f, 0.0f, K::twoDecimals, false, true},
    {"lfo1Unipolar", "LFO 1 Unipolar", 1.0f, 0.0f, K::twoDecimals, false, true},
    {"lfo1Delay", "LFO 1 Delay", 1.0f, 0.0f, K::lfoDelay, false, true},
    {"lfo1Rate", "LFO 1 Rate", 1.0f, 0.2f, K::lfo1Rate, false, true},
    {"lfo2Waveform", "LFO 2 Waveform", 5.0f, 0.0f, K::twoDecimals, false, true},
    {"lfo2Phase", "LFO 2 Phase", 1.0f, 0.0f, K::twoDecimals, false, true},
    {"lfo2Trigger", "LFO 2 Trigger", 1.0f, 0.0f, K::twoDecimals, false, true},
    {"lfo2Sync", "LFO 2 Sync", 1.0f, 0.0f, K::twoDecimals, false, true},
    {"lfo2Unipolar", "LFO 2 Unipolar", 1.0f, 0.0f, K::twoDecimals, false, true},
    {"lfo2Delay", "LFO 2 Delay", 1.0f, 0.0f, K::lfoDelay, false, true},
    {"lfo2Rate", "LFO 2 Rate", 1.0f, 0.2f, K::lfo2Rate, false, true},
    {"freeEnvelopeTime", "Free Envelope Time Factor", 7.0f, 0.0f, K::twoDecimals, false, true},
    {"freeEnvelopeOneShot", "Free Envelope One Shot", 1.0f, 0.0f, K::twoDecimals, false, true},
    {"freeEnvelopeStepMode", "Free Envelope StepMode", 1.0f, 0.0f, K::twoDecimals, false, true},
    {"freeEnvelopeFixTempo", "Free Envelope Fix Tempo", 1.0f, 0.0f, K::twoDecimals, false, true},
    {"freeEnvelopeSmooth", "Free Envelope Smooth", 1.0f, 0.0f, K::twoDecimals, false, true},
    {"freeEnvelopeTrigger", "Free Envelope Trigger", 1.0f, 1.0f, K::twoDecimals, false, true},
    {"freeEnvelopeUnipolar", "Free Envelope Unipolar", 1.0f, 1.0f, K::twoDecimals, false, true},
    {"highPass", "FX High Pass Cutoff", 1.0f, 0.0f, K::highPass, false, true},
    {"chorusDryWet", "FX Chorus Dry / Wet", 1.0f, 0.5f, K::bipolar, false, true},
    {"chorusOne", "FX Chorus I", 1.0f, 0.0f, K::twoDecimals, false, true},
    {"chorusTwo", "FX Chorus II", 1.0f, 0.0f, K::twoDecimals, false, true},
    {"eqOn", "FX Eq On", 1.0f, 0.0f, K::twoDecimals, false, true},
    {"eqAmount", "FX Eq Amount", 1.0f, 0.5f, K::eqAmount, false, true},
    {"eqFreq", "FX Eq Freq", 1.0f, 0.5f, K::eqFreq, false, true},
    {"eqQ", "FX Eq Q", 1.0f, 0.5f, K::eqQ, false, true},
    {"reverbOn", "FX Reverb On", 1.0f, 0.0f, K::twoDecimals, false, true},
    {"reverbDryWet", "FX Reverb Dry / Wet", 1.0f, 0.5f, K::bipolar, false, true},
    {"reverbSize", "FX Reverb Size", 1.0f, 0.8f, K::twoDecimals, false, true},
    {"reverbDelay", "FX Reverb Delay", 1.0f, 0.0f, K::reverbDelay, false, true},
    {"reverbLow", "FX Reverb Low Pass", 1.0f, 1.0f, K::twoDecimals, false, true},
    {"reverbHigh", "FX Reverb High Pass", 1.0f, 0.0f, K::twoDecimals, false, true},
    {"delayOn", "FX Delay On", 1.0f, 0.0f, K::twoDecimals, false, true},
    {"delayDryWet", "FX Delay Dry / Wet", 1.0f, 0.5f, K::bipolar, false, true},
    {"delayTime", "FX Delay Time", 1.0f, 0.5f, K::delayTime, false, true},
    {"delaySync", "FX Delay Sync", 1.0f, 0.0f, K::twoDecimals, false, true},
    {"delayTwiceLeft", "FX Delay 2x Left", 1.0f, 0.0f, K::twoDecimals, false, true},
    {"delayTwiceRight", "FX Delay 2x Right", 1.0f, 0.0f, K::twoDecimals, false, true},
    {"delayLowCut", "FX Delay Low Pass", 1.0f, 1.0f, K::twoDecimals, false, true},
    {"delayHighCut", "FX Delay High Pass", 1.0f, 0.0f, K::twoDecimals, false, true},
    {"delayFeedback", "FX Delay Feedback", 1.0f, 0.0f, K::twoDecimals, false, true},
    {"arpOn", "Arpeggiator On", 1.0f, 0.0f, K::twoDecimals, true, true},
    {"seqOn", "Sequencer On", 1.0f, 0.0f, K::twoDecimals, true, true},
    {"arpSeqTempoSync", "Arp/Seq Tempo Sync", 1.0f, 1.0f, K::twoDecimals, false, true},
    {"arpSeqTempo", "Arp/Seq Tempo", 1.0f, 0.5f, K::arpSeqTempo, false, true},
    {"arpSeqSyncMode", "Arp/Seq Sync Mode", 1.0f, 0.0f, K::twoDecimals, false, true},
    {"arpSeqShuffle", "Arp/Seq Shuffle", 1.0f, 0.0f, K::shuffle, false, true},
    {"arpMode", "Arp Mode", 6.0f, 0.0f, K::twoDecimals, false, true},
    {"arpRange", "Arp Range", 2.0f, 0.0f, K::twoDecimals, false, true},
    {"seqSteps", "Seq Steps", 1.0f, 1.0f, K::seqSteps, false, true},
    {"p1", "P1 1", 1.0f, 0.0f, K::twoDecimals, false, true},
    {"p2", "P2 2", 1.0f, 0.5f, K::bipolar, false, true},
    {"p3", "P3 3", 1.0f, 0.0f, K::twoDecimals, false, true},
    {"p4", "P4 4", 1.0f, 0.5f, K::bipolar, false, true},
    {"noisePan", "Noise Pan", 1.0f, 0.5f, K::bipolar, false, true},
    {"velocityScale", "Velocity Scale", 3.0f, 0.0f, K::twoDecimals, false, true},
    {"lfo1Skew", "LFO 1 Slew", 1.0f, 0.0f, K::twoDecimals, false, true},
    {"lfo2Skew", "LFO 2 Slew", 1.0f, 0.0f, K::twoDecimals, false, true},
    {"freeEnvelopeTimeSpecial", "Envelope Time Mode", 2.0f, 0.0f, K::twoDecimals, false, true},
    {"arpSeqTempoSyncSpecial", "Tempo Sync Mode", 2.0f, 0.0f, K::twoDecimals, false, true},
    {"presetup", "next preset", 1.0f, 0.0f, K::twoDecimals, true, false},
    {"presetdown", "previous preset", 1.0f, 0.0f, K::twoDecimals, true, false},
    {"pitchwheel", "pitch wheel", 1.0f, 0.5f, K::bipolar, true, false},
    {"modulationwheel", "modulation wheel", 1.0f, 0.0f, K::twoDecimals, true, false},
    {"mpeEnabled", "MPE enabled", 1.0f, 0.0f, K::twoDecimals, false, true},
    {"mpePitchEnabled", "MPE Pitch enabled", 1.0f, 1.0f, K::twoDecimals, false, true},
    {"lfo1Mono", "LFO 1 Mono", 1.0f, 0.0f, K::twoDecimals, false, true},
    {"lfo2Mono", "LFO 2 Mono", 1.0f, 0.0f, K::twoDecimals, false, true},
    {"midilearn", "midi learn", 1.0f, 0.0f, K::twoDecimals, true, true},
    {"midiclear", "midi clear", 1.0f, 0.0f, K::twoDecimals, true, true},
    {"midilock", "midi lock", 1.0f, 0.0f, K::twoDecimals, true, true},
    {"mtsEnabled", "MTS Microtuning Active", 1.0f, 0.0f, K::twoDecimals, false, true},
};
} // namespace

const std::vector<Params::Row>& Params::rows()
{
    return kRows;
}

Params::Params(juce::AudioProcessor& ownerToUse) : owner(ownerToUse)
{
    parameterState =
        std::make_unique<juce::AudioProcessorValueTreeState>(owner, nullptr, "Brenor", createParameterLayout());
}

Params::~Params()
{
    parameterState.reset();
    parameterMap.clear();
}

juce::AudioProcessorValueTreeState::ParameterLayout Params::createParameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    for (const auto& row : kRows)
        setupParam(layout, row);
    return layout;
}

void Params::setupParam(juce::AudioProcessorValueTreeState::ParameterLayout& layout, const Row& row)
{
    const auto kind = row.text;
    auto attributes = juce::AudioParameterFloatAttributes()
                          .withStringFromValueFunction(
                              [this, kind](float value, int) { return ValueTexts::text(kind, value, *this); })
                          .withMeta(row.meta)
                          .withAutomatable(row.automatable);

    auto parameter = std::make_unique<juce::AudioParameterFloat>(
        juce::ParameterID{row.id, 1}, row.name, juce::NormalisableRange<float>(0.0f, row.maximum, 0.0f, 1.0f),
        row.defaultValue, attributes);

    parameterMap.set(row.id, parameter.get());
    layout.add(std::move(parameter));
}

juce::AudioParameterFloat* Params::getParameter(const juce::String& id) const
{
    return parameterMap[id];
}

float Params::getParameterValue(const juce::String& id) const
{
    if (auto* parameter = parameterMap[id])
        return normalised(*parameter);
    return 0.0f;
}

float Params::rescaleEnvelopeTime(float v)
{
    return std::min(1.0f, v * 1.3333334f);
}

float Params::convertEnvelopeTimeCurve(float v)
{
    // The old curve's rate for v, then the first point of the current curve that is no
    // faster than it.
    const double y = 1.0 - 0.75 * static_cast<double>(v);
    float oldRate;
    if (y <= 0.0)
        oldRate = 0.0f;
    else if (y >= 0.9999998807907104)
        oldRate = 0.7f;
    else
        oldRate = static_cast<float>(10.0 * std::exp(-6.90875477931522 / y));

    float result = 1.0f;
    for (int i = 0; i < 6000; ++i)
    {
        const float u = static_cast<float>(i) / 6000.0f;
        const double x = 1.0 - static_cast<double>(u);
        const double rate = 0.002 * std::pow(x, 4.0) + 0.3 * std::pow(x, 42.0);
        if (static_cast<double>(oldRate) >= rate)
        {
            result = u;
            break;
        }
    }
    return juce::jlimit(0.0f, 1.0f, result);
}
