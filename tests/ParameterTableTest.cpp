// The host sees the 170 parameters in a fixed order with fixed IDs, names, ranges and
// defaults; projects store them. The expected rows are the documented table, entered by hand.
#include "processor/ParameterIds.h"
#include "processor/QuibAudioProcessor.h"
#include "support/PresetFolders.h"

#include <gtest/gtest.h>

namespace
{
enum Flags
{
    None = 0,
    Meta = 1,
    NotAutomatable = 2
};

struct ExpectedParameter
{
    int hostIndex;
    const char* id;
    const char* name;
    float maximum;
    float defaultValue;
    int flags;
    int idIndex; // position in the ID table
};

const ExpectedParameter kExpected[] = {
    {0, "volume", "Volume", 1, 0.5, None, 0},
    {1, "pan", "Pan", 1, 0.5, None, 1},
    {2, "fineTune", "Fine Tune", 1, 0.5, None, 2},
    {3, "transpose", "Transpose", 1, 0.5, None, 3},
    {4, "numberOfVoices", "Number of Voices", 1, 0.2, None, 4},
    {5, "portamentoMode", "Portamento Mode", 2, 0, None, 5},
    {6, "portamentoIntensity", "Portamento Amount", 1, 0.5, None, 6},
    {7, "portamentoTimeMode", "Portamento Time", 1, 0, None, 7},
    {8, "velocityMode", "Velocity Value", 1, 0, None, 8},
    {9, "voiceStealingMode", "Voice Stealing Mode", 1, 1, None, 9},
    {10, "filter1Cutoff", "Cutoff 1", 1, 1, None, 10},
    {11, "filter1Resonance", "Resonance 1", 1, 0, None, 11},
    {12, "filter1KeyFollow", "Filter Keyfollow 1", 1, 0.5, None, 12},
    {13, "filter1Envelope", "Filter Envelope 1", 1, 0.5, None, 13},
    {14, "filter1Mode", "Filter Mode 1", 8, 0, None, 14},
    {15, "filter1Osc1", "Filter 1 Osc 1", 1, 1, None, 15},
    {16, "filter1Osc2", "Filter 1 Osc 2", 1, 1, None, 16},
    {17, "filter1Osc3", "Filter 1 Osc 3", 1, 1, None, 17},
    {18, "filter1Noise", "Filter 1 Noise", 1, 1, None, 18},
    {19, "filterTrigger", "Filter Trigger", 1, 1, None, 31},
    {20, "filter2Cutoff", "Cutoff 2", 1, 1, None, 19},
    {21, "filter2Resonance", "Resonance 2", 1, 0, None, 20},
    {22, "filter2KeyFollow", "Filter Keyfollow 2", 1, 0.5, None, 21},
    {23, "filter2Envelope", "Filter Envelope 2", 1, 0.5, None, 22},
    {24, "filter2Mode", "Filter Mode 2", 8, 0, None, 23},
    {25, "filter2Osc1", "Filter 2 Osc 1", 1, 1, None, 24},
    {26, "filter2Osc2", "Filter 2 Osc 2", 1, 1, None, 25},
    {27, "filter2Osc3", "Filter 2 Osc 3", 1, 1, None, 26},
    {28, "filter2Noise", "Filter 2 Noise", 1, 1, None, 27},
    {29, "filterLink", "Filter Link", 1, 0.5, None, 28},
    {30, "filterRouting", "Filter Routing", 1, 0, None, 29},
    {31, "filterDrive", "Filter Drive", 1, 0, None, 30},
    {32, "filterBalance", "Filter Balance", 1, 0.5, None, 32},
    {33, "osc1Waveform", "Osc1 Waveform", 1, 0.2, None, 33},
    {34, "osc1Volume", "Osc1 Volume", 1, 0.5, None, 34},
    {35, "osc1Pan", "Osc1 Pan", 1, 0.5, None, 37},
    {36, "osc1Tune", "Osc1 Tune", 1, 0.5, None, 39},
    {37, "osc1FineTune", "Osc1 Fine Tune", 1, 0.5, None, 40},
    {38, "osc1Phase", "Osc1 Phase", 1, 0, None, 41},
    {39, "osc1IsTriggered", "Osc1 Triggered", 1, 0, None, 42},
    {40, "osc1Pw", "Osc1 Pw", 1, 0.5, None, 43},
    {41, "osc1HardSync", "Osc1 Hard Sync", 1, 0, None, 44},
    {42, "osc1NumberOfVoices", "Osc1 Voices", 1, 0, None, 38},
    {43, "osc1Detune", "Osc 1 Detune", 1, 1, None, 35},
    {44, "osc1Stereo", "Osc 1 Stereo", 1, 1, None, 36},
    {45, "osc1Mix", "Osc1 Mix", 1, 0.5, None, 45},
    {46, "osc1Inv", "Osc1 Inv", 1, 0, None, 46},
    {47, "osc1Fm", "Osc1 Fm", 1, 0, None, 47},
    {48, "osc2Waveform", "Osc2 Waveform", 1, 0, None, 48},
    {49, "osc2Volume", "Osc2 Volume", 1, 0.5, None, 49},
    {50, "osc2Pan", "Osc2 Pan", 1, 0.5, None, 52},
    {51, "osc2Tune", "Osc2 Tune", 1, 0.5, None, 54},
    {52, "osc2FineTune", "Osc2 Fine Tune", 1, 0.5, None, 55},
    {53, "osc2Phase", "Osc2 Phase", 1, 0, None, 56},
    {54, "osc2IsTriggered", "Osc2 Triggered", 1, 0, None, 57},
    {55, "osc2Pw", "Osc2 Pw", 1, 0.5, None, 58},
    {56, "osc2HardSync", "Osc2 Hard Sync", 1, 0, None, 59},
    {57, "osc2NumberOfVoices", "Osc2 Voices", 1, 0, None, 53},
    {58, "osc2Detune", "Osc2 Detune", 1, 1, None, 50},
    {59, "osc2Stereo", "Osc2 Stereo", 1, 1, None, 51},
    {60, "osc2Mix", "Osc2 Mix", 1, 0.5, None, 60},
    {61, "osc2Inv", "Osc2 Inv", 1, 0, None, 61},
    {62, "osc2Ring", "Osc2 Ring", 1, 0, None, 62},
    {63, "subOscWaveform", "SubOsc Waveform", 1, 0.2, None, 63},
    {64, "subOscVolume", "SubOsc Volume", 1, 0.5, None, 64},
    {65, "subOscPan", "SubOsc Pan", 1, 0.5, None, 69},
    {66, "subOscTune", "SubOsc Tune", 1, 0.5, None, 65},
    {67, "subOscFineTune", "SubOsc Fine Tune", 1, 0.5, None, 66},
    {68, "subOscPhase", "SubOsc Phase", 1, 0, None, 67},
    {69, "subOscIsTriggered", "SubOsc Triggered", 1, 0, None, 68},
    {70, "subOscPw", "SubOsc Pw", 1, 0.5, None, 70},
    {71, "noiseVolume", "Noise Volume", 1, 0, None, 72},
    {72, "noiseColor", "Noise Color", 1, 1, None, 73},
    {73, "subOscInv", "SubOsc Inv", 1, 0, None, 71},
    {74, "ampAttack", "Amp Attack", 1, 0, None, 75},
    {75, "ampDecay", "Amp Decay", 1, 0, None, 76},
    {76, "ampSustain", "Amp Sustain", 1, 1, None, 77},
    {77, "ampRelease", "Amp Release", 1, 0, None, 78},
    {78, "ampShapeAttack", "Amp Shape Attack", 1, 0, None, 79},
    {79, "ampShapeDecay", "Amp Shape Decay", 1, 0, None, 80},
    {80, "ampShapeRelease", "Amp Shape Release", 1, 0, None, 81},
    {81, "adsr1Attack", "Adsr1 Attack", 1, 0, None, 82},
    {82, "adsr1Decay", "Adsr1 Decay", 1, 0, None, 83},
    {83, "adsr1Sustain", "Adsr1 Sustain", 1, 1, None, 84},
    {84, "adsr1Release", "Adsr1 Release", 1, 0, None, 85},
    {85, "adsr1ShapeAttack", "Adsr1 Shape Attack", 1, 0, None, 86},
    {86, "adsr1ShapeDecay", "Adsr1 Shape Decay", 1, 0, None, 87},
    {87, "adsr1ShapeRelease", "Adsr1 Shape Release", 1, 0, None, 88},
    {88, "adsr2Attack", "Adsr2 Attack", 1, 0, None, 89},
    {89, "adsr2Decay", "Adsr2 Decay", 1, 0, None, 90},
    {90, "adsr2Sustain", "Adsr2 Sustain", 1, 1, None, 91},
    {91, "adsr2Release", "Adsr2 Release", 1, 0, None, 92},
    {92, "adsr2ShapeAttack", "Adsr2 Shape Attack", 1, 0, None, 93},
    {93, "adsr2ShapeDecay", "Adsr2 Shape Decay", 1, 0, None, 94},
    {94, "adsr2ShapeRelease", "Adsr2 Shape Release", 1, 0, None, 95},
    {95, "lfo1Waveform", "LFO 1 Waveform", 5, 0, None, 96},
    {96, "lfo1Phase", "LFO 1 Phase", 1, 0, None, 98},
    {97, "lfo1Trigger", "LFO 1 Trigger", 1, 0, None, 99},
    {98, "lfo1Sync", "LFO 1 Sync", 1, 0, None, 100},
    {99, "lfo1Unipolar", "LFO 1 Unipolar", 1, 0, None, 102},
    {100, "lfo1Delay", "LFO 1 Delay", 1, 0, None, 101},
    {101, "lfo1Rate", "LFO 1 Rate", 1, 0.2, None, 97},
    {102, "lfo2Waveform", "LFO 2 Waveform", 5, 0, None, 105},
    {103, "lfo2Phase", "LFO 2 Phase", 1, 0, None, 107},
    {104, "lfo2Trigger", "LFO 2 Trigger", 1, 0, None, 108},
    {105, "lfo2Sync", "LFO 2 Sync", 1, 0, None, 109},
    {106, "lfo2Unipolar", "LFO 2 Unipolar", 1, 0, None, 111},
    {107, "lfo2Delay", "LFO 2 Delay", 1, 0, None, 110},
    {108, "lfo2Rate", "LFO 2 Rate", 1, 0.2, None, 106},
    {109, "freeEnvelopeTime", "Free Envelope Time Factor", 7, 0, None, 114},
    {110, "freeEnvelopeOneShot", "Free Envelope One Shot", 1, 0, None, 115},
    {111, "freeEnvelopeStepMode", "Free Envelope StepMode", 1, 0, None, 117},
    {112, "freeEnvelopeFixTempo", "Free Envelope Fix Tempo", 1, 0, None, 116},
    {113, "freeEnvelopeSmooth", "Free Envelope Smooth", 1, 0, None, 118},
    {114, "freeEnvelopeTrigger", "Free Envelope Trigger", 1, 1, None, 119},
    {115, "freeEnvelopeUnipolar", "Free Envelope Unipolar", 1, 1, None, 120},
    {116, "highPass", "FX High Pass Cutoff", 1, 0, None, 122},
    {117, "chorusDryWet", "FX Chorus Dry / Wet", 1, 0.5, None, 123},
    {118, "chorusOne", "FX Chorus I", 1, 0, None, 124},
    {119, "chorusTwo", "FX Chorus II", 1, 0, None, 125},
    {120, "eqOn", "FX Eq On", 1, 0, None, 126},
    {121, "eqAmount", "FX Eq Amount", 1, 0.5, None, 127},
    {122, "eqFreq", "FX Eq Freq", 1, 0.5, None, 128},
    {123, "eqQ", "FX Eq Q", 1, 0.5, None, 129},
    {124, "reverbOn", "FX Reverb On", 1, 0, None, 130},
    {125, "reverbDryWet", "FX Reverb Dry / Wet", 1, 0.5, None, 131},
    {126, "reverbSize", "FX Reverb Size", 1, 0.8, None, 132},
    {127, "reverbDelay", "FX Reverb Delay", 1, 0, None, 133},
    {128, "reverbLow", "FX Reverb Low Pass", 1, 1, None, 134},
    {129, "reverbHigh", "FX Reverb High Pass", 1, 0, None, 135},
    {130, "delayOn", "FX Delay On", 1, 0, None, 136},
    {131, "delayDryWet", "FX Delay Dry / Wet", 1, 0.5, None, 137},
    {132, "delayTime", "FX Delay Time", 1, 0.5, None, 138},
    {133, "delaySync", "FX Delay Sync", 1, 0, None, 139},
    {134, "delayTwiceLeft", "FX Delay 2x Left", 1, 0, None, 140},
    {135, "delayTwiceRight", "FX Delay 2x Right", 1, 0, None, 141},
    {136, "delayLowCut", "FX Delay Low Pass", 1, 1, None, 142},
    {137, "delayHighCut", "FX Delay High Pass", 1, 0, None, 143},
    {138, "delayFeedback", "FX Delay Feedback", 1, 0, None, 144},
    {139, "arpOn", "Arpeggiator On", 1, 0, Meta, 145},
    {140, "seqOn", "Sequencer On", 1, 0, Meta, 146},
    {141, "arpSeqTempoSync", "Arp/Seq Tempo Sync", 1, 1, None, 148},
    {142, "arpSeqTempo", "Arp/Seq Tempo", 1, 0.5, None, 147},
    {143, "arpSeqSyncMode", "Arp/Seq Sync Mode", 1, 0, None, 149},
    {144, "arpSeqShuffle", "Arp/Seq Shuffle", 1, 0, None, 150},
    {145, "arpMode", "Arp Mode", 6, 0, None, 152},
    {146, "arpRange", "Arp Range", 2, 0, None, 153},
    {147, "seqSteps", "Seq Steps", 1, 1, None, 154},
    {148, "p1", "P1 1", 1, 0, None, 155},
    {149, "p2", "P2 2", 1, 0.5, None, 156},
    {150, "p3", "P3 3", 1, 0, None, 157},
    {151, "p4", "P4 4", 1, 0.5, None, 158},
    {152, "noisePan", "Noise Pan", 1, 0.5, None, 74},
    {153, "velocityScale", "Velocity Scale", 3, 0, None, 159},
    {154, "lfo1Skew", "LFO 1 Slew", 1, 0, None, 103},
    {155, "lfo2Skew", "LFO 2 Slew", 1, 0, None, 112},
    {156, "freeEnvelopeTimeSpecial", "Envelope Time Mode", 2, 0, None, 121},
    {157, "arpSeqTempoSyncSpecial", "Tempo Sync Mode", 2, 0, None, 151},
    {158, "presetup", "next preset", 1, 0, Meta | NotAutomatable, 160},
    {159, "presetdown", "previous preset", 1, 0, Meta | NotAutomatable, 161},
    {160, "pitchwheel", "pitch wheel", 1, 0.5, Meta | NotAutomatable, 162},
    {161, "modulationwheel", "modulation wheel", 1, 0, Meta | NotAutomatable, 163},
    {162, "mpeEnabled", "MPE enabled", 1, 0, None, 164},
    {163, "mpePitchEnabled", "MPE Pitch enabled", 1, 1, None, 165},
    {164, "lfo1Mono", "LFO 1 Mono", 1, 0, None, 104},
    {165, "lfo2Mono", "LFO 2 Mono", 1, 0, None, 113},
    {166, "midilearn", "midi learn", 1, 0, Meta, 166},
    {167, "midiclear", "midi clear", 1, 0, Meta, 167},
    {168, "midilock", "midi lock", 1, 0, Meta, 168},
    {169, "mtsEnabled", "MTS Microtuning Active", 1, 0, None, 169},
};

TEST(ParameterTable, HostOrderNamesRangesDefaultsAndFlags)
{
    presetfolders::useFolderWithoutDefaultPreset();
    QuibAudioProcessor processor;
    const auto& parameters = processor.getParameters();
    ASSERT_EQ(parameters.size(), 170);

    int automatable = 0;
    for (const auto& expected : kExpected)
    {
        SCOPED_TRACE(expected.id);
        auto* parameter = dynamic_cast<juce::AudioParameterFloat*>(parameters[expected.hostIndex]);
        ASSERT_NE(parameter, nullptr);
        EXPECT_EQ(parameter->getParameterID(), expected.id);
        EXPECT_EQ(parameter->getName(100), expected.name);
        EXPECT_EQ(parameter->getVersionHint(), 1);
        EXPECT_FLOAT_EQ(parameter->range.start, 0.0f);
        EXPECT_FLOAT_EQ(parameter->range.end, expected.maximum);
        EXPECT_FLOAT_EQ(parameter->range.interval, 0.0f);
        EXPECT_FLOAT_EQ(parameter->range.skew, 1.0f);
        EXPECT_FLOAT_EQ(parameter->get(), expected.defaultValue);
        EXPECT_FLOAT_EQ(
            parameter->convertFrom0to1(static_cast<juce::AudioProcessorParameter*>(parameter)->getDefaultValue()),
            expected.defaultValue);
        EXPECT_EQ(parameter->isMetaParameter(), (expected.flags & Meta) != 0);
        EXPECT_EQ(parameter->isAutomatable(), (expected.flags & NotAutomatable) == 0);
        EXPECT_STREQ(ParameterIds::all[static_cast<size_t>(expected.idIndex)], expected.id);
        automatable += parameter->isAutomatable() ? 1 : 0;
    }
    EXPECT_EQ(automatable, 166);
}

TEST(ParameterTable, IdTableHasTheParametersThenTheKeys)
{
    EXPECT_EQ(ParameterIds::all.size(), 183u);
    EXPECT_STREQ(ParameterIds::all[0], "volume");
    EXPECT_STREQ(ParameterIds::all[169], "mtsEnabled");
    const char* keys[] = {
        "brenor",  "tuningDirectory", "backgroundcolour", "textcolour", "bordercolour", "sliderarccolour", "cablealpha",
        "default", "author",          "soundbank",        "tags",       "description",  "BrowserScale"};
    for (size_t i = 0; i < std::size(keys); ++i)
        EXPECT_STREQ(ParameterIds::all[170 + i], keys[i]);

    // IDs match by text, case-sensitively.
    EXPECT_EQ(ParameterIds::indexOf(juce::String("filterTrigger").toStdString()), 31);
    EXPECT_EQ(ParameterIds::indexOf("browserScale"), -1);
}

TEST(ParameterTable, NormalisedValuesByIdIncludingUnknownIds)
{
    presetfolders::useFolderWithoutDefaultPreset();
    QuibAudioProcessor processor;
    auto& params = *processor.params;
    EXPECT_FLOAT_EQ(params.getParameterValue("volume"), 0.5f);
    EXPECT_FLOAT_EQ(params.getParameterValue("numberOfVoices"), 0.2f);
    EXPECT_FLOAT_EQ(params.getParameterValue("reverbSize"), 0.8f);
    EXPECT_FLOAT_EQ(params.getParameterValue("voiceStealingMode"), 1.0f);
    EXPECT_FLOAT_EQ(params.getParameterValue("filter1Mode"), 0.0f);

    auto* mode = params.getParameter("filter1Mode");
    mode->setValueNotifyingHost(mode->convertTo0to1(4.0f));
    EXPECT_FLOAT_EQ(params.getParameterValue("filter1Mode"), 0.5f);
    EXPECT_EQ(mode->getCurrentValueAsText(), "4.00");

    EXPECT_EQ(params.getParameterValue("noSuchParameter"), 0.0f);
    EXPECT_EQ(params.getParameterValue(""), 0.0f);
}

TEST(ParameterTable, TypedTextIsParsedAsAPlainNumber)
{
    presetfolders::useFolderWithoutDefaultPreset();
    QuibAudioProcessor processor;
    auto* pan = processor.params->getParameter("pan");
    pan->setValueNotifyingHost(static_cast<juce::AudioProcessorParameter*>(pan)->getValueForText("0.7"));
    EXPECT_NEAR(pan->get(), 0.7f, 1e-6f);
}

} // namespace
