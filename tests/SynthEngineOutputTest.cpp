// The engine's per-sample output before the effects: exact silence without voices, and a
// sum that never leaves -4..4 however loud the voices get.
#include "engine/SynthEngine.h"
#include "engine/midi/QuibMidiProcessor.h"
#include "support/ParameterFixture.h"

#include <gtest/gtest.h>

namespace
{
// Each test builds a fresh processor, MIDI processor and engine; members are constructed in
// declaration order, so processor must stay first because midi and engine are built from its
// state.
class SynthEngineOutputTest : public ::testing::Test
{
protected:
    ParameterOnlyProcessor processor;
    QuibMidiProcessor midi{processor.state()};
    SynthEngine engine{processor.state(), midi, processor.params.legacyMode};
};

TEST_F(SynthEngineOutputTest, WithoutVoicesTheOutputIsExactlyZero)
{
    // Volume and noise level at the top of their range, so the zero output can only come from
    // there being no voice.
    processor.setPlain("volume", 1.0f);
    processor.setPlain("noiseVolume", 1.0f);
    // One second at 44.1 kHz; ASSERT stops at the first nonzero sample.
    for (int n = 0; n < 44100; ++n)
    {
        float left = 1.0f, right = -1.0f; // overwritten, not added to
        engine.renderSample(left, right);
        ASSERT_EQ(left, 0.0f) << n;
        ASSERT_EQ(right, 0.0f) << n;
    }
}

TEST_F(SynthEngineOutputTest, ALoudChordIsClampedToFour)
{
    // Every level, both voice counts, both cutoffs and the drive at the top of their plain range,
    // to make the summed voices as loud as these parameters allow.
    for (const char* id : {"volume", "osc1Volume", "osc2Volume", "subOscVolume", "noiseVolume", "osc1NumberOfVoices",
                           "osc2NumberOfVoices", "filter1Cutoff", "filter2Cutoff", "filterDrive"})
        processor.setPlain(id, 1.0f);
    // By int(11 x + 0.5) + 1, 1.0 is the twelve-voice setting, so each of the twelve notes gets
    // its own voice.
    processor.setPlain("numberOfVoices", 1.0f);
    engine.handlePendingRequests();

    // Twelve adjacent keys from 36 up, channel 1, full velocity.
    for (int note = 36; note < 36 + 12; ++note)
        engine.voiceManager->noteOn(1, note, 1.0f);

    // Largest magnitude seen on either channel over half a second.
    float loudest = 0.0f;
    for (int n = 0; n < 22050; ++n)
    {
        float left = 0.0f, right = 0.0f;
        engine.renderSample(left, right);
        ASSERT_TRUE(std::isfinite(left) && std::isfinite(right)) << n;
        loudest = std::max({loudest, std::abs(left), std::abs(right)});
    }
    EXPECT_LE(loudest, 4.0f);
}
} // namespace
