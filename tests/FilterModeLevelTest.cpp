// The level of every filter mode below, at and above its cutoff, with and without resonance,
// rendered through the filter stage and compared with the ladder's analog prototype. A mode
// whose passband sits at the wrong level (a weight of the wrong size, a lost resonance
// compensation) shows here as a level jump when a sound switches modes.
#include "engine/filters/FilterStage.h"
#include "support/Measure.h"

#include <complex>
#include <gtest/gtest.h>

namespace
{
constexpr double kPi = 3.14159265358979323846;
using Complex = std::complex<double>;

// Each mode's output as a polynomial in one ladder stage's response H = 1 / (1 + s).
struct ModeCase
{
    int mode;
    const char* name;
    Complex (*response)(Complex h);
};

const ModeCase kModes[] = {
    {0, "LP 4P", [](Complex h) { return h * h * h * h; }},
    {1, "LP 3P", [](Complex h) { return -h * h * h; }},
    {2, "LP 2P", [](Complex h) { return h * h; }},
    {3, "LP 1P", [](Complex h) { return -h; }},
    {4, "HP 2P", [](Complex h) { return (1.0 - h) * (1.0 - h); }},
    {5, "HP 3P", [](Complex h) { return (1.0 - h) * (1.0 - h) * (1.0 - h); }},
    {6, "BP 4P", [](Complex h) { return h * h * (1.0 - h) * (1.0 - h); }},
    {7, "Notch 2P", [](Complex h) { return 1.0 - 2.0 * h + 2.0 * h * h; }},
    {8, "All Pass", [](Complex h) { return 1.0 - 3.0 * h + 6.0 * h * h - 4.0 * h * h * h; }},
};

// The prototype's gain at freq. The input is raised by 1 + 0.36363637 k before the loop and
// the fourth stage is fed back with k; a small signal sees the input saturation at its fixed
// operating point t = -0.05 k (the feedback's offset), a constant factor inside the loop. The
// bilinear transform at the 4x rate maps freq to tan(pi f / 4 fs) against the stage's cutoff
// coefficient g (its tangent approximation reads about 1.2 % low, which matters on a resonant
// peak).
double prototypeGainDb(const ModeCase& m, double freq, double g, double rate, double k)
{
    const double t = -0.05 * k;
    const double saturation = (t * t + 50.0) / (15.0 * t * t + 50.0);
    const double omega = std::tan(kPi * freq / (4.0 * rate)) / g;
    const Complex h = 1.0 / Complex(1.0, omega);
    const Complex loop = 1.0 + saturation * k * h * h * h * h;
    return measure::toDb(std::abs((1.0 + 0.36363637 * k) * saturation * m.response(h) / loop));
}

struct Rendered
{
    double gainDb;
    double g; // the cutoff coefficient the stage used
};

// Filter 1 alone (parallel routing, balance 0) fed a sine of amplitude 0.001: small enough
// that the saturation stays at its operating point.
Rendered render(const ModeCase& m, double freq, double cutoff, double rate, float resonance)
{
    FilterSettings s;
    s.parallel = true;
    s.balance = 0.0f;
    s.switches[0][osc1Source] = true;
    s.mode1 = m.mode;
    s.cutoff1 = static_cast<float>((69.0 + 12.0 * std::log2(cutoff / 55.0)) / 180.0);
    s.resonance1 = resonance;
    FilterStage stage;
    stage.setSampleRate(static_cast<float>(rate));

    const size_t settle = static_cast<size_t>(rate / 10.0), length = static_cast<size_t>(rate / 5.0);
    measure::Signal out;
    for (size_t i = 0; i < settle + length; ++i)
    {
        const float x = 0.001f * static_cast<float>(std::sin(2.0 * kPi * freq * static_cast<double>(i) / rate));
        FilterStage::Sources sources{};
        sources[osc1Source] = {x, x};
        const float y = stage.process(s, 60.0f, 0.0f, 0.0f, sources).filteredLeft;
        if (i >= settle)
            out.push_back(y);
    }
    return {measure::toDb(measure::amplitudeAt(out, freq, rate) / 0.001), stage.filterCoefficients()[0]};
}

double renderedGainDb(const ModeCase& m, double freq, double cutoff, double rate, float resonance)
{
    return render(m, freq, cutoff, rate, resonance).gainDb;
}

TEST(FilterModeLevel, EveryModeFollowsTheLadderPrototypeAroundItsCutoff)
{
    const double rate = 44100.0, cutoff = 1000.0;
    const double probes[] = {cutoff / 8.0, cutoff, cutoff * 8.0};
    // Up to 0.6: above about 0.75 the loop gain passes 4 and the ladder sings on its own.
    const float resonances[] = {0.0f, 0.3f, 0.6f};
    for (const float resonance : resonances)
    {
        const double k = FilterStage::resonanceFeedback(static_cast<float>(2.0 * cutoff / rate), resonance);
        for (const auto& m : kModes)
            for (const double freq : probes)
            {
                const auto rendered = render(m, freq, cutoff, rate, resonance);
                const double expected = prototypeGainDb(m, freq, rendered.g, rate, k);
                if (expected < -40.0)
                    continue; // stopband: the level there is the slope's business, tested elsewhere
                // 0.1 dB: the halfband filters' passband ripple and the measurement.
                EXPECT_NEAR(rendered.gainDb, expected, 0.1)
                    << m.name << ", resonance " << resonance << ", " << freq << " Hz";
            }
    }
}

// Without resonance every lowpass passes its passband at unity and every highpass its own; with
// resonance the lowpass passband sinks by 1 + k and the highpass one rises with the input
// compensation, which sets the level step between the two families that a sound hears.
TEST(FilterModeLevel, PassbandsMeetAtUnityWithoutResonanceAndPartWithIt)
{
    const double rate = 44100.0, cutoff = 1000.0, low = 60.0, high = 16000.0;
    struct Case
    {
        float resonance;
        double lowpassDb, highpassDb, tolerance;
    };
    // With k = 5.5 r (1 - 0.18 fn): r = 0.3 gives k = 1.64, lowpass about -4.3 dB and
    // highpass about +4.0 dB (both after the saturation's operating point).
    const Case cases[] = {{0.0f, 0.0, 0.0, 0.1}, {0.3f, -4.3, 4.0, 0.3}};
    for (const auto& c : cases)
    {
        EXPECT_NEAR(renderedGainDb(kModes[2], low, cutoff, rate, c.resonance), c.lowpassDb, c.tolerance)
            << "LP 2P, resonance " << c.resonance;
        EXPECT_NEAR(renderedGainDb(kModes[0], low, cutoff, rate, c.resonance), c.lowpassDb, c.tolerance)
            << "LP 4P, resonance " << c.resonance;
        EXPECT_NEAR(renderedGainDb(kModes[4], high, cutoff, rate, c.resonance), c.highpassDb, c.tolerance)
            << "HP 2P, resonance " << c.resonance;
        EXPECT_NEAR(renderedGainDb(kModes[5], high, cutoff, rate, c.resonance), c.highpassDb, c.tolerance)
            << "HP 3P, resonance " << c.resonance;
    }
}
} // namespace
