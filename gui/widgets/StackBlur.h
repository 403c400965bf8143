// The stack blur on one 8-bit channel: a triangle-weighted box blur of rows, then columns,
// in integer arithmetic, whose cost per pixel does not depend on the radius.
#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>

namespace StackBlur
{
// The published multiplier and shift tables: mul[r] / 2^shift[r] approximates
// 1 / (r + 1)^2, the reciprocal of the weight sum at radius r.
std::uint32_t multiplier(int radius);
int shift(int radius);

// The radius the blur uses: 0 and 1 become 2, anything above 254 becomes 254.
int effectiveRadius(int radius);

// Blurs width x height bytes in place; pixelStride bytes between neighbours in a row,
// lineStride bytes between rows.
void blurChannel(std::uint8_t* pixels, int width, int height, int pixelStride, int lineStride, int radius);
} // namespace StackBlur

// Blurs a single-channel image in place, through its own pixel and line strides. Images of
// other formats are left unchanged.
void stackBlurSingleChannel(juce::Image& image, int radius);
