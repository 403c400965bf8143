#include "engine/oscillators/BlepTables.h"

#include <cmath>

BlepTables::BlepTables() : blep(length), blep2(length), blep3(length)
{
    constexpr int last = length - 1; // 2048
    constexpr int centre = last / 2;
    constexpr double pi = 3.141592653589793;
    // The window's constant is the single-precision 0.42 widened to double.
    const double a0 = static_cast<double>(0.42f);

    // Windowed sinc, integrated and normalised into a step.
    std::vector<double> step(length);
    double sum = 0.0;
    for (int i = 0; i < length; ++i)
    {
        const double x = static_cast<double>(i) / last * 16.0 - 8.0;
        const double sinc = x == 0.0 ? 1.0 : std::sin(pi * x) / (pi * x);
        const double window = a0 - 0.5 * std::cos(2.0 * pi * i / last) + 0.08 * std::cos(4.0 * pi * i / last);
        sum += sinc * window;
        step[static_cast<size_t>(i)] = sum;
    }
    for (auto& v : step)
        v /= sum;

    // The ramp: the step integrated (one point per table index, scaled by 64), mirrored.
    std::vector<double> ramp(length, 0.0);
    double running = 0.0;
    for (int i = 1; i <= centre; ++i)
    {
        running += step[static_cast<size_t>(i - 1)];
        ramp[static_cast<size_t>(i)] = running / 64.0;
    }
    for (int m = 1; m <= centre; ++m)
        ramp[static_cast<size_t>(centre + m)] = ramp[static_cast<size_t>(centre - m)];
    ramp[0] = ramp[static_cast<size_t>(last)] = 0.0;

    // The curve: the ramp integrated without scaling, mirrored with a sign change.
    std::vector<double> curve(length, 0.0);
    running = 0.0;
    for (int i = 1; i <= centre; ++i)
    {
        running += ramp[static_cast<size_t>(i - 1)];
        curve[static_cast<size_t>(i)] = running;
    }
    for (int m = 1; m <= centre; ++m)
        curve[static_cast<size_t>(centre + m)] = -curve[static_cast<size_t>(centre + 1 - m)];
    curve[0] = curve[static_cast<size_t>(last)] = 0.0;

    for (size_t i = 0; i < static_cast<size_t>(length); ++i)
    {
        blep[i] = static_cast<float>(step[i]);
        blep2[i] = static_cast<float>(ramp[i]);
        blep3[i] = static_cast<float>(curve[i]);
    }
}
