// The effects in the processor's output path: a note with an effect switched on comes out
// changed, and legacy mode puts the reverb before the delay.
#include "engine/SynthEngine.h"
#include "engine/voice/VoiceManager.h"
#include "processor/QuibAudioProcessor.h"
#include "support/BlockCapture.h"
#include "support/CaseName.h"
#include "support/Measure.h"
#include "support/PresetFolders.h"
#include "support/ProcessorInternals.h"

#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace
{
using Settings = std::vector<std::pair<const char*, float>>;

// Every effect off, so that each case switches on only its own.
const Settings kAllOff = {{"eqOn", 0.0f},    {"chorusOne", 0.0f}, {"chorusTwo", 0.0f},
                          {"delayOn", 0.0f}, {"reverbOn", 0.0f},  {"delayDryWet", 0.0f}};

struct Output
{
    measure::Signal left, right;
};

// A note of one second (then its release) through a fresh processor at 44.1 kHz, from the
// parameter defaults rather than the factory's first-start sound, whose attack may change.
Output renderNote(const Settings& settings, bool legacyMode = false, double seconds = 1.5)
{
    presetfolders::useFolderWithoutDefaultPreset();
    QuibAudioProcessor processor;
    const int blockSize = 256;
    processor.setRateAndBufferSizeDetails(44100.0, blockSize);
    processor.prepareToPlay(44100.0, blockSize);
    processor.setLegacyMode(legacyMode);
    auto& state = *processor.params->parameterState;
    auto set = [&](const char* id, float plain) {
        auto* parameter = state.getParameter(id);
        parameter->setValueNotifyingHost(parameter->convertTo0to1(plain));
    };
    for (const auto& [id, value] : kAllOff)
        set(id, value);
    set("volume", 0.4f);
    for (const auto& [id, value] : settings)
        set(id, value);

    // A second of silence first: the effects glide to new settings (the delay's line time
    // among them), and the note must meet the settled chain.
    juce::AudioBuffer<float> buffer(2, blockSize);
    juce::MidiBuffer midi;
    for (int b = 0; b < 44100 / blockSize; ++b)
        processor.processBlock(buffer, midi);
    engineOf(processor).voiceManager->noteOn(1, 57, 0.8f);

    Output out;
    const auto blocks = static_cast<int>(seconds * 44100.0) / blockSize;
    for (int b = 0; b < blocks; ++b)
    {
        if (b == 44100 / blockSize)
            engineOf(processor).voiceManager->noteOff(57);
        buffer.clear();
        processor.processBlock(buffer, midi);
        appendStereo(buffer, out.left, out.right);
    }
    return out;
}

double differenceRms(const measure::Signal& a, const measure::Signal& b)
{
    measure::Signal d(a.size());
    for (size_t i = 0; i < a.size(); ++i)
        d[i] = a[i] - b[i];
    return measure::rms(d);
}

struct EffectCase
{
    const char* what;
    Settings settings;
};

const EffectCase kEffectCases[] = {
    {"EQ", {{"eqAmount", 1.0f}, {"eqFreq", 0.4f}, {"eqOn", 1.0f}}},
    {"chorus I", {{"chorusDryWet", 0.6f}, {"chorusOne", 1.0f}}},
    {"chorus II", {{"chorusDryWet", 0.6f}, {"chorusTwo", 1.0f}}},
    {"delay", {{"delayDryWet", 0.7f}, {"delayTime", 0.1f}, {"delayOn", 1.0f}}},
    {"reverb", {{"reverbDryWet", 0.7f}, {"reverbSize", 0.8f}, {"reverbOn", 1.0f}}},
};

class EffectOnANote : public testing::TestWithParam<EffectCase>
{};

TEST_P(EffectOnANote, ChangesWhatTheHostHears)
{
    const auto& c = GetParam();
    const auto dry = renderNote({});
    const auto again = renderNote({});
    ASSERT_GT(measure::rms(dry.left), 0.01) << "the note sounds";
    // The comparison needs the same dry note twice.
    ASSERT_LT(differenceRms(dry.left, again.left), 1e-6 * measure::rms(dry.left));

    const auto wet = renderNote(c.settings);
    EXPECT_TRUE(measure::allFinite(wet.left));
    EXPECT_TRUE(measure::allFinite(wet.right));
    EXPECT_GT(differenceRms(wet.left, dry.left), 0.1 * measure::rms(dry.left)) << c.what;
    EXPECT_GT(differenceRms(wet.right, dry.right), 0.1 * measure::rms(dry.right)) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Cases, EffectOnANote, testing::ValuesIn(kEffectCases), CaseName());

// The right delay line runs at half time (0.25 s), the left at a quarter note (0.5 s), and
// the delay returns only echoes. With the delay first the reverb spreads the right echo
// into the left channel after 0.25 s; with the reverb first the left channel stays silent
// until its own line's echo at 0.5 s.
size_t leftOnset(bool legacyMode)
{
    const auto out = renderNote({{"delaySync", 1.0f},
                                 {"delayTime", 3.5f / 17.0f},
                                 {"delayTwiceRight", 1.0f},
                                 {"delayFeedback", 0.0f},
                                 {"delayDryWet", 1.0f},
                                 {"delayOn", 1.0f},
                                 {"reverbSize", 0.3f},
                                 {"reverbDelay", 0.0f},
                                 {"reverbDryWet", 0.7f},
                                 {"reverbOn", 1.0f}},
                                legacyMode, 1.0);
    return measure::onsetIndex(out.left, static_cast<float>(0.01 * measure::peak(out.left)));
}

TEST(EffectOrderInTheProcessor, LegacyModeRunsTheReverbBeforeTheDelay)
{
    const auto legacy = static_cast<double>(leftOnset(true));
    const auto modern = static_cast<double>(leftOnset(false));
    EXPECT_NEAR(legacy / 44100.0, 0.5, 0.02);
    EXPECT_GT(modern / 44100.0, 0.24);
    EXPECT_LT(modern / 44100.0, 0.4);
}

} // namespace
