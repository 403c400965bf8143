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

    // Zeroes every section's history.
    void clear();

private:
    // A chain of first-order allpass sections in z^-2, split into two paths: path 0 runs
    // a_0, a_2, ..., path 1 runs a_1, a_3, ... . Each section keeps its last input and output.
    template <size_t N> struct Section
    {
        std::array<float, N> a{};
        std::array<float, N> x{};
        std::array<float, N> y{};

        float runPath(size_t path, float v)
        {
            for (size_t i = path; i < N; i += 2)
            {
                const float out = (v - y[i]) * a[i] + x[i];
                x[i] = v;
                y[i] = out;
                v = out;
            }
            return v;
        }

        // Interpolating stage: one input, two outputs (path 0's, then path 1's).
        std::array<float, 2> up(float v) { return {runPath(0, v), runPath(1, v)}; }

        // Decimating stage: two inputs, one output. Path 0 takes the later sample.
        float down(float h0, float h1) { return 0.5f * (runPath(0, h1) + runPath(1, h0)); }

        void clear()
        {
            x.fill(0.0f);
            y.fill(0.0f);
        }
    };

    struct Channel
    {
        Section<4> upA;
        Section<2> upB;
        Section<4> downA;
        Section<2> downB;
    };

    std::array<Channel, 2> channels;
};
