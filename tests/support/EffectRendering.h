// Test signals and stereo rendering through one effect engine (any object with
// process(float&, float&)), for the effect tests.
#pragma once

#include "Measure.h"

#include <cmath>
#include <cstddef>

namespace effects
{

struct Stereo
{
    measure::Signal left, right;
};

inline measure::Signal sine(double freq, double amplitude, double sampleRate, size_t n)
{
    measure::Signal x(n);
    for (size_t i = 0; i < n; ++i)
        x[i] = static_cast<float>(amplitude * std::sin(2.0 * M_PI * freq * static_cast<double>(i) / sampleRate));
    return x;
}

inline measure::Signal silence(size_t n)
{
    return measure::Signal(n, 0.0f);
}

inline measure::Signal impulseAt(size_t n, size_t at, float height = 1.0f)
{
    measure::Signal x(n, 0.0f);
    if (at < n)
        x[at] = height;
    return x;
}

// White noise from a fixed seed, uniform in -amplitude..amplitude.
inline measure::Signal noise(size_t n, float amplitude, unsigned seed = 1)
{
    measure::Signal x(n);
    unsigned s = seed;
    for (auto& v : x)
    {
        s = s * 1664525u + 1013904223u;
        v = amplitude * (static_cast<float>(s >> 8) / 8388608.0f - 1.0f);
    }
    return x;
}

template <typename Engine>
Stereo renderStereo(Engine& engine, const measure::Signal& left, const measure::Signal& right)
{
    Stereo out{left, right};
    for (size_t i = 0; i < out.left.size() && i < out.right.size(); ++i)
        engine.process(out.left[i], out.right[i]);
    return out;
}

template <typename Engine> Stereo renderStereo(Engine& engine, const measure::Signal& both)
{
    return renderStereo(engine, both, both);
}

} // namespace effects
