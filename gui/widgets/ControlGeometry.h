// The arithmetic behind the drawing of knobs, faders, combo boxes and lock buttons, as
// plain functions. Angles are radians, 0 straight up, positive clockwise.
#pragma once

#include <algorithm>
#include <cmath>

namespace ControlGeometry
{
inline constexpr float kSweepEnd = 2.355f;     // continuous knobs sweep -kSweepEnd..+kSweepEnd
inline constexpr float kSteppedStart = -1.57f; // five-step knobs rest at -1.57..+1.57
inline constexpr float kInnerRingProportion = 0.88f;

struct KnobAngles
{
    float proportion; // d: the value, or the step index / 5 for a stepped knob
    float start;      // a0: where the sweep and the unipolar arc begin
    float pointer;    // a: where the pointer shows
};

inline KnobAngles knobAngles(float value, bool stepped)
{
    float proportion = value;
    float start = -kSweepEnd;
    if (stepped)
    {
        proportion = static_cast<float>(static_cast<int>(value * 4.0f + 0.5f)) / 5.0f;
        start = kSteppedStart;
    }
    return {proportion, start, (kSweepEnd - start) * proportion + start};
}

struct Arc
{
    float from, to;
};

// The value arc: from the top centre for a bipolar knob, else from the sweep's start.
inline Arc knobValueArc(float value, bool stepped, bool bipolar)
{
    const auto angles = knobAngles(value, stepped);
    if (bipolar)
        return {0.0f, (angles.proportion - 0.5f) * 2.0f * kSweepEnd};
    return {angles.start, angles.pointer};
}

inline float knobRadius(int width, int height, bool showArc)
{
    const auto side = static_cast<float>(width < height ? width : height);
    return side * (showArc ? 0.4f : 0.46f);
}

struct Offset
{
    float x, y;
};

// The point at distance `length` from the centre in the direction `angle`, as an offset in
// screen coordinates (y down).
inline Offset pointOnCircle(float length, float angle)
{
    const float x = length * std::sin(angle);
    const float y = std::sqrt(std::max(0.0f, length * length - x * x));
    const bool upperHalf = angle > -1.57f && angle < 1.57f;
    return {x, upperHalf ? -y : y};
}

// Height of a fader's bar for value v of the range min..max, in a fader h pixels high.
inline float faderBarHeight(double value, double minimum, double maximum, int height)
{
    const double proportion = (value - minimum) / (maximum - minimum);
    return static_cast<float>(proportion * static_cast<double>(height - 4));
}

struct Box
{
    float x, y, w, h;
};

struct LockShape
{
    Box body, shackle;
};

inline LockShape lockShape(int width, int height)
{
    const auto w = static_cast<float>(width);
    const auto h = static_cast<float>(height);
    const float top = h / 2.5f;
    return {{3.0f, top, w - 6.0f, h - top - 6.0f}, {6.0f, 6.0f, w - 12.0f, top}};
}

struct ComboShape
{
    Box text;
    float arrowSide;
};

// The text box and the side of the arrow's square at the right edge.
inline ComboShape comboShape(int width, int height)
{
    const double side = height / 1.5;
    return {{4.0f, 0.0f, static_cast<float>(static_cast<int>(width - side)), static_cast<float>(height)},
            static_cast<float>(side)};
}
} // namespace ControlGeometry
