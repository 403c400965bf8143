// The EQ stage: gain at the centre frequency, the flat setting, the switching fade and
// settings beyond the Nyquist limit.
#include "engine/effects/EqEngine.h"
#include "support/EffectRendering.h"
#include "support/ParameterFixture.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>

namespace
{
using effects::renderStereo;

// "eqFreq" value whose centre is the given frequency (the control is quartic).
float eqFreqFor(double hz)
{
    return static_cast<float>(std::pow((hz - 40.0) / 14960.0, 0.25));
}

struct CentreCase
{
    double hz;
    float amount;           // "eqAmount"
    float q;                // "eqQ"
    double expectDb;        // at the centre
    double centreTolerance; // relative; the fast cosine moves low centres up (40 Hz to about 54)
};

// 0 and 1 are the extremes of +-24 dB; the centre gain does not depend on Q.
const CentreCase kCentreCases[] = {
    {40.0, 1.0f, 0.5f, 24.0, 0.45},    {100.0, 1.0f, 0.5f, 24.0, 0.1},     {1000.0, 1.0f, 0.0f, 24.0, 0.01},
    {1000.0, 1.0f, 1.0f, 24.0, 0.01},  {5000.0, 1.0f, 0.5f, 24.0, 0.01},   {12000.0, 1.0f, 0.8f, 24.0, 0.01},
    {15000.0, 1.0f, 0.0f, 24.0, 0.01}, {100.0, 0.0f, 0.5f, -24.0, 0.1},    {1000.0, 0.0f, 0.0f, -24.0, 0.01},
    {5000.0, 0.0f, 1.0f, -24.0, 0.01}, {12000.0, 0.0f, 0.3f, -24.0, 0.01},
};

// |H(f)| in dB of an impulse response.
double responseDb(const measure::Signal& h, double hz, double sampleRate)
{
    return measure::toDb(measure::amplitudeAt(h, hz, sampleRate) * static_cast<double>(h.size()) / 2.0);
}

class EqCentreGain : public testing::TestWithParam<CentreCase>
{};

TEST_P(EqCentreGain, PeakOrNotchReachesTheSettingWithinATenthOfADecibel)
{
    const auto c = GetParam();
    ParameterOnlyProcessor processor;
    EqEngine eq(processor.state());
    eq.prepare(44100.0f);
    processor.setPlain("eqAmount", c.amount);
    processor.setPlain("eqFreq", eqFreqFor(c.hz));
    processor.setPlain("eqQ", c.q);
    processor.setPlain("eqOn", 1.0f);

    // The 1000-sample fade first, then the impulse response.
    renderStereo(eq, effects::silence(1100));
    const auto out = renderStereo(eq, effects::impulseAt(16384, 0));

    // The extreme of the response near the setting, on a fine logarithmic grid.
    const double sign = c.expectDb > 0.0 ? 1.0 : -1.0;
    double bestDb = -1e9 * sign, bestHz = 0.0;
    for (double hz = c.hz / 1.6; hz < std::min(c.hz * 1.6, 21000.0); hz *= 1.001)
    {
        const double db = responseDb(out.left, hz, 44100.0);
        if (db * sign > bestDb * sign)
        {
            bestDb = db;
            bestHz = hz;
        }
    }
    EXPECT_NEAR(bestDb, c.expectDb, 0.1) << c.hz << " Hz, amount " << c.amount;
    EXPECT_NEAR(bestHz / c.hz, 1.0, c.centreTolerance) << "centre at " << bestHz << " Hz";
    EXPECT_EQ(out.left, out.right);
}

INSTANTIATE_TEST_SUITE_P(Cases, EqCentreGain, testing::ValuesIn(kCentreCases),
                         [](const testing::TestParamInfo<CentreCase>& testInfo) {
                             return std::to_string(static_cast<int>(testInfo.param.hz)) + "Hz" +
                                    (testInfo.param.amount > 0.5f ? "Boost" : "Cut") + "_" +
                                    std::to_string(testInfo.index);
                         });

TEST(EqEngine, FlatSettingPassesTheSignalUnchanged)
{
    ParameterOnlyProcessor processor;
    EqEngine eq(processor.state());
    eq.prepare(44100.0f);
    processor.setPlain("eqAmount", 0.5f);
    processor.setPlain("eqFreq", eqFreqFor(1000.0));
    processor.setPlain("eqQ", 0.0f);
    processor.setPlain("eqOn", 1.0f);

    const auto in = effects::noise(44100, 0.5f);
    const auto out = renderStereo(eq, in);
    double worst = 0.0;
    for (size_t i = 0; i < in.size(); ++i)
        worst = std::max(worst, std::fabs(static_cast<double>(out.left[i]) - in[i]));
    // Only the single-precision rounding of the biquad and its flush step remain.
    EXPECT_LT(worst, 1e-5);
    const auto tail = measure::slice(out.left, 2000);
    EXPECT_NEAR(measure::toDb(measure::rms(tail) / measure::rms(measure::slice(in, 2000))), 0.0, 1e-4);
}

TEST(EqEngine, SwitchingOffFadesOutOverAThousandSamplesThenPassesExactly)
{
    ParameterOnlyProcessor processor;
    EqEngine eq(processor.state());
    eq.prepare(44100.0f);
    processor.setPlain("eqAmount", 1.0f);
    processor.setPlain("eqFreq", eqFreqFor(1000.0));
    processor.setPlain("eqOn", 1.0f);

    const auto in = effects::sine(1000.0, 0.1, 44100.0, 4000);
    const auto faded = renderStereo(eq, in);
    // The fade in: half way through the effect is partly there, after it the full boost.
    EXPECT_GT(measure::peak(measure::slice(faded.left, 3000)), 1.2); // +24 dB of 0.1

    processor.setPlain("eqOn", 0.0f);
    const auto out = renderStereo(eq, in);
    EXPECT_GT(std::fabs(out.left[500] - in[500]), 1e-3f) << "still fading at sample 500";
    for (size_t i = 1001; i < in.size(); ++i)
        ASSERT_EQ(out.left[i], in[i]) << "sample " << i;
}

TEST(EqEngine, SwitchedOnAgainDuringTheFadeOutKeepsWorking)
{
    ParameterOnlyProcessor processor;
    EqEngine eq(processor.state());
    eq.prepare(44100.0f);
    processor.setPlain("eqAmount", 1.0f);
    processor.setPlain("eqFreq", eqFreqFor(1000.0));
    processor.setPlain("eqOn", 1.0f);
    const auto in = effects::sine(1000.0, 0.01, 44100.0, 44100);
    renderStereo(eq, in);

    processor.setPlain("eqOn", 0.0f);
    renderStereo(eq, measure::slice(in, 0, 999));
    processor.setPlain("eqOn", 1.0f);
    const auto out = renderStereo(eq, in);
    EXPECT_NEAR(measure::toDb(measure::amplitudeAt(measure::slice(out.left, 4410), 1000.0, 44100.0) / 0.01), 24.0, 0.1);
}

TEST(EqEngine, OffPassesBitExact)
{
    ParameterOnlyProcessor processor;
    EqEngine eq(processor.state());
    eq.prepare(44100.0f);
    processor.setPlain("eqAmount", 1.0f);
    processor.setPlain("eqOn", 0.0f);
    const auto in = effects::noise(10000, 1.0f);
    const auto out = renderStereo(eq, in);
    EXPECT_EQ(out.left, in);
    EXPECT_EQ(out.right, in);
}

class EqHighSettingAtLowRates : public testing::TestWithParam<float>
{};

// 15 kHz lies beyond the Nyquist limit at these rates: the centre is held below it.
TEST_P(EqHighSettingAtLowRates, StaysFiniteAndBounded)
{
    const float rate = GetParam();
    ParameterOnlyProcessor processor;
    EqEngine eq(processor.state());
    eq.prepare(rate);
    processor.setPlain("eqAmount", 1.0f);
    processor.setPlain("eqFreq", 1.0f);
    processor.setPlain("eqQ", 0.0f);
    processor.setPlain("eqOn", 1.0f);

    const auto out = renderStereo(eq, effects::noise(20000, 0.5f));
    EXPECT_TRUE(measure::allFinite(out.left));
    EXPECT_LT(measure::peak(out.left), 0.5 * 16.0 * 4.0); // +24 dB is 16 times, with margin
}

INSTANTIATE_TEST_SUITE_P(Rates, EqHighSettingAtLowRates, testing::Values(8000.0f, 22050.0f, 32000.0f),
                         [](const testing::TestParamInfo<float>& testInfo) {
                             return std::to_string(static_cast<int>(testInfo.param)) + "Hz";
                         });

TEST(EqEngine, ARateOfZeroWorksAs44100)
{
    ParameterOnlyProcessor processor;
    EqEngine eq(processor.state());
    eq.prepare(0.0f);
    processor.setPlain("eqAmount", 1.0f);
    processor.setPlain("eqFreq", eqFreqFor(1000.0));
    processor.setPlain("eqOn", 1.0f);
    const auto out = renderStereo(eq, effects::sine(1000.0, 0.01, 44100.0, 44100));
    EXPECT_NEAR(measure::toDb(measure::amplitudeAt(measure::slice(out.left, 22050), 1000.0, 44100.0) / 0.01), 24.0,
                0.1);
}

} // namespace
