// Where the arpeggiator's steps fall, in samples: free rates, tempo-synced note values,
// shuffle, a sample-rate change, and a clock locked to the host's song position.
#include "support/ArpSeqFixture.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
// A step is due on the first sample at or after its boundary. The boundary times below are
// exact to far better than a sample, so positions must match exactly.
long firstSampleAtOrAfter(double samples)
{
    return static_cast<long>(std::ceil(samples - 1.0e-6));
}

struct RateCase
{
    const char* name;
    double sampleRate;
    bool tempoSync;
    float tempo;   // "arpSeqTempo"
    float special; // "arpSeqTempoSyncSpecial"
    float bpm;
    float shuffle;         // "arpSeqShuffle"
    double samplesPerStep; // from the musical definition, not from the code
};

const RateCase kRateCases[] = {
    {"free13Hz44k", 44100.0, false, 0.5f, 0.0f, 120.0f, 0.0f, 44100.0 / 13.0},
    {"free13Hz96k", 96000.0, false, 0.5f, 0.0f, 120.0f, 0.0f, 96000.0 / 13.0},
    {"free25Hz44k", 44100.0, false, 1.0f, 0.0f, 120.0f, 0.0f, 44100.0 / 25.0},
    {"free1Hz96k", 96000.0, false, 0.0f, 0.0f, 120.0f, 0.0f, 96000.0},
    // 120 BPM: a beat is half a second.
    {"sixteenths120Bpm44k", 44100.0, true, 1.0f / 3.0f, 0.0f, 120.0f, 0.0f, 44100.0 * 0.5 / 4.0},
    {"sixteenths120Bpm96k", 96000.0, true, 1.0f / 3.0f, 0.0f, 120.0f, 0.0f, 96000.0 * 0.5 / 4.0},
    {"eighths120Bpm96k", 96000.0, true, 0.0f, 0.0f, 120.0f, 0.0f, 96000.0 * 0.5 / 2.0},
    {"thirtySeconds120Bpm44k", 44100.0, true, 2.0f / 3.0f, 0.0f, 120.0f, 0.0f, 44100.0 * 0.5 / 8.0},
    {"twelvePerBeat120Bpm44k", 44100.0, true, 1.0f, 0.0f, 120.0f, 0.0f, 44100.0 * 0.5 / 12.0},
    {"dottedSixteenths120Bpm96k", 96000.0, true, 1.0f / 3.0f, 2.0f, 120.0f, 0.0f, 96000.0 * 0.5 / 4.0 / 0.75},
    {"tripletSixteenths93Bpm44k", 44100.0, true, 1.0f / 3.0f, 1.0f, 93.0f, 0.0f, 44100.0 * 60.0 / 93.0 / 4.0 * 1.5},
    // Shuffle delays every second step by up to a quarter of a step.
    {"shuffleFull120Bpm44k", 44100.0, true, 1.0f / 3.0f, 0.0f, 120.0f, 1.0f, 44100.0 * 0.5 / 4.0},
    {"shuffleHalf120Bpm96k", 96000.0, true, 1.0f / 3.0f, 0.0f, 120.0f, 0.5f, 96000.0 * 0.5 / 4.0},
    {"shuffleFullFree13Hz96k", 96000.0, false, 0.5f, 0.0f, 120.0f, 1.0f, 96000.0 / 13.0},
};

class ArpSeqStepTiming : public testing::TestWithParam<RateCase>
{};

TEST_P(ArpSeqStepTiming, StepsLandOnTheirSamples)
{
    const auto& c = GetParam();
    ArpSeqFixture f;
    // The engine is built at 44.1 kHz and told the host's rate afterwards, as the audio
    // callback does: the rate must follow the new sample rate.
    f.controller->setSampleRate(static_cast<float>(c.sampleRate));
    f.controller->setTempo(c.bpm);
    f.set("arpSeqTempoSync", c.tempoSync ? 1.0f : 0.0f);
    f.set("arpSeqTempo", c.tempo);
    f.set("arpSeqTempoSyncSpecial", c.special);
    f.set("arpSeqShuffle", c.shuffle);
    f.set("arpOn", 1.0f);
    f.press(60);

    const int steps = 9;
    f.run(static_cast<long>(std::ceil(steps * c.samplesPerStep)) - 1);

    std::vector<long> expected;
    for (int k = 0; k < steps; ++k)
    {
        // The first step after a restart is never delayed; every second one after it is.
        const double delay = (k % 2 == 1) ? 0.25 * c.shuffle : 0.0;
        expected.push_back(firstSampleAtOrAfter((k + delay) * c.samplesPerStep));
    }
    EXPECT_EQ(f.voices.noteOnSamples(), expected);
}

