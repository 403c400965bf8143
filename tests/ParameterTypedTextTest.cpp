// Typing a value into a host's field: every parameter reads its own value text back, so the
// text a host shows, typed in again, lands on a value that shows that text. Also what people
// type by hand (no unit, spaces, a unit's multiple, names in any case, note values), the
// readings that follow a sync switch or the legacy mode, and texts that stand for no value.
#include "processor/TypedTextParameter.h"
#include "support/ParameterFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
// What a host calls: the parameter seen through JUCE's interface, values normalised.
const juce::AudioProcessorParameter& hostView(const juce::AudioParameterFloat& parameter)
{
    return parameter;
}

// Normalised values across the range: a regular grid, an irregular sequence that falls between
// the grid's round numbers, and the values where a text rounds or truncates to a sign or a step.
std::vector<float> sweep()
{
    std::vector<float> values;
    for (int i = 0; i <= 200; ++i)
        values.push_back(static_cast<float>(i) / 200.0f);
    for (int i = 1; i <= 400; ++i)
        values.push_back(static_cast<float>(std::fmod(i * 0.6180339887498949, 1.0)));
    for (const float v : {1.0e-6f, 1.0e-4f, 1.0e-3f, 0.4999f, std::nextafter(0.5f, 0.0f), 0.5001f, 0.9999f})
        values.push_back(v);
    return values;
}

// The switches and the mode that other texts follow, all one way or all the other.
void setEveryDependency(ParameterOnlyProcessor& processor, bool on)
{
    for (const auto* id : {"lfo1Sync", "lfo2Sync", "delaySync", "arpSeqTempoSync"})
        processor.setPlain(id, on ? 1.0f : 0.0f);
    processor.params.legacyMode = on;
}

TEST(ParameterTypedText, EveryParameterReadsItsOwnTextBack)
{
    const auto values = sweep();
    for (const bool dependenciesOn : {false, true})
    {
        ParameterOnlyProcessor processor;
        setEveryDependency(processor, dependenciesOn);
        const auto& parameters = processor.getParameters();
        ASSERT_EQ(parameters.size(), 170);
        for (auto* parameter : parameters)
        {
            auto* typed = dynamic_cast<TypedTextParameter*>(parameter);
            ASSERT_NE(typed, nullptr) << parameter->getName(100);
            const auto& host = hostView(*typed);
            int failures = 0;
            for (const float v : values)
            {
                const auto text = host.getText(v, 1024);
                ASSERT_TRUE(typed->readTypedText(text).has_value()) << typed->paramID << ": \"" << text << "\"";
                const auto read = host.getValueForText(text);
                const auto again = host.getText(read, 1024);
                if (again != text && ++failures <= 3) // a few examples per parameter
                    ADD_FAILURE() << typed->paramID << (dependenciesOn ? " (synced, legacy)" : "") << " at "
                                  << juce::String(v, 9) << ": \"" << text << "\" read as " << juce::String(read, 9)
                                  << ", which shows \"" << again << "\"";
            }
            EXPECT_EQ(failures, 0) << typed->paramID;
        }
    }
}

struct TypedCase
{
    const char* id;
    const char* typed;
    const char* shows; // the text of the value read; empty: refused
    const char* switchId = "";
    float switchValue = 0.0f;
    bool legacyMode = false;
};

