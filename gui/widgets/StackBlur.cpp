/*
 * Blurs one 8-bit channel in place with the stack blur. Tables built at compile time turn the
 * division by the weight sum (r + 1)^2 into a multiply and a shift. blurLine slides a ring buffer
 * of 2r + 1 pixels along one line and keeps running sums, and blurChannel runs it over every row
 * and then every column. The public functions clamp the radius to the tables' 0 to 254, and the
 * blur itself uses 2 to 254.
 */
#include "gui/widgets/StackBlur.h"

#include <algorithm>
#include <array>

namespace
{
constexpr int kMaxRadius = 254;

struct Tables
{
    std::array<std::uint32_t, kMaxRadius + 1> mul{};
    std::array<int, kMaxRadius + 1> shr{};
};

// The published tables follow one rule: the largest shift whose rounded-up multiplier
// 2^shift / (r + 1)^2 still fits in 512.
constexpr Tables makeTables()
{
    Tables tables;
    for (int r = 0; r <= kMaxRadius; ++r)
    {
        const std::uint64_t weightSum = static_cast<std::uint64_t>(r + 1) * static_cast<std::uint64_t>(r + 1);
        int s = 0;
        // Example: for r = 1 the weight sum is 4. At s = 10, ceil(2048 / 4) = 512 passes; at s =
        // 11 the value is 1024 and the loop stops. So shr is 11 and mul is 512.
        while ((((std::uint64_t{1} << (s + 1)) + weightSum - 1) / weightSum) <= 512)
            ++s;
        tables.shr[static_cast<size_t>(r)] = s;
        tables.mul[static_cast<size_t>(r)] =
            static_cast<std::uint32_t>(((std::uint64_t{1} << s) + weightSum - 1) / weightSum);
    }
    return tables;
}

constexpr Tables kTables = makeTables();
static_assert(kTables.mul[1] == 512 && kTables.shr[1] == 11);
static_assert(kTables.mul[2] == 456 && kTables.shr[2] == 12);
static_assert(kTables.mul[22] == 496 && kTables.shr[22] == 18);
static_assert(kTables.mul[254] == 259 && kTables.shr[254] == 24);

// One line of `length` pixels `step` bytes apart, blurred in place. `stack` holds 2r + 1
// entries. Reads run ahead of writes, so the line needs no copy.
void blurLine(std::uint8_t* line, int length, int step, int r, std::uint8_t* stack)
{
    const int div = 2 * r + 1;
    const std::uint32_t mul = kTables.mul[static_cast<size_t>(r)];
    const int shr = kTables.shr[static_cast<size_t>(r)];
    const int last = length - 1;

    std::uint32_t sum = 0, sumIn = 0, sumOut = 0;
    const std::uint32_t first = line[0];
    // The left half and the centre repeat the first pixel with weights 1 to r + 1, so the edge is
    // extended rather than faded. sumOut holds that half's plain total.
    for (int i = 0; i <= r; ++i)
    {
        stack[i] = static_cast<std::uint8_t>(first);
        sum += first * static_cast<std::uint32_t>(i + 1);
        sumOut += first;
    }
    // The right half takes the next r pixels with weights r down to 1. A line shorter than r + 1
    // repeats its last pixel instead.
    for (int i = 1; i <= r; ++i)
    {
        const std::uint32_t p = line[std::min(i, last) * step];
        stack[i + r] = static_cast<std::uint8_t>(p);
        sum += p * static_cast<std::uint32_t>(r + 1 - i);
        sumIn += p;
    }

    int stackPointer = r;
    int readIndex = std::min(r, last);
    for (int x = 0; x < length; ++x)
    {
        // Unsigned: a white line at radius 254 reaches 4,294,576,125 here.
        line[x * step] = static_cast<std::uint8_t>((sum * mul) >> shr);
        // Moving the window by one pixel lowers every left-side weight by one. Then the oldest
        // entry, r slots before the centre, leaves the ring.
        sum -= sumOut;

        int stackStart = stackPointer + div - r;
        if (stackStart >= div)
            stackStart -= div;
        sumOut -= stack[stackStart];

        // readIndex stops at the last pixel, so the right edge also repeats its pixel.
        if (readIndex < last)
            ++readIndex;
        const std::uint32_t incoming = line[readIndex * step];
        stack[stackStart] = static_cast<std::uint8_t>(incoming);
        sumIn += incoming;
        sum += sumIn;

        // The new centre moves from the incoming sum to the outgoing one.
        if (++stackPointer >= div)
            stackPointer = 0;
        const std::uint32_t centre = stack[stackPointer];
        sumOut += centre;
        sumIn -= centre;
    }
}
} // namespace

namespace StackBlur
{
std::uint32_t multiplier(int radius)
{
    return kTables.mul[static_cast<size_t>(std::clamp(radius, 0, kMaxRadius))];
}

int shift(int radius)
{
    return kTables.shr[static_cast<size_t>(std::clamp(radius, 0, kMaxRadius))];
}

int effectiveRadius(int radius)
{
    return std::clamp(radius, 2, kMaxRadius);
}

void blurChannel(std::uint8_t* pixels, int width, int height, int pixelStride, int lineStride, int radius)
{
    if (pixels == nullptr || width <= 0 || height <= 0)
        return;

    const int r = effectiveRadius(radius);
    std::array<std::uint8_t, 2 * kMaxRadius + 1> stack{};
    for (int y = 0; y < height; ++y)
        blurLine(pixels + y * lineStride, width, pixelStride, r, stack.data());
    // Columns run over the rows already blurred, so each pixel gets the triangle weights in both
    // directions.
    for (int x = 0; x < width; ++x)
        blurLine(pixels + x * pixelStride, height, lineStride, r, stack.data());
}
} // namespace StackBlur

void stackBlurSingleChannel(juce::Image& image, int radius)
{
    if (!image.isValid() || image.getFormat() != juce::Image::SingleChannel)
        return;

    juce::Image::BitmapData data(image, juce::Image::BitmapData::readWrite);
    StackBlur::blurChannel(data.data, data.width, data.height, data.pixelStride, data.lineStride, radius);
}
