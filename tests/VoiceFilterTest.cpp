// The voice's two ladder filters with their oversampling and routing, rendered and measured.
#include "engine/filters/FilterStage.h"
#include "support/Measure.h"

#include <cmath>
#include <gtest/gtest.h>

namespace
{
constexpr double kPi = 3.14159265358979323846;

// The cutoff target value (0..1 scale, before modulation) that puts the cutoff at hz:
// cutoff = 55 * 2^((180 c - 69) / 12) Hz.
float cutoffFor(double hz)
{
    return static_cast<float>((69.0 + 12.0 * std::log2(hz / 55.0)) / 180.0);
}

FilterSettings openFilters()
{
    FilterSettings s;
    s.cutoff1 = s.cutoff2 = 1.0f;
    return s;
}

// Drives one source through the stage and returns the left filtered output.
struct StageRig
{
    explicit StageRig(double rate) : sampleRate(rate) { stage.setSampleRate(static_cast<float>(rate)); }

    measure::Signal run(const FilterSettings& settings, size_t n, const std::function<float(size_t)>& input,
                        FilterSource source = osc1Source, bool bypassToo = false)
    {
        measure::Signal out(n);
        for (size_t i = 0; i < n; ++i)
        {
            FilterStage::Sources sources{};
            const float x = input(i);
            sources[static_cast<size_t>(source)] = {x, x};
            const auto y = stage.process(settings, 60.0f, 0.0f, 0.0f, sources);
            out[i] = y.filteredLeft + (bypassToo ? y.bypassLeft : 0.0f);
        }
        return out;
    }

    // Steady-state gain (dB) for a sine of amplitude 0.01 at freq; small enough that the
    // input saturation stays within 0.001 dB of unity.
    double gainDb(const FilterSettings& settings, double freq)
    {
        const size_t settle = static_cast<size_t>(sampleRate / 20.0);
        const auto y = run(settings, settle + static_cast<size_t>(sampleRate / 5.0), [&](size_t i) {
            return 0.01f * static_cast<float>(std::sin(2.0 * kPi * freq * static_cast<double>(i) / sampleRate));
        });
        return measure::toDb(measure::amplitudeAt(measure::slice(y, settle), freq, sampleRate) / 0.01);
    }

