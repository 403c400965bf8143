// The reverb: decay time against size, pre-delay, the line lengths, the clear on switch-on
// and repeatable modulation.
#include "engine/effects/ReverbEngine.h"
#include "engine/effects/ReverbCore.h"
#include "support/EffectRendering.h"
#include "support/ParameterFixture.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
using effects::renderStereo;

// "reverbSize" value for a size S (the control follows 1 - (e^(3 (1 - x)) - 1) / 19).
float sizeControlFor(double size)
{
    return static_cast<float>(1.0 - std::log(19.0 * (1.0 - size) + 1.0) / 2.9957323);
}

struct ReverbFixture
{
    ReverbFixture(float size, float preDelayControl = 0.0f, float sampleRate = 44100.0f) : reverb(processor.state())
    {
        reverb.prepare(sampleRate);
        processor.setPlain("reverbSize", size);
        processor.setPlain("reverbDelay", preDelayControl);
        processor.setPlain("reverbLow", 1.0f);
        processor.setPlain("reverbHigh", 0.0f);
        processor.setPlain("reverbDryWet", 1.0f); // reverb only
        processor.setPlain("reverbOn", 1.0f);
        // The size glides in from 0 after a rebuild.
        renderStereo(reverb, effects::silence(static_cast<size_t>(sampleRate / 2)));
    }

    ParameterOnlyProcessor processor;
    ReverbEngine reverb;
};

// T60 from the slope of the late energy decay: a line fitted to the level in dB of short
// windows, from just after the peak until 40 dB below it or the end.
double decaySeconds(const effects::Stereo& out, double sampleRate)
{
    const size_t window = 1024;
    std::vector<double> levels;
    for (size_t start = 0; start + window <= out.left.size(); start += window)
    {
        double energy = 0.0;
        for (size_t i = start; i < start + window; ++i)
            energy += static_cast<double>(out.left[i]) * out.left[i] + static_cast<double>(out.right[i]) * out.right[i];
        levels.push_back(10.0 * std::log10(energy / window + 1e-30));
    }
    const auto peak = static_cast<size_t>(std::max_element(levels.begin(), levels.end()) - levels.begin());
    const size_t first = peak + 4;
    size_t last = first;
    while (last + 1 < levels.size() && levels[last + 1] > levels[peak] - 40.0)
        ++last;
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    const auto n = static_cast<double>(last - first + 1);
    for (size_t i = first; i <= last; ++i)
    {
        const double t = static_cast<double>(i * window) / sampleRate;
        sx += t;
        sy += levels[i];
        sxx += t * t;
        sxy += t * levels[i];
    }
    const double slope = (n * sxy - sx * sy) / (n * sxx - sx * sx);
    return -60.0 / slope;
}

struct DecayCase
{
    double size;
    double renderSeconds;
};

// The combs set the decay: feedback 0.98 S over a loop of about (M - 2)(0.98 S + 0.007) + 1
// samples (0.007 is the modulation's mean), so T60 = 3 loop / -log10(feedback). M is taken
// as the mean of the eight comb lengths at 44100 Hz.
double expectedT60(double size)
{
    const double combs[] = {1973, 2111, 2297, 2467, 1973, 2129, 2281, 2503};
    double mean = 0.0;
    for (double m : combs)
        mean += m / 8.0;
    const double feedback = 0.98 * size;
    const double loop = (mean - 2.0) * (feedback + 0.007) + 1.0;
    return 3.0 * loop / -std::log10(feedback) / 44100.0;
}

const DecayCase kDecayCases[] = {{0.5, 1.0}, {0.75, 2.0}, {0.9, 4.0}, {1.0, 8.0}};

class ReverbDecay : public testing::TestWithParam<DecayCase>
{};

TEST_P(ReverbDecay, FollowsTheSizeWithinAQuarter)
{
    const auto c = GetParam();
    ReverbFixture f(sizeControlFor(c.size));
    const auto n = static_cast<size_t>(c.renderSeconds * 44100.0);
    const auto out = renderStereo(f.reverb, effects::impulseAt(n, 0));
    EXPECT_TRUE(measure::allFinite(out.left));
    const double measured = decaySeconds(out, 44100.0);
    EXPECT_NEAR(measured / expectedT60(c.size), 1.0, 0.25)
        << "size " << c.size << ": " << measured << " s against " << expectedT60(c.size) << " s";
}

