/*
 * Runs the lane-generic step for a single envelope by broadcasting its stage and value into lanes,
 * then reading lane 0 back.
 */
#include "engine/modulation/Adsr.h"

float Adsr::process(float a, float b, float s, float r, float e, float f, float g)
{
    lanes::I<dsp::Vec4> stages = lanes::I<dsp::Vec4>{} + stage;
    dsp::Vec4 values = dsp::splat(value);
    const float out = step<dsp::Vec4>(stages, values, dsp::splat(minimumRate), {a, b, s, r, e, f, g})[0];
    stage = stages[0];
    value = values[0];
    return out;
}
