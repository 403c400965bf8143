// Four float lanes in one SSE register (GCC/Clang vector extension). Each lane's arithmetic is
// the same IEEE single-precision sequence as a scalar loop's, so results do not depend on the
// vectorisation; without FMA in the target nothing is fused.
#pragma once

#include <array>
#include <cstring>

namespace dsp
{
typedef float Vec4 __attribute__((vector_size(16)));
using Lanes4 = std::array<float, 4>;

inline Vec4 load(const Lanes4& lanes)
{
    Vec4 v;
    std::memcpy(&v, lanes.data(), sizeof v);
    return v;
}

inline void store(Lanes4& lanes, Vec4 v)
{
    std::memcpy(lanes.data(), &v, sizeof v);
}

inline Vec4 splat(float x)
{
    return Vec4{x, x, x, x};
}
} // namespace dsp