const TypedCase kTypedCases[] = {
    // The texts the issue was about: the value shown, typed back.
    {"volume", "-12.04 dB", "-12.04 dB"},
    {"pan", "0.00", "0.00"},
    {"transpose", "0", "0"},

    // Decibels: without the unit, whole numbers, silence, above the top.
    {"volume", "-12 dB", "-12.00 dB"},
    {"volume", "-6", "-6.00 dB"},
    {"osc2Volume", "  -3.5dB ", "-3.50 dB"},
    {"volume", "-inf", "-inf dB"},
    {"noiseVolume", "-INF dB", "-inf dB"},
    {"volume", "+6 dB", "0.00 dB"},
    {"eqAmount", "+12", "12.00 dB"},
    {"eqAmount", "-0.001", "-0.00 dB"},

    // Bipolar values: the number shown, not the position.
    {"pan", "0.7", "0.70"},
    {"pan", "-1", "-1.00"},
    {"fineTune", "- 0.25", "-0.25"},
    {"pan", "2", "1.00"},

    // Steps: the number shown, also where the text truncates.
    {"transpose", "-12", "-12"},
    {"osc1Tune", "7", "7"},
    {"subOscTune", "-24", "-24"},
    {"transpose", "30", "24"},
    {"transpose", "3.7", "3"},
    {"numberOfVoices", "8", "8"},
    {"numberOfVoices", "0", "1"},
    {"osc1NumberOfVoices", "7", "7"},
    {"seqSteps", "16", "16"},
    {"seqSteps", "1", "1"},

    // Names in any case; a number as the position in the list.
    {"osc1Waveform", "saw", "SAW"},
    {"osc2Waveform", " Triangle ", "TRIANGLE"},
    {"subOscWaveform", "off", "OFF"},
    {"osc1Waveform", "2", "PULSE"},

    // Units and their multiples.
    {"filter1Cutoff", "1000", "1000.00 Hz"},
    {"filter1Cutoff", "1 kHz", "1000.00 Hz"},
    {"filter2Cutoff", "440 Hz", "440.00 Hz", "", 0.0f, true},
    {"filter1Cutoff", "0", "1.02 Hz"},
    {"highPass", "2.5k", "2500.00 Hz"},
    {"eqFreq", "1 kHz", "1000 Hz"},
    {"eqFreq", "975", "975 Hz"},
    {"eqFreq", "20", "40 Hz"},
    {"reverbDelay", "250", "250 ms"},
    {"reverbDelay", "0.1 s", "100 ms"},
    {"lfo1Delay", "1.5 s", "1.50 s"},
    {"lfo2Delay", "500 ms", "0.50 s"},
    {"eqQ", "0.7", "0.70"},
    {"arpSeqShuffle", "0.5", "0.50"},
    {"osc1Fm", "12.5", "12.50"},
    {"filter1Mode", "4", "4.00"},
    {"filter1Mode", "12", "8.00"},
    {"arpMode", "1e0", "1.00"},

    // Free and synced rates follow their switches.
    {"lfo1Rate", "2 Hz", "2.00 Hz"},
    {"lfo1Rate", "1/4", "1/4", "lfo1Sync", 1.0f},
    {"lfo2Rate", "1/4t", "1/4T", "lfo2Sync", 1.0f},
    {"lfo1Rate", "1 / 8 .", "1/8.", "lfo1Sync", 1.0f},
    {"lfo1Rate", "16/1", "16/1", "lfo1Sync", 1.0f},
    {"lfo1Rate", "1/3", "1/2T", "lfo1Sync", 1.0f}, // the nearest length: a third of a whole
    {"lfo1Rate", "2", "2/1", "lfo1Sync", 1.0f},
    {"lfo1Rate", "1/1024", "1/16T", "lfo1Sync", 1.0f},
    {"lfo1Rate", "0", "1/16T", "lfo1Sync", 1.0f},
    {"lfo1Rate", "1/0", "16/1", "lfo1Sync", 1.0f},
    {"delayTime", "0.5 s", "0.50 s", "delaySync", 0.0f},
    {"delayTime", "0", "0.04 s", "delaySync", 0.0f},
    {"delayTime", "1/4", "1/4", "delaySync", 1.0f},
    {"delayTime", "8/1.", "8/1.", "delaySync", 1.0f},
    {"delayTime", "4/1T", "4/1T", "delaySync", 1.0f},
    {"delayTime", "64", "8/1.", "delaySync", 1.0f},
    {"arpSeqTempo", "1/16", "1/16", "arpSeqTempoSync", 1.0f},
    {"arpSeqTempo", "1/32T", "1/32T", "arpSeqTempoSync", 1.0f},
    {"arpSeqTempo", "10", "10.00 Hz", "arpSeqTempoSync", 0.0f},

    // Texts that stand for no value.
    {"volume", "", ""},
    {"volume", "   ", ""},
    {"volume", "dB", ""},
    {"pan", "abc", ""},
    {"pan", "nan", ""},
    {"transpose", "-", ""},
    {"osc1Waveform", "square", ""},
    {"osc1Waveform", "UNKNOWN", ""},
    {"lfo1Rate", "fast", "", "lfo1Sync", 1.0f},
    {"delayTime", "/4", "", "delaySync", 1.0f},
    {"filter1Mode", ".", ""},
};

