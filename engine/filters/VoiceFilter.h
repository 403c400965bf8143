// The two four-pole ladder filters of a voice, left and right, computed as four lanes:
// filter 1 left, filter 1 right, filter 2 left, filter 2 right. Each lane is a zero-delay
// feedback ladder with resonance, a soft input saturation and an output mixed from fixed
// weights of its taps (the mode). Runs at 4x the sample rate.
#pragma once

#include <array>
#include <cstddef>

class VoiceFilter
{
public:
    using Lanes = std::array<float, 4>;

    static constexpr int numModes = 9;

    // What the ladder derives from g and k: it changes once per output sample, so the four
    // oversampled steps of a sample share one set.
    struct Coefficients
    {
        Lanes g{}, twoG{}, k{};
        Lanes inputGain{}; // 1 + 0.36363637 k: offsets the passband loss resonance causes
        Lanes G{};         // 1 / (1 + g)
        Lanes a4{};        // (g G)^4
        Lanes s1Weight{};  // a^3 G, a^2 G, a G: the states' shares of the resolved fourth stage
        Lanes s2Weight{};
        Lanes s3Weight{};
        Lanes denominator{}; // 1 + k a^4
    };

    VoiceFilter();

    // Rewrites a filter's tap weights when its mode changed (modes outside 0..8 are clamped).
    void setModes(int mode1, int mode2);

    // Lanes 0 and 1 with (g1, k1), lanes 2 and 3 with (g2, k2). g is the prewarped cutoff
    // coefficient tan(w), k the resonance feedback.
    static Coefficients coefficients(float g1, float g2, float k1, float k2);

    // The four oversampled steps of one output sample: outputs[i] is step i's output.
    void process(const std::array<Lanes, 4>& inputs, const Coefficients& c, std::array<Lanes, 4>& outputs);

    // Zeroes outputs, integrator states and previous inputs (the weights stay).
    void clear();

    Lanes output{};
    Lanes s1{}, s2{}, s3{}, s4{};
    Lanes previousInput{};
    std::array<int, 2> modes{};
    // Tap weights w0..w4 per lane ([tap][lane]), stored positive (the odd taps are
    // subtracted), so all four lanes mix with the same instructions.
    std::array<Lanes, 5> laneWeights{};
};
