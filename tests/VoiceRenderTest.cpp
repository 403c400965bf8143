// A voice rendered through the engine and measured: pitch, glide, steal fade, velocity,
// onset, output DC, silence and recovery from bad values.
#include "support/EngineRig.h"

#include <cmath>
#include <gtest/gtest.h>

namespace
{
// Peak of |x| over consecutive windows of w samples.
std::vector<double> windowedPeaks(const measure::Signal& x, size_t w)
{
    std::vector<double> peaks;
    for (size_t i = 0; i + w <= x.size(); i += w)
        peaks.push_back(measure::peak(measure::slice(x, i, i + w)));
    return peaks;
}

TEST(VoiceRender, Note69PlaysAt440HzAndFollowsTheTuningTable)
{
    struct Case
    {
        float rate;
        float tableEntry; // pitch in semitones the tuning table gives note 69
        double expectedHz;
    };
    const Case cases[] = {
        {44100.0f, 69.0f, 440.0}, {48000.0f, 69.0f, 440.0},
        {96000.0f, 69.0f, 440.0}, {48000.0f, 69.5f, 440.0 * std::pow(2.0, 0.5 / 12.0)},
        {44100.0f, 57.0f, 220.0},
    };
    for (const auto& c : cases)
    {
        EngineRig rig(c.rate);
        rig.engine.paramListener->tuningTable.set(69, c.tableEntry);
        rig.noteOn(69);
        const auto y = rig.render(rig.samples(0.1) + (1u << 16));
        const double hz = measure::peakFrequency(measure::slice(y, rig.samples(0.1)), c.rate, 1 << 16);
        // 1 cent: fastExp2 and the spectral peak interpolation are both far finer.
        EXPECT_NEAR(measure::cents(hz, c.expectedHz), 0.0, 1.0) << c.rate << " " << c.tableEntry;
    }
}

// Seconds from the second note-on until the pitch has glided half-way (in semitones)
// from note 57 to note 69, by zero-crossing frequency in short windows.
double halfGlideSeconds(float rate, float intensity)
{
    EngineRig rig(rate);
    rig.set("numberOfVoices", 0.0f); // legato glides happen on the mono voice
    rig.set("portamentoMode", 1.0f);
    rig.set("portamentoIntensity", intensity);
    rig.noteOn(57);
    rig.render(rig.samples(0.1));
    rig.noteOn(69); // legato: the key of 57 is still held
    const auto y = rig.render(rig.samples(1.5));
    const size_t window = rig.samples(0.02);
    const size_t hop = rig.samples(0.002);
    const double halfway = 220.0 * std::pow(2.0, 0.5);
    for (size_t start = 0; start + window <= y.size(); start += hop)
        if (measure::zeroCrossingFrequency(measure::slice(y, start, start + window), rate) >= halfway)
            return (static_cast<double>(start) + 0.5 * static_cast<double>(window)) / rate;
    return -1.0;
}

TEST(VoiceRender, GlideTakesThePortamentoTimeAtEveryRate)
{
    // At intensity x the glide moves 10000 ((0.11 - 0.1 x)^6 + 1e-8) semitones per sample at
    // 44.1 kHz, the same speed in time at any rate.
    const float intensity = 0.5f;
    const double perSample = 10000.0 * (std::pow(0.11 - 0.1 * intensity, 6.0) + 1e-8);
    const double expectedHalf = 6.0 / perSample / 44100.0; // half an octave
    for (const float rate : {44100.0f, 96000.0f})
        // 10 ms: the window (20 ms) smears the crossing instant a little.
        EXPECT_NEAR(halfGlideSeconds(rate, intensity), expectedHalf, 0.01) << rate;
}

// Milliseconds from a stealing note-on until the stolen note has faded below 1 % of its
// level (the new note plays at a velocity far below that).
double stealFadeMilliseconds(float rate)
{
    EngineRig rig(rate);
    rig.set("voiceStealingMode", 0.0f);
    rig.set("numberOfVoices", 0.0f); // mono: the new note must take the sounding voice
    rig.set("velocityMode", 1.0f);
    rig.set("velocityScale", 1.0f); // linear
    rig.noteOn(96, 1.0f);
    const auto before = rig.render(rig.samples(0.2));
    const double level = measure::peak(measure::slice(before, before.size() - rig.samples(0.01)));
    rig.noteOn(84, 0.001f);
    const auto after = rig.render(rig.samples(0.05));
    const size_t w = 8;
    const auto peaks = windowedPeaks(after, w);
    for (size_t i = 0; i < peaks.size(); ++i)
        if (peaks[i] < 0.01 * level)
            return 1000.0 * static_cast<double>(i * w) / rate;
    return -1.0;
}

TEST(VoiceRender, StealFadeLastsTheSameTimeAtEveryRate)
{
    // 200 samples at 44.1 kHz: 4.5 ms, of which the linear fade needs 99 % to get below 1 %.
    const double expected = 0.99 * 200.0 / 44.1;
    for (const float rate : {44100.0f, 96000.0f})
        EXPECT_NEAR(stealFadeMilliseconds(rate), expected, 0.3) << rate; // one window
}

TEST(VoiceRender, ReleaseDuringAStealFadeLetsTheFadeFinishAndThenTheNoteSoundsItsAttack)
{
    EngineRig rig;
    rig.set("voiceStealingMode", 0.0f);
    rig.set("numberOfVoices", 0.0f);
    rig.set("ampRelease", 0.5f); // a long release would show a jump back clearly
    rig.noteOn(108);             // a period of about 10 samples, so short windows see whole cycles
    const auto before = rig.render(rig.samples(0.2));
    const double level = measure::peak(measure::slice(before, before.size() - 441));
    rig.noteOn(96); // waits for the 200-sample fade of 108
    rig.render(50);
    rig.noteOff(96);
    const auto after = rig.render(rig.samples(0.3));
    const auto peaks = windowedPeaks(after, 24);
    // The fade runs on and never comes back up: the rest of it lies in the first 150 samples.
    EXPECT_LT(peaks.front(), 0.8 * level);
    for (size_t i = 1; i < 6; ++i)
        EXPECT_LE(peaks[i], peaks[0] * 1.05) << i;
    // Then 96, let go before it began, sounds its attack and its release follows.
    const auto note = measure::slice(after, 200, 200 + 441);
    EXPECT_GT(measure::peak(note), 0.5 * level);
    EXPECT_NEAR(measure::zeroCrossingFrequency(note, rig.rate), 440.0 * std::pow(2.0, (96 - 69) / 12.0), 20.0);
    EXPECT_LT(measure::peak(measure::slice(after, after.size() - 441)), 0.3 * measure::peak(note));
}

TEST(VoiceRender, VelocityCurvesScaleTheLevel)
{
    // Gain = v' t + (1 - t), v' by "velocityScale": 0 (20^v - 1) / 19, 1 v, 2 v^2, 3 sqrt v.
    struct Case
    {
        float scale, t, v;
        double expectedGain;
    };
    const Case cases[] = {
        {0.0f, 1.0f, 0.5f, (std::sqrt(20.0) - 1.0) / 19.0},
        {1.0f, 1.0f, 0.5f, 0.5},
        {2.0f, 1.0f, 0.5f, 0.25},
        {3.0f, 1.0f, 0.25f, 0.5},
        {2.0f, 0.5f, 0.5f, 0.625},
        {2.0f, 0.0f, 0.1f, 1.0},
    };
    for (const float rate : {44100.0f, 96000.0f})
        for (const auto& c : cases)
        {
            auto levelAt = [&](float velocity) {
                EngineRig rig(rate);
                rig.set("velocityScale", c.scale);
                rig.set("velocityMode", c.t);
                rig.noteOn(60, velocity);
                const auto y = rig.render(rig.samples(0.3));
                return measure::rms(measure::slice(y, rig.samples(0.1)));
            };
            EXPECT_NEAR(levelAt(c.v) / levelAt(1.0f), c.expectedGain, 0.01)
                << "scale " << c.scale << " t " << c.t << " v " << c.v << " at " << rate;
        }
}

TEST(VoiceRender, NoteOnAnIdleVoiceIsSilentForEightSamples)
{
    for (const float rate : {44100.0f, 96000.0f})
    {
        EngineRig rig(rate);
        rig.noteOn(60);
        const auto y = rig.render(64);
        // The envelopes restart from 0 at the ninth sample; its level may still be 0 there.
        const auto onset = measure::onsetIndex(y, 0.0f);
        EXPECT_GE(onset, 8u) << rate;
        EXPECT_LE(onset, 9u) << rate;
    }
}

TEST(VoiceRender, SilenceIsExactWithoutVoicesAndAfterTheLastNoteEnds)
{
    EngineRig rig;
    measure::Signal right;
    auto y = rig.render(2000, &right);
    EXPECT_EQ(measure::peak(y), 0.0);
    EXPECT_EQ(measure::peak(right), 0.0);

    rig.noteOn(60);
    rig.render(4000);
    rig.noteOff(60);
    // The finished voice leaves the list at the next purge (every 16384 samples); from then
    // on the output is exactly 0.
    rig.render(2 * 16384);
    y = rig.render(2000, &right);
    EXPECT_EQ(measure::peak(y), 0.0);
    EXPECT_EQ(measure::peak(right), 0.0);
}

TEST(VoiceRender, OutputCarriesNoDc)
{
    // Pulse waves of narrow width carry a large DC component before the output high-pass.
    EngineRig rig;
    rig.set("osc1Waveform", 0.5f); // pulse
    rig.set("osc1Pw", 0.1f);
    for (const int note : {48, 55, 60, 64})
        rig.noteOn(note);
    const auto y = rig.render(rig.samples(3.0));
    EXPECT_LT(std::fabs(measure::dc(measure::slice(y, rig.samples(2.0)))), 1e-3);
    EXPECT_GT(measure::rms(y), 0.01);
}

TEST(VoiceRender, AVoiceWithANonFiniteStateIsSilencedAndPlaysAgain)
{
    struct Case
    {
        const char* what;
        std::function<void(Voice&)> inject;
    };
    const Case cases[] = {
        {"filter state", [](Voice& v) { v.filter.sharedLanes().ladders[0].s2[v.index] = NAN; }},
        {"glide pitch", [](Voice& v) { v.glide.value = INFINITY; }},
        {"amplitude", [](Voice& v) { v.ampEnvelope.value = NAN; }},
    };
    for (const auto& c : cases)
    {
        EngineRig rig;
        rig.noteOn(60);
        rig.render(2000);
        c.inject(rig.voice(0));
        const auto broken = rig.render(2000);
        EXPECT_TRUE(measure::allFinite(broken)) << c.what;
        rig.noteOff(60);
        rig.noteOn(64);
        const auto y = rig.render(rig.samples(0.2));
        EXPECT_TRUE(measure::allFinite(y)) << c.what;
        EXPECT_GT(measure::rms(measure::slice(y, rig.samples(0.1))), 0.01) << c.what;
    }
}

TEST(VoiceRender, HardSyncFollowsOnlyARunningSubOscillator)
{
    // The sub oscillator's wrap flag survives from its last run; once it is switched off the
    // bank must run free instead of being synced on every sample.
    EngineRig rig;
    rig.set("osc1HardSync", 1.0f);
    rig.set("subOscWaveform", 0.0f);
    rig.noteOn(69);
    rig.render(100);
    rig.voice(0).subOscillator.wrapped = true;
    const auto y = rig.render(rig.samples(0.1) + 8192);
    const auto tail = measure::slice(y, rig.samples(0.1));
    EXPECT_GT(measure::rms(tail), 0.05);
    EXPECT_NEAR(measure::cents(measure::peakFrequency(tail, 44100.0, 8192), 440.0), 0.0, 10.0);
}

TEST(VoiceRender, VoiceZeroSoundsAfterASwitchFromPolyToMono)
{
    EngineRig rig;
    rig.set("numberOfVoices", 1.0f);
    rig.set("ampRelease", 0.4f);
    rig.noteOn(48); // voice 0
    rig.noteOn(50); // voice 1
    rig.noteOff(48);
    rig.render(rig.samples(1.0));    // voice 0 has finished, voice 1 is held
    rig.set("numberOfVoices", 0.0f); // mono; releases voice 1, which keeps sounding a while
    rig.noteOn(81);
    const auto y = rig.render(4410);
    EXPECT_GT(measure::amplitudeAt(measure::slice(y, 441), 880.0, 44100.0), 0.02);
}
} // namespace