TEST(ParameterTypedText, WhatPeopleTypeAndWhatIsRefused)
{
    for (const auto& c : kTypedCases)
    {
        ParameterOnlyProcessor processor;
        SCOPED_TRACE(juce::String(c.id) + " \"" + c.typed + "\" " + c.switchId + (c.legacyMode ? " legacy" : ""));
        auto* parameter = dynamic_cast<TypedTextParameter*>(processor.params.getParameter(c.id));
        ASSERT_NE(parameter, nullptr);
        if (*c.switchId != 0)
            processor.setPlain(c.switchId, c.switchValue);
        processor.params.legacyMode = c.legacyMode;

        const auto read = parameter->readTypedText(c.typed);
        if (*c.shows == 0)
        {
            EXPECT_FALSE(read.has_value()) << *read;
            continue;
        }
        ASSERT_TRUE(read.has_value());
        EXPECT_GE(*read, 0.0f);
        EXPECT_LE(*read, parameter->getNormalisableRange().end);
        EXPECT_EQ(hostView(*parameter).getText(parameter->convertTo0to1(*read), 1024), c.shows);
    }
}

// JUCE's reading (VST3, VST2, a slider's text box) has no refusal: a text that stands for no
// value keeps the parameter where it is instead of sending it to 0.
TEST(ParameterTypedText, ARefusedTextKeepsTheCurrentValueThroughTheHostInterface)
{
    ParameterOnlyProcessor processor;
    for (const auto* id : {"volume", "pan", "osc1Waveform", "filter1Mode"})
    {
        SCOPED_TRACE(id);
        auto* parameter = processor.params.getParameter(id);
        processor.setPlain(id, parameter->getNormalisableRange().end * 0.75f);
        const auto current = hostView(*parameter).getValue();
        EXPECT_EQ(hostView(*parameter).getValueForText("no value here"), current);
        EXPECT_EQ(hostView(*parameter).getValueForText(""), current);
    }
}

// A reading follows the state of the moment, as the text does: the same typed text lands on a
// different value when the switch or the mode has changed.
TEST(ParameterTypedText, ReadingFollowsTheSwitchAndTheLegacyMode)
{
    ParameterOnlyProcessor processor;
    const auto* cutoff = dynamic_cast<TypedTextParameter*>(processor.params.getParameter("filter1Cutoff"));
    ASSERT_NE(cutoff, nullptr);
    const auto modern = cutoff->readTypedText("1000 Hz");
    processor.params.legacyMode = true;
    const auto legacy = cutoff->readTypedText("1000 Hz");
    ASSERT_TRUE(modern && legacy);
    EXPECT_GT(*legacy, *modern); // the legacy range is narrower: the same frequency sits higher
    EXPECT_EQ(hostView(*cutoff).getText(*legacy, 1024), "1000.00 Hz");

    const auto* rate = dynamic_cast<TypedTextParameter*>(processor.params.getParameter("lfo1Rate"));
    ASSERT_NE(rate, nullptr);
    const auto free = rate->readTypedText("1/4"); // free-running: the leading number, in hertz
    ASSERT_TRUE(free);
    EXPECT_EQ(hostView(*rate).getText(*free, 1024), "1.00 Hz");
    processor.setPlain("lfo1Sync", 1.0f);
    const auto quarter = rate->readTypedText("1/4");
    ASSERT_TRUE(quarter);
    EXPECT_EQ(hostView(*rate).getText(*quarter, 1024), "1/4");
}

} // namespace
