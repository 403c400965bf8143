// 4x oversampling for the voice filters: two cascaded halfband stages up and two down,
// each stage a pair of allpass chains (the polyphase form of an elliptic halfband lowpass).
// Left and right channels keep separate states.
#pragma once

#include <array>
#include <cstddef>

// Allpass coefficients of the elliptic halfband design with n coefficients (n = 2 or 4;
// entries from n on are 0), in double precision.
std::array<double, 4> designHalfband(int n);

class HalfbandFilter
{
public:
    HalfbandFilter();

    // One input sample of a channel (0 left, 1 right) becomes four samples at 4x the rate.
    std::array<float, 4> upsample(int channel, float x);

    // Four samples of a channel at 4x the rate become one output sample.
    float downsample(int channel, const std::array<float, 4>& s);

    // Both channels at once, with the same results as the two calls above: left and right
    // and each stage's two paths run as the four lanes of one vector.
    struct Stereo
    {
        std::array<float, 4> left, right;
    };
    Stereo upsample(float left, float right);
    std::array<float, 2> downsample(const Stereo& s);

    // Zeroes every section's history.
    void clear();

    // A stage of first-order allpass sections in z^-2, split into two paths: path 0 runs
    // a_0, a_2, ..., path 1 runs a_1, a_3, ... . Its state is kept in lanes, [left path 0,
    // left path 1, right path 0, right path 1], one set per section along a path; each
    // section keeps its last input and output.
    using Lanes = std::array<float, 4>;
    template <size_t SectionsPerPath> struct Stage
    {
        std::array<Lanes, SectionsPerPath> a{};
        std::array<Lanes, SectionsPerPath> x{};
        std::array<Lanes, SectionsPerPath> y{};

        float runPath(size_t lane, float v)
        {
            for (size_t i = 0; i < SectionsPerPath; ++i)
            {
                const float out = (v - y[i][lane]) * a[i][lane] + x[i][lane];
                x[i][lane] = v;
                y[i][lane] = out;
                v = out;
            }
            return v;
        }

        // Interpolating stage: one input, two outputs (path 0's, then path 1's).
        std::array<float, 2> up(int channel, float v)
        {
            const size_t lane = 2 * static_cast<size_t>(channel);
            return {runPath(lane, v), runPath(lane + 1, v)};
        }

        // Decimating stage: two inputs, one output. Path 0 takes the later sample.
        float down(int channel, float h0, float h1)
        {
            const size_t lane = 2 * static_cast<size_t>(channel);
            return 0.5f * (runPath(lane, h1) + runPath(lane + 1, h0));
        }

        void clear()
        {
            for (auto& lanes : x)
                lanes.fill(0.0f);
            for (auto& lanes : y)
                lanes.fill(0.0f);
        }
    };

private:
    Stage<2> upA;   // 4 coefficients
    Stage<1> upB;   // 2 coefficients
    Stage<2> downA; // 4 coefficients
    Stage<1> downB; // 2 coefficients
};
