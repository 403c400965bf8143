// One route of the modulation matrix: a source scaled by an amount (and optionally by a
// second source) added to a target.
#pragma once

#include <cmath>
#include <cstdint>

struct MatrixConnection
{
    int32_t source = 0;
    int32_t target = 0;
    int32_t amountsource = 13; // "+1": a plain amount
    float depth = 0.0f;        // what the evaluation multiplies by
    float modIntensity = 0.5f; // the amount knob 0..1; 0.5 is no modulation; a preset may hold any value
    bool snap = false;         // kept for the editor and presets; the evaluation ignores it

    // Depths stay within this, a hundred times the knob's full reach: a stored amount far
    // beyond the knob's range would otherwise give the evaluation products beyond float range.
    static constexpr float maxDepth = 100.0f;

    // The knob's response is the signed square of its distance from the centre, so small
    // amounts can be set finely: 0.5 gives 0, 1 gives 1, 0 gives -1, 0.75 gives 0.25. A
    // stored amount beyond the knob's range follows the same curve (1.5 gives 4) up to
    // maxDepth; not a number gives not a number.
    static float depthForIntensity(float knob)
    {
        const float m = (knob - 0.5f) * 2.0f;
        const float depth = m * std::fabs(m);
        return depth > maxDepth ? maxDepth : (depth < -maxDepth ? -maxDepth : depth);
    }

    // The inverse of depthForIntensity: 0.5 for depth 0.
    static float intensityForDepth(float d)
    {
        if (d == 0.0f)
            return 0.5f;
        return 0.5f + 0.5f * std::copysign(std::sqrt(std::fabs(d)), d);
    }

    bool operator==(const MatrixConnection& other) const
    {
        return source == other.source && target == other.target && amountsource == other.amountsource &&
               depth == other.depth && modIntensity == other.modIntensity && snap == other.snap;
    }
    bool operator!=(const MatrixConnection& other) const { return !(*this == other); }
};
