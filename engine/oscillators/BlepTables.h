// Band-limited correction tables shared by every oscillator core: a unit step, a corner
// (ramp) correction and a curvature correction, each 16 samples wide at 128 points per sample.
#pragma once

#include <cstdint>
#include <vector>

class BlepTables
{
public:
    BlepTables();

    static constexpr int32_t oversampling = 128;
    static constexpr int32_t zeroCrossings = 8;
    static constexpr int32_t length = 2 * zeroCrossings * oversampling + 1; // centre at index 1024

    std::vector<float> blep;  // rises from 0 to exactly 1
    std::vector<float> blep2; // symmetric
    std::vector<float> blep3; // antisymmetric
};
