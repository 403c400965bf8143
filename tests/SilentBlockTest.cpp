// Blocks of silence: with no note sounding and every effect at rest the processor skips the
// rendering, so such a block must still be exact silence and leave the synth exactly where
// rendering it would have (the next note sounds the same bits). An active-sensing byte, which
// the instrument ignores, makes the processor render the block instead: the same session
// played with and without it has to give the same output.
#include "engine/SynthEngine.h"
#include "engine/voice/VoiceManager.h"
#include "processor/QuibAudioProcessor.h"
#include "support/BlockCapture.h"
#include "support/Measure.h"
#include "support/PresetFolders.h"
#include "support/ProcessorInternals.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <utility>
#include <vector>

namespace
{
constexpr int kBlockSize = 256;

using Settings = std::vector<std::pair<const char*, float>>;

struct Session
{
    measure::Signal left, right;
    std::vector<bool> skipped; // per block: whether the processor could skip it
};

// A note, a long silence in which a setting changes (its smoother moves on while nothing
// sounds), then a second note and its release.
Session play(double sampleRate, const Settings& settings, bool renderEveryBlock)
{
    presetfolders::useFolderWithoutDefaultPreset();
    QuibAudioProcessor processor;
    processor.setRateAndBufferSizeDetails(sampleRate, kBlockSize);
    processor.prepareToPlay(sampleRate, kBlockSize);
    auto& state = *processor.params->parameterState;
    auto set = [&](const char* id, float plain) {
        auto* parameter = state.getParameter(id);
        parameter->setValueNotifyingHost(parameter->convertTo0to1(plain));
    };
    for (const auto& [id, value] : settings)
        set(id, value);

    const auto blocksOf = [&](double seconds) { return static_cast<int>(seconds * sampleRate) / kBlockSize; };
    struct Event
    {
        int block;
        std::function<void(juce::MidiBuffer&)> apply;
    };
    const int secondNote = blocksOf(2.5);
    const std::vector<Event> events = {
        {0, [](juce::MidiBuffer& m) { m.addEvent(juce::MidiMessage::noteOn(1, 57, 0.8f), 17); }},
        {blocksOf(0.3), [](juce::MidiBuffer& m) { m.addEvent(juce::MidiMessage::noteOff(1, 57), 100); }},
        {blocksOf(1.5), [&](juce::MidiBuffer&) { set("volume", 0.3f); }},
        {secondNote, [](juce::MidiBuffer& m) { m.addEvent(juce::MidiMessage::noteOn(1, 64, 0.6f), 5); }},
        {blocksOf(2.8), [](juce::MidiBuffer& m) { m.addEvent(juce::MidiMessage::noteOff(1, 64), 0); }},
    };

    Session out;
    juce::AudioBuffer<float> buffer(2, kBlockSize);
    juce::MidiBuffer midi;
    for (int b = 0; b < blocksOf(3.5); ++b)
    {
        midi.clear();
        for (const auto& e : events)
            if (e.block == b)
                e.apply(midi);
        if (renderEveryBlock)
            midi.addEvent(juce::MidiMessage(0xfe), 0);
        out.skipped.push_back(processor.isSilentBlock(midi));
        buffer.clear();
        processor.processBlock(buffer, midi);
        appendStereo(buffer, out.left, out.right);
    }
    return out;
}

bool sameBits(const measure::Signal& a, const measure::Signal& b)
{
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}
} // namespace

TEST(SilentBlock, SkippedSilenceIsExactAndTheNextNoteSoundsTheSame)
{
    struct Case
    {
        const char* what;
        Settings settings;
        bool expectSkipped;
    };
    const Settings allOff = {
        {"eqOn", 0.0f}, {"chorusOne", 0.0f}, {"chorusTwo", 0.0f}, {"delayOn", 0.0f}, {"reverbOn", 0.0f}};
    auto with = [&](Settings extra) {
        Settings s = allOff;
        s.insert(s.end(), extra.begin(), extra.end());
        return s;
    };
    const Case cases[] = {
        {"effects off", allOff, true},
        {"delay on without a wet share", with({{"delayOn", 1.0f}, {"delayDryWet", 0.0f}}), true},
        {"eight voices, a long release", with({{"numberOfVoices", 7.0f / 11.0f}, {"ampRelease", 0.6f}}), true},
        {"reverb on", with({{"reverbOn", 1.0f}, {"reverbDryWet", 0.5f}}), false},
        {"chorus on", with({{"chorusOne", 1.0f}}), false},
    };
    for (const double rate : {44100.0, 96000.0})
        for (const auto& c : cases)
        {
            SCOPED_TRACE(testing::Message() << c.what << " at " << rate);
            const auto skipping = play(rate, c.settings, false);
            const auto rendering = play(rate, c.settings, true);

            EXPECT_TRUE(sameBits(skipping.left, rendering.left));
            EXPECT_TRUE(sameBits(skipping.right, rendering.right));

            // Skipped blocks are exact silence; the second note sounds after them.
            bool anySkipped = false;
            for (size_t b = 0; b < skipping.skipped.size(); ++b)
                if (skipping.skipped[b])
                {
                    anySkipped = true;
                    const auto from = b * kBlockSize;
                    EXPECT_EQ(measure::peak(measure::slice(skipping.left, from, from + kBlockSize)), 0.0) << b;
                    EXPECT_EQ(measure::peak(measure::slice(skipping.right, from, from + kBlockSize)), 0.0) << b;
                }
            EXPECT_EQ(anySkipped, c.expectSkipped);
            const auto secondNote = static_cast<size_t>(2.55 * rate);
            EXPECT_GT(measure::rms(measure::slice(skipping.left, secondNote, secondNote + kBlockSize * 8)), 0.01);
        }
}