    double sampleRate;
    FilterStage stage;
};

// Expected gain at the cutoff for each mode, from the ladder's analog prototype: each stage
// is H = 1 / (1 + s), |H(j)| = 1/sqrt2, and the prewarped bilinear transform keeps the
// response at the cutoff exact. Notch: 1 - 2H + 2H^2 = 0 at s = j.
struct ModeCase
{
    int mode;
    const char* name;
    double gainAtCutoffDb; // NAN: a notch, expected deep
};

const double kSqrtHalfDb = 20.0 * std::log10(std::sqrt(0.5));

const ModeCase kModeCases[] = {
    {0, "LP 4P", 4 * kSqrtHalfDb},    // H^4
    {1, "LP 3P", 3 * kSqrtHalfDb},    // -H^3
    {2, "LP 2P", 2 * kSqrtHalfDb},    // H^2
    {3, "LP 1P", 1 * kSqrtHalfDb},    // -H
    {4, "HP 2P", 2 * kSqrtHalfDb},    // (1 - H)^2
    {5, "HP 3P", 3 * kSqrtHalfDb},    // (1 - H)^3
    {6, "BP 4P", 4 * kSqrtHalfDb},    // H^2 (1 - H)^2
    {7, "Notch 2P", NAN},             // 1 - 2H + 2H^2
    {8, "All Pass", 1 * kSqrtHalfDb}, // 1 - 3H + 6H^2 - 4H^3 = (1 - j) / 2 at s = j
};

TEST(VoiceFilter, GainAtTheCutoffFollowsTheLadderPrototypeInEveryMode)
{
    const double rates[] = {44100.0, 96000.0};
    const double cutoffs[] = {200.0, 1000.0, 5000.0, 16000.0};
    for (const double rate : rates)
        for (const double fc : cutoffs)
            for (const auto& c : kModeCases)
            {
                // Filter 1 alone: parallel routing with balance 0.
                auto s = openFilters();
                s.parallel = true;
                s.balance = 0.0f;
                s.switches[0][osc1Source] = true;
                s.mode1 = c.mode;
                s.cutoff1 = cutoffFor(fc);
                StageRig rig(rate);
                const double gain = rig.gainDb(s, fc);
                if (std::isnan(c.gainAtCutoffDb))
                    EXPECT_LT(gain, -30.0) << c.name << " at " << fc << " Hz, " << rate;
                else
                    // 0.3 dB: the tangent's sine polynomial reads about 1.2 % low, which puts
                    // the cutoff that much low (about 0.2 dB at the cutoff of "LP 4P").
                    EXPECT_NEAR(gain, c.gainAtCutoffDb, 0.3) << c.name << " at " << fc << " Hz, " << rate;
            }
}

TEST(VoiceFilter, SecondFilterMeasuresTheSameAsTheFirst)
{
    auto s = openFilters();
    s.parallel = true;
    s.balance = 1.0f;
    s.switches[1][osc1Source] = true;
    s.mode2 = 2;
    s.cutoff2 = cutoffFor(2000.0);
    StageRig rig(48000.0);
    EXPECT_NEAR(rig.gainDb(s, 2000.0), 2 * kSqrtHalfDb, 0.3);
}

TEST(VoiceFilter, LowpassPassesLowFrequenciesAtUnityAndBlocksHighOnes)
{
    auto s = openFilters();
    s.parallel = true;
    s.balance = 0.0f;
    s.switches[0][osc1Source] = true;
    s.cutoff1 = cutoffFor(1000.0);
    StageRig rig(44100.0);
    EXPECT_NEAR(rig.gainDb(s, 50.0), 0.0, 0.1);
    // Two octaves above the cutoff a four-pole lowpass is about 24 dB per octave down.
    EXPECT_LT(rig.gainDb(s, 4000.0), -40.0);
}

TEST(VoiceFilter, FullResonanceSelfOscillatesNearTheCutoff)
{
    const double rates[] = {44100.0, 96000.0};
    const double cutoffs[] = {300.0, 1000.0, 3000.0};
    for (const double rate : rates)
        for (const double fc : cutoffs)
        {
            auto s = openFilters();
            s.parallel = true;
            s.balance = 0.0f;
            s.switches[0][osc1Source] = true;
            s.cutoff1 = cutoffFor(fc);
            s.resonance1 = 1.0f;
            StageRig rig(rate);
            // One small kick, then silence: only a self-oscillating loop keeps sounding.
            const size_t n = static_cast<size_t>(rate);
            const auto y = rig.run(s, n, [](size_t i) { return i == 0 ? 0.1f : 0.0f; });
            const auto tail = measure::slice(y, n / 2);
            EXPECT_GT(measure::rms(tail), 0.02) << fc << " Hz at " << rate;
            EXPECT_TRUE(measure::allFinite(y));
            // The ladder's loop has 180 degrees of phase at its cutoff; the saturation pulls
            // the frequency a little.
            EXPECT_NEAR(measure::cents(measure::peakFrequency(tail, rate, 1 << 14), fc), 0.0, 50.0)
                << fc << " Hz at " << rate;
        }
}

TEST(VoiceFilter, NoResonanceDecaysToSilence)
{
    auto s = openFilters();
    s.switches[0][osc1Source] = true;
    s.cutoff1 = cutoffFor(1000.0);
    s.resonance1 = 0.5f;
    StageRig rig(44100.0);
    const auto y = rig.run(s, 44100, [](size_t i) { return i == 0 ? 1.0f : 0.0f; });
    EXPECT_LT(measure::peak(measure::slice(y, 22050)), 1e-6);
}

TEST(VoiceFilter, SerialRoutingCascadesBothFilters)
{
    // In serial routing the gain is filter 1's gain times filter 2's gain (each measured
    // alone through parallel routing); the balance plays no part.
    struct Case
    {
        int mode1, mode2;
        double cutoff1, cutoff2;
    };
    const Case cases[] = {
        {2, 4, 1500.0, 1500.0}, // LP 2P into HP 2P
        {0, 0, 1500.0, 3000.0}, // LP 4P into LP 4P
        {3, 6, 800.0, 2000.0},  // LP 1P into BP 4P
    };
    const double probe = 1500.0;
    for (const auto& c : cases)
    {
        auto s = openFilters();
        s.switches[0][osc1Source] = true;
        s.mode1 = c.mode1;
        s.mode2 = c.mode2;
        s.cutoff1 = cutoffFor(c.cutoff1);
        s.cutoff2 = cutoffFor(c.cutoff2);
        s.parallel = true;
        s.balance = 0.0f;
        const double alone1 = StageRig(44100.0).gainDb(s, probe);
        s.switches[0][osc1Source] = false;
        s.switches[1][osc1Source] = true;
        s.balance = 1.0f;
        const double alone2 = StageRig(44100.0).gainDb(s, probe);

        s.parallel = false;
        s.switches[0][osc1Source] = true;
        s.switches[1][osc1Source] = false; // the filter-2 switches are unused in serial routing
        s.balance = 0.0f;
        EXPECT_NEAR(StageRig(44100.0).gainDb(s, probe), alone1 + alone2, 0.05) << c.mode1 << " into " << c.mode2;
    }
}

TEST(VoiceFilter, ParallelRoutingMixesByBalanceAndBypassesUnswitchedSources)
{
    // Oscillator 1 (500 Hz) feeds filter 1 only, oscillator 2 (3 kHz) filter 2 only, the
    // noise slot (a 7 kHz tone here) no filter; both filters fully open. Amplitude 0.02 and
    // drive 0.5 keep the input saturation out of the measurement.
    struct Case
    {
        float balance;
        double gain1, gain2;
    };
    const Case cases[] = {{0.0f, 1.0, 0.0}, {0.25f, 1.0, 0.5}, {0.5f, 1.0, 1.0}, {0.75f, 0.5, 1.0}, {1.0f, 0.0, 1.0}};
    const double rate = 44100.0;
    for (const auto& c : cases)
    {
        auto s = openFilters();
        s.parallel = true;
        s.balance = c.balance;
        s.switches[0][osc1Source] = true;
        s.switches[1][osc2Source] = true;
        s.drive = 0.5f;
        FilterStage stage;
        stage.setSampleRate(static_cast<float>(rate));
        measure::Signal filtered, bypass;
        for (size_t i = 0; i < 44100 + 4096; ++i)
        {
            auto tone = [&](double f) {
                return 0.02f * static_cast<float>(std::sin(2.0 * kPi * f * static_cast<double>(i) / rate));
            };
            FilterStage::Sources sources{};
            sources[osc1Source] = {tone(500.0), tone(500.0)};
            sources[osc2Source] = {tone(3000.0), tone(3000.0)};
            sources[noiseFilterSource] = {tone(7000.0), tone(7000.0)};
            const auto y = stage.process(s, 60.0f, 0.0f, 0.0f, sources);
            if (i >= 4096)
            {
                filtered.push_back(y.filteredRight);
                bypass.push_back(y.bypassRight);
            }
        }
        // Drive scales every source; the open lowpass keeps about unity gain at these
        // frequencies (the cutoff is at the sample rate).
        EXPECT_NEAR(measure::amplitudeAt(filtered, 500.0, rate), 0.01 * c.gain1, 2e-4) << c.balance;
        EXPECT_NEAR(measure::amplitudeAt(filtered, 3000.0, rate), 0.01 * c.gain2, 2e-4) << c.balance;
        EXPECT_LT(measure::amplitudeAt(filtered, 7000.0, rate), 1e-6) << c.balance;
        EXPECT_NEAR(measure::amplitudeAt(bypass, 7000.0, rate), 0.01, 1e-6) << c.balance;
        EXPECT_LT(measure::amplitudeAt(bypass, 500.0, rate), 1e-6) << c.balance;
    }
}

TEST(VoiceFilter, SerialRoutingWithNoSwitchBypassesEverything)
{
    auto s = openFilters();
    StageRig rig(44100.0);
    const auto filtered = rig.run(s, 2000, [](size_t i) { return std::sin(0.05f * static_cast<float>(i)); });
    EXPECT_EQ(measure::peak(filtered), 0.0);
    const auto both = rig.run(
        s, 2000, [](size_t i) { return std::sin(0.05f * static_cast<float>(i)); }, osc1Source, true);
    EXPECT_GT(measure::peak(both), 0.99);
}

TEST(VoiceFilter, ClearSilencesARingingFilter)
{
    auto s = openFilters();
    s.switches[0][osc1Source] = true;
    s.cutoff1 = cutoffFor(800.0);
    s.resonance1 = 1.0f;
    StageRig rig(44100.0);
    rig.run(s, 4000, [](size_t i) { return i == 0 ? 0.5f : 0.0f; });
    rig.stage.clear();
    const auto after = rig.run(s, 1000, [](size_t) { return 0.0f; });
    EXPECT_EQ(measure::peak(after), 0.0);
}

TEST(VoiceFilter, CoefficientsStayBoundedForExtremeControls)
{
    // Cutoff modulated far above the top, below the bottom, and resonance driven negative.
    struct Case
    {
        float cutoff, resonance;
    };
    const Case cases[] = {{5.0f, 1.0f}, {-5.0f, 1.0f}, {1.0f, -3.0f}, {1.0f, 7.0f}};
    for (const auto& c : cases)
    {
        auto s = openFilters();
        s.switches[0][osc1Source] = true;
        s.cutoff1 = c.cutoff;
        s.resonance1 = c.resonance;
        StageRig rig(44100.0);
        const auto y = rig.run(s, 20000, [](size_t i) { return 0.5f * std::sin(0.01f * static_cast<float>(i)); });
        EXPECT_TRUE(measure::allFinite(y)) << c.cutoff << " " << c.resonance;
        EXPECT_LT(measure::peak(y), 4.0) << c.cutoff << " " << c.resonance;
        EXPECT_LE(rig.stage.filterCoefficients()[0], 1.01f);
        EXPECT_GE(rig.stage.filterCoefficients()[0], 0.0f);
    }
    EXPECT_EQ(FilterStage::resonanceFeedback(0.0f, -0.5f), 0.0f);
    EXPECT_NEAR(FilterStage::resonanceFeedback(0.0f, 1.0f), 5.5f, 1e-6f);
    EXPECT_NEAR(FilterStage::resonanceFeedback(2.0f, 1.0f), 3.52f, 1e-5f);
}
} // namespace