INSTANTIATE_TEST_SUITE_P(Cases, ReverbDecay, testing::ValuesIn(kDecayCases),
                         [](const testing::TestParamInfo<DecayCase>& testInfo) {
                             return "Size" + std::to_string(static_cast<int>(testInfo.param.size * 100.0 + 0.5));
                         });

TEST(ReverbEngine, DecayGrowsWithSize)
{
    double previous = 0.0;
    for (double size : {0.3, 0.5, 0.7, 0.85})
    {
        ReverbFixture f(sizeControlFor(size));
        const auto out = renderStereo(f.reverb, effects::impulseAt(2 * 44100, 0));
        const double t60 = decaySeconds(out, 44100.0);
        EXPECT_GT(t60, previous * 1.2) << "size " << size;
        previous = t60;
    }
}

TEST(ReverbCore, LineLengthsAt44100)
{
    const auto l = ReverbCore::lengthsFor(44100.0f);
    EXPECT_EQ(l.preDelay, 44101);
    const std::array<std::array<int, 4>, 2> combs{{{1973, 2111, 2297, 2467}, {1973, 2129, 2281, 2503}}};
    EXPECT_EQ(l.combs, combs);
    const int left[] = {281, 307, 331, 353}, right[] = {269, 293, 311, 337};
    for (size_t j = 0; j < 4; ++j)
    {
        EXPECT_EQ(l.allpasses[0][j + 1], left[j]);
        EXPECT_EQ(l.allpasses[1][j + 1], right[j]);
    }
}

struct PreDelayCase
{
    float control;  // "reverbDelay"
    double seconds; // the control squared, of one second
};

class ReverbPreDelay : public testing::TestWithParam<PreDelayCase>
{};

// First sample of reverb for an impulse at `at`. The combs' lengths sweep slowly, so the
// onsets are compared for impulses that reach the combs at the same moment.
size_t reverbOnset(float preDelayControl, size_t at)
{
    ReverbFixture f(sizeControlFor(0.3), preDelayControl);
    const auto out = renderStereo(f.reverb, effects::impulseAt(at + static_cast<size_t>(1.2 * 44100), at));
    return measure::onsetIndex(out.left, 1e-4f);
}

TEST_P(ReverbPreDelay, HoldsTheSendBackByTheSquareOfTheControl)
{
    const auto c = GetParam();
    const auto delay = static_cast<size_t>(c.seconds * 44100.0);
    // The same onset as without pre-delay for an impulse that many samples later.
    const auto withPreDelay = static_cast<double>(reverbOnset(c.control, 0));
    const auto withoutPreDelay = static_cast<double>(reverbOnset(0.0f, delay));
    EXPECT_NEAR(withPreDelay, withoutPreDelay, 2.0) << "reverbDelay " << c.control;
    EXPECT_GT(withPreDelay, static_cast<double>(delay));
}

INSTANTIATE_TEST_SUITE_P(Cases, ReverbPreDelay, testing::Values(PreDelayCase{0.5f, 0.25}, PreDelayCase{1.0f, 1.0}),
                         [](const testing::TestParamInfo<PreDelayCase>& testInfo) {
                             return "Control" +
                                    std::to_string(static_cast<int>(testInfo.param.control * 100.0f + 0.5f));
                         });

TEST(ReverbEngine, SwitchedOnAgainItStartsFromSilenceAlsoInThePreDelay)
{
    ReverbFixture f(sizeControlFor(0.9), 1.0f);
    renderStereo(f.reverb, effects::noise(8820, 0.5f));
    renderStereo(f.reverb, effects::silence(8820));
    f.processor.setPlain("reverbOn", 0.0f);
    f.processor.setPlain("reverbOn", 1.0f);
    // The noise would come out of the one-second pre-delay during this second.
    const auto out = renderStereo(f.reverb, effects::silence(44100));
    EXPECT_LT(measure::peak(out.left), 1e-3);
    EXPECT_LT(measure::peak(out.right), 1e-3);
}

TEST(ReverbEngine, TwoInstancesSoundAlike)
{
    ReverbFixture a(sizeControlFor(0.8)), b(sizeControlFor(0.8));
    const auto in = effects::noise(44100, 0.5f);
    EXPECT_EQ(renderStereo(a.reverb, in).left, renderStereo(b.reverb, in).left);
}

} // namespace
