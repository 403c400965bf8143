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

    // Four samples per channel at 4x the rate.
    struct Stereo
    {
        std::array<float, 4> left, right;
    };

    // One input sample per channel becomes four at 4x the rate, and four become one output
    // sample again. Left and right and each stage's two paths run as the four lanes of one
    // vector.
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