INSTANTIATE_TEST_SUITE_P(Rates, ArpSeqStepTiming, testing::ValuesIn(kRateCases),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(ArpSeqStepTimingChanges, ASampleRateChangeMidwayKeepsTheRateInHertz)
{
    ArpSeqFixture f;
    f.set("arpSeqTempoSync", 0.0f);
    f.set("arpSeqTempo", 0.5f); // 13 Hz
    f.set("arpOn", 1.0f);
    f.press(60);
    const double before = 44100.0 / 13.0;
    f.run(firstSampleAtOrAfter(2 * before) + 1); // two steps played, the third not yet
    ASSERT_EQ(f.voices.noteOns().size(), 3u);

    f.controller->setSampleRate(96000.0f);
    const long switchAt = f.voices.sample;
    f.run(firstSampleAtOrAfter(3 * 96000.0 / 13.0));
    const auto onsets = f.voices.noteOnSamples();
    ASSERT_EQ(onsets.size(), 6u);
    for (size_t k = 4; k < onsets.size(); ++k)
        EXPECT_NEAR(static_cast<double>(onsets[k] - onsets[k - 1]), 96000.0 / 13.0, 1.0);
    EXPECT_GT(onsets[3], switchAt);
}

TEST(ArpSeqStepTimingChanges, ATempoChangeMovesSyncedSteps)
{
    ArpSeqFixture f;
    f.set("arpSeqTempoSync", 1.0f);
    f.set("arpSeqTempo", 1.0f / 3.0f); // sixteenths
    f.set("arpOn", 1.0f);
    f.controller->setTempo(60.0f); // 11025 samples per step at 44.1 kHz
    f.press(60);
    f.run(11025 * 2);
    f.controller->setTempo(240.0f); // 2756.25
    f.run(11025);
    const auto onsets = f.voices.noteOnSamples();
    ASSERT_GE(onsets.size(), 5u);
    EXPECT_EQ(onsets[1], 11025);
    EXPECT_EQ(onsets[2], 22050);
    EXPECT_NEAR(static_cast<double>(onsets[4] - onsets[3]), 2756.25, 1.0);
}

// The clock locked to the host: blocks of a fixed size, the host's position given at the
// start of each, the first key pressed at the first sample.
struct HostCase
{
    const char* name;
    double sampleRate;
    int blockSize;
    double startPpq; // negative: pre-roll
    float bpm;
};

const HostCase kHostCases[] = {
    {"barStart44kBlocks512", 44100.0, 512, 0.0, 120.0f},
    {"midStep44kBlocks100", 44100.0, 100, 2.05, 120.0f},
    // 12000 samples per step, 480-sample blocks: every boundary falls on a block start.
    {"preRoll96kBlocks480", 96000.0, 480, -1.3, 120.0f},
    {"preRoll96kBlocks333", 96000.0, 333, -0.01, 120.0f},
    {"oddTempo96kBlocks256", 96000.0, 256, 17.4, 133.0f},
};

class ArpSeqHostSync : public testing::TestWithParam<HostCase>
{};

TEST_P(ArpSeqHostSync, StepsFollowTheSongPosition)
{
    const auto& c = GetParam();
    ArpSeqFixture f;
    f.controller->setSampleRate(static_cast<float>(c.sampleRate));
    f.controller->setTempo(c.bpm);
    f.set("arpSeqTempoSync", 1.0f);
    f.set("arpSeqTempo", 1.0f / 3.0f); // sixteenths: 4 steps per quarter note
    f.set("arpSeqSyncMode", 1.0f);
    f.set("seqOn", 1.0f);

    const double samplesPerQuarter = c.sampleRate * 60.0 / c.bpm;
    const double samplesPerStep = samplesPerQuarter / 4.0;
    const long total = static_cast<long>(10 * samplesPerStep);
    for (long start = 0; start < total; start += c.blockSize)
    {
        f.controller->followHost(c.bpm, 4, 4, c.startPpq + start / samplesPerQuarter, true);
        if (start == 0)
            f.press(60);
        f.run(std::min<long>(c.blockSize, total - start));
        EXPECT_GE(f.controller->stepSequencer->playIndex.load(), 0);
    }

    // The key plays at once; then a step at every sixteenth of the song position, except
    // one that comes within half a step of the key's own.
    const double x0 = 4.0 * c.startPpq;
    std::vector<long> expected{0};
    const double firstBoundary = std::floor(x0) + 1.0;
    const bool lateStart = x0 - std::floor(x0) > 0.5;
    for (double n = firstBoundary + (lateStart ? 1.0 : 0.0);; n += 1.0)
    {
        const long at = firstSampleAtOrAfter((n - x0) * samplesPerStep);
        if (at >= total)
            break;
        expected.push_back(at);
    }
    EXPECT_EQ(f.voices.noteOnSamples(), expected);
}

INSTANTIATE_TEST_SUITE_P(Positions, ArpSeqHostSync, testing::ValuesIn(kHostCases),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(ArpSeqHostSyncTransport, StoppedRunsFreeAndPlayingRelocks)
{
    ArpSeqFixture f;
    f.set("arpSeqTempoSync", 1.0f);
    f.set("arpSeqTempo", 1.0f / 3.0f);
    f.set("arpSeqSyncMode", 1.0f);
    f.set("arpOn", 1.0f);
    const double step = 5512.5; // sixteenths at 120 BPM, 44.1 kHz

    // Stopped: the steps run at the tempo from the key press.
    f.controller->followHost(120.0f, 4, 4, 0.0, false);
    f.press(60);
    f.run(7000);
    EXPECT_EQ(f.voices.noteOnSamples(), (std::vector<long>{0, firstSampleAtOrAfter(step)}));

    // Playing from a quarter of a step before a boundary: the next step comes a quarter
    // step later, not when the free clock would have played it.
    f.voices.clear();
    const long restartAt = f.voices.sample;
    f.controller->followHost(120.0f, 4, 4, 0.75 / 4.0, true);
    f.run(4000);
    EXPECT_EQ(f.voices.noteOnSamples(), (std::vector<long>{restartAt + firstSampleAtOrAfter(0.25 * step)}));
}
} // namespace
