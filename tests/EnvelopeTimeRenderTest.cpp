// Envelope times as a listener hears them: a note rendered through the whole engine at two
// sample rates, its level read off the output, against the times the envelope's rate law
// promises. Catches rates computed for the wrong sample rate and a minimum rate left at the
// construction rate.
#include "support/EngineRig.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <numeric>

namespace
{
// A sine at note 105 (about 3.5 kHz).
constexpr int kNote = 105;

// The output's level at every sample, up to a constant factor: for a sine of any frequency
// x[n]^2 - x[n-1] x[n+1] = A^2 sin^2(w), exact at a constant amplitude and smooth while it
// changes slowly, free of the ripple a window's peak shows.
std::vector<double> levelOf(const measure::Signal& x)
{
    std::vector<double> level(x.size(), 0.0);
    for (size_t i = 1; i + 1 < x.size(); ++i)
    {
        const double a = x[i], before = x[i - 1], after = x[i + 1];
        level[i] = std::sqrt(std::max(0.0, a * a - before * after));
    }
    return level;
}

// Seconds from the first sound to where level first reaches (rising) or falls to (falling)
// fraction of reference.
double secondsTo(const std::vector<double>& level, double reference, double fraction, bool rising, float rate)
{
    size_t start = 0;
    while (start < level.size() && level[start] < 1e-4 * reference)
        ++start;
    // A falling level is searched from its top on.
    size_t i = rising ? start : static_cast<size_t>(std::max_element(level.begin(), level.end()) - level.begin());
    while (i < level.size() && (rising ? level[i] < fraction * reference : level[i] > fraction * reference))
        ++i;
    return static_cast<double>(i - start) / rate;
}

struct Case
{
    const char* what;
    float attack, decay, sustain; // parameter values
    double fraction;              // level measured, relative to the envelope's top
    double expectedSeconds;
    double toleranceSeconds;
};

// The rate law: a time parameter v gives K = 44100 (0.002 (1 - v)^4 + 0.3 (1 - v)^42) per
// second, on top of a minimum rate of 1/6 per second.
//   attack 0.7: K = 0.7144; dv/dt = (2.12 - 2v)/6 + (1.01 - v) K reaches L after
//               ln(a / (a - L b)) / b, a = 2.12/6 + 1.01 K, b = 1/3 + K: 0.638 s to 0.5 and
//               2.006 s to 0.9 (the top, 3.53 s, is too flat an approach to time by level).
//   decay 0.2:  K = 37.25; d = v - s falls as dd/dt = -((0.12 + d)/6 + (0.05 + d) K): from 0.75
//               to 0.75/e (level 0.526 over a sustain of 0.25) in 23.98 ms, plus the 0.3 ms
//               the fastest attack takes to reach the top.
const Case kCases[] = {
    // 3 %: a slow attack adds steps of a few 1e-5 to a single-precision level, whose rounding
    // runs ahead of the exact curve by up to about 2 % (more at higher rates, with smaller steps).
    {"attack 0.7 to half", 0.7f, 0.0f, 1.0f, 0.5, 0.638, 0.019},
    {"attack 0.7 to 90 %", 0.7f, 0.0f, 1.0f, 0.9, 2.006, 0.06},
    {"decay 0.2 by 1/e", 0.0f, 0.2f, 0.5f, 0.25 + 0.75 / std::exp(1.0), 0.0243, 0.0004},
};

TEST(EnvelopeTimeRender, AmpEnvelopeTimesFollowTheRateLawAtEverySampleRate)
{
    for (const float rate : {44100.0f, 96000.0f})
        for (const auto& c : kCases)
        {
            EngineRig rig(rate);
            rig.set("osc1Waveform", 1.0f); // sine
            rig.set("ampAttack", c.attack);
            rig.set("ampDecay", c.decay);
            rig.set("ampSustain", c.sustain);
            rig.render(rig.samples(0.5)); // the volume and cutoff smoothers settle first
            rig.noteOn(kNote);
            const bool rising = c.attack > 0.0f;
            const auto level = levelOf(rig.render(rig.samples(rising ? 4.0 : 0.3)));
            // The envelope's top, from the level held at the end (the sustain setting squared).
            const auto tail = static_cast<std::ptrdiff_t>(rig.samples(0.05));
            const double held =
                std::accumulate(level.end() - tail - 1, level.end() - 1, 0.0) / static_cast<double>(tail);
            const double full = held / (static_cast<double>(c.sustain) * c.sustain);
            EXPECT_NEAR(secondsTo(level, full, c.fraction, rising, rate), c.expectedSeconds, c.toleranceSeconds)
                << c.what << " at " << rate << " Hz";
        }
}
} // namespace
