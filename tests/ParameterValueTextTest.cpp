// The texts hosts and the parameter display show for parameter values, at the edges of each
// text function and where rounding or truncation decides. Rows come from the documented
// formulas; where the display was corrected to show what the engine really does, the row
// says so.
#include "support/ParameterFixture.h"

#include <gtest/gtest.h>

namespace
{
struct Switch
{
    const char* id; // empty: none
    float plainValue;
};

struct TextCase
{
    const char* id;
    float plainValue;
    const char* text;
    Switch setting;
    bool legacyMode;
};

constexpr Switch kNone{"", 0.0f};

const TextCase kCases[] = {
    // Two decimals, also for mode selectors with a larger range.
    {"portamentoIntensity", 0.5f, "0.50", kNone, false},
    {"portamentoMode", 2.0f, "2.00", kNone, false},
    {"filter1Mode", 8.0f, "8.00", kNone, false},
    {"lfo1Waveform", 0.0f, "0.00", kNone, false},
    {"velocityScale", 3.0f, "3.00", kNone, false},

    // Bipolar: (v + v) - 1; just below the middle keeps its minus sign.
    {"pan", 0.0f, "-1.00", kNone, false},
    {"pan", 0.5f, "0.00", kNone, false},
    {"pan", 1.0f, "1.00", kNone, false},
    {"pan", 0.4999f, "-0.00", kNone, false},
    {"reverbDryWet", 0.0f, "-1.00", kNone, false},
    {"pitchwheel", 1.0f, "1.00", kNone, false},
    {"noisePan", 0.75f, "0.50", kNone, false},

    // Decibels of v squared.
    {"volume", 0.5f, "-12.04 dB", kNone, false},
    {"volume", 1.0f, "0.00 dB", kNone, false},
    {"volume", 0.001f, "-120.00 dB", kNone, false},
    {"osc1Volume", 0.5f, "-12.04 dB", kNone, false},
    {"noiseVolume", 1.0f, "0.00 dB", kNone, false},

    // Semitones, truncated toward zero.
    {"transpose", 0.0f, "-24", kNone, false},
    {"transpose", 0.5f, "0", kNone, false},
    {"transpose", 1.0f, "24", kNone, false},
    {"transpose", 0.49f, "0", kNone, false},
    {"transpose", 0.51f, "0", kNone, false},
    {"transpose", 0.4f, "-4", kNone, false},
    {"subOscTune", 1.0f, "24", kNone, false},

    // Voice counts.
    {"numberOfVoices", 0.0f, "1", kNone, false},
    {"numberOfVoices", 0.5f, "7", kNone, false},
    {"numberOfVoices", 1.0f, "12", kNone, false},
    {"osc1NumberOfVoices", 0.0f, "1", kNone, false},
    {"osc2NumberOfVoices", 0.5f, "4", kNone, false},
    {"osc1NumberOfVoices", 1.0f, "7", kNone, false},

    // Waveforms switch halfway between the quarter marks.
    {"osc1Waveform", 0.0f, "OFF", kNone, false},
    {"osc1Waveform", 0.124f, "OFF", kNone, false},
    {"osc1Waveform", 0.125f, "SAW", kNone, false},
    {"osc1Waveform", 0.25f, "SAW", kNone, false},
    {"osc2Waveform", 0.5f, "PULSE", kNone, false},
    {"subOscWaveform", 0.75f, "TRIANGLE", kNone, false},
    {"subOscWaveform", 1.0f, "SINE", kNone, false},

    // FM amount.
    {"osc1Fm", 0.0f, "0.00", kNone, false},
    {"osc1Fm", 0.5f, "5.00", kNone, false},
    {"osc1Fm", 1.0f, "20.00", kNone, false},

    // Cutoff through the coarse 2^x, with the range that follows the legacy mode.
    {"filter1Cutoff", 0.0f, "1.02 Hz", kNone, false},
    {"filter1Cutoff", 0.5f, "219.20 Hz", kNone, false},
    {"filter2Cutoff", 1.0f, "50482.27 Hz", kNone, false},
    {"filter1Cutoff", 0.0f, "1.02 Hz", kNone, true},
    {"filter1Cutoff", 0.5f, "186.20 Hz", kNone, true},
    {"filter2Cutoff", 1.0f, "33586.09 Hz", kNone, true},

    // LFO rates: hertz unless the LFO's own sync switch is above 0.5, then note values
    // (independent of the host tempo).
    {"lfo1Rate", 0.0f, "0.00 Hz", kNone, false},
    {"lfo1Rate", 0.5f, "25.00 Hz", kNone, false},
    {"lfo1Rate", 1.0f, "400.00 Hz", kNone, false},
    {"lfo1Rate", 0.5f, "25.00 Hz", {"lfo1Sync", 0.5f}, false},
    {"lfo1Rate", 0.0f, "16/1", {"lfo1Sync", 1.0f}, false},
    {"lfo1Rate", 0.5f, "2/1T", {"lfo1Sync", 1.0f}, false},
    {"lfo1Rate", 23.0f / 31.0f, "1/4", {"lfo1Sync", 1.0f}, false},
    {"lfo1Rate", 1.0f, "1/16T", {"lfo1Sync", 1.0f}, false},
    {"lfo2Rate", 1.0f, "400.00 Hz", {"lfo1Sync", 1.0f}, false},
    {"lfo2Rate", 1.0f, "1/16T", {"lfo2Sync", 0.51f}, false},

    // LFO delay, high-pass, EQ.
    {"lfo1Delay", 0.0f, "0.00 s", kNone, false},
    {"lfo2Delay", 0.5f, "1.00 s", kNone, false},
    {"lfo1Delay", 1.0f, "2.00 s", kNone, false},
    {"highPass", 0.0f, "0.00 Hz", kNone, false},
    {"highPass", 0.5f, "5512.50 Hz", kNone, false},
    {"highPass", 1.0f, "22050.00 Hz", kNone, false},
    {"eqAmount", 0.0f, "-24.00 dB", kNone, false},
    {"eqAmount", 0.5f, "0.00 dB", kNone, false},
    {"eqAmount", 1.0f, "24.00 dB", kNone, false},
    {"eqAmount", 0.4999f, "-0.00 dB", kNone, false},
    {"eqFreq", 0.0f, "40 Hz", kNone, false},
    {"eqFreq", 0.5f, "975 Hz", kNone, false},
    {"eqFreq", 1.0f, "15000 Hz", kNone, false},
    {"eqQ", 0.0f, "2.00", kNone, false},
    {"eqQ", 0.5f, "1.05", kNone, false},
    {"eqQ", 1.0f, "0.10", kNone, false},

    // Reverb pre-delay in whole milliseconds.
    {"reverbDelay", 0.0f, "0 ms", kNone, false},
    {"reverbDelay", 0.5f, "250 ms", kNone, false},
    {"reverbDelay", 1.0f, "1000 ms", kNone, false},

    // Delay time. Free: the delay the engine makes, (e^(ln 20 v) - 1) / 19 * 0.99 + 0.01 of
    // the four-second buffer (not v * 4 s, which the engine never plays below 0.04 s or
    // linearly). Synced: one of the 18 note values, floor(17 v).
    {"delayTime", 0.0f, "0.04 s", kNone, false},
    {"delayTime", 0.5f, "0.76 s", kNone, false},
    {"delayTime", 1.0f, "4.00 s", kNone, false},
    {"delayTime", 0.0f, "1/8", {"delaySync", 1.0f}, false},
    {"delayTime", 0.5f, "1/1.", {"delaySync", 1.0f}, false},
    {"delayTime", 16.5f / 17.0f, "8/1.", {"delaySync", 1.0f}, false},
    {"delayTime", 1.0f, "4/1T", {"delaySync", 1.0f}, false},
    {"delayTime", 1.0f, "4.00 s", {"delaySync", 0.5f}, false},

    // Arpeggiator rate, read the way the engine reads it: synced when the switch is above
    // 0.5 (as the engine decides); free 24 v + 1 steps per second; the fastest synced rate
    // plays twelve steps per beat, a thirty-second triplet.
    {"arpSeqTempo", 0.0f, "1/8", {"arpSeqTempoSync", 1.0f}, false},
    {"arpSeqTempo", 0.33f, "1/16", {"arpSeqTempoSync", 1.0f}, false},
    {"arpSeqTempo", 0.5f, "1/32", {"arpSeqTempoSync", 1.0f}, false},
    {"arpSeqTempo", 1.0f, "1/32T", {"arpSeqTempoSync", 1.0f}, false},
    {"arpSeqTempo", 0.0f, "1/8", {"arpSeqTempoSync", 0.51f}, false},
    {"arpSeqTempo", 0.0f, "1.00 Hz", {"arpSeqTempoSync", 0.3f}, false},
    {"arpSeqTempo", 0.0f, "1.00 Hz", {"arpSeqTempoSync", 0.0f}, false},
    {"arpSeqTempo", 0.5f, "13.00 Hz", {"arpSeqTempoSync", 0.0f}, false},
    {"arpSeqTempo", 1.0f, "25.00 Hz", {"arpSeqTempoSync", 0.0f}, false},

    // Shuffle and sequencer steps.
    {"arpSeqShuffle", 0.0f, "0.00", kNone, false},
    {"arpSeqShuffle", 0.5f, "0.38", kNone, false},
    {"arpSeqShuffle", 1.0f, "0.75", kNone, false},
    {"seqSteps", 0.0f, "1", kNone, false},
    {"seqSteps", 0.5f, "9", kNone, false},
    {"seqSteps", 0.97f, "16", kNone, false},
    {"seqSteps", 1.0f, "16", kNone, false},
};

juce::String textFor(ParameterOnlyProcessor& processor, const char* id, float plainValue)
{
    auto* parameter = processor.params.getParameter(id);
    const juce::AudioProcessorParameter& hostView = *parameter; // what a host calls
    return hostView.getText(parameter->convertTo0to1(plainValue), 1024);
}

TEST(ParameterValueText, EveryFunctionAtItsEdges)
{
    for (const auto& c : kCases)
    {
        ParameterOnlyProcessor processor;
        SCOPED_TRACE(juce::String(c.id) + " at " + juce::String(c.plainValue, 4) + " with " + c.setting.id + " " +
                     juce::String(c.setting.plainValue) + (c.legacyMode ? ", legacy" : ""));
        ASSERT_NE(processor.params.getParameter(c.id), nullptr);
        if (*c.setting.id != 0)
            processor.setPlain(c.setting.id, c.setting.plainValue);
        processor.params.legacyMode = c.legacyMode;
        EXPECT_EQ(textFor(processor, c.id, c.plainValue), c.text);
    }
}

TEST(ParameterValueText, SilenceInDecibelsIsMinusInfinity)
{
    ParameterOnlyProcessor processor;
    const auto text = textFor(processor, "volume", 0.0f);
    EXPECT_TRUE(text.startsWith("-")) << text;
    EXPECT_TRUE(text.containsIgnoreCase("inf")) << text;
    EXPECT_TRUE(text.endsWith(" dB")) << text;
}

TEST(ParameterValueText, SwitchesAndLegacyModeChangeTheTextOfAnUnchangedValue)
{
    ParameterOnlyProcessor processor;
    const auto* cutoff = processor.params.getParameter("filter1Cutoff");
    const auto modern = cutoff->getCurrentValueAsText();
    processor.params.legacyMode = true;
    EXPECT_NE(cutoff->getCurrentValueAsText(), modern);

    const auto* delayTime = processor.params.getParameter("delayTime");
    const auto free = delayTime->getCurrentValueAsText();
    processor.setPlain("delaySync", 1.0f);
    EXPECT_NE(delayTime->getCurrentValueAsText(), free);
    EXPECT_FALSE(delayTime->getCurrentValueAsText().endsWith(" s"));
}

} // namespace
