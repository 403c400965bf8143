// The single-channel stack blur, bit for bit against a direct per-pixel evaluation of the
// same integer formula, over radii, odd sizes and the image's own line stride.
#include "gui/widgets/StackBlur.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

namespace
{
using Pixels = std::vector<std::uint8_t>; // width * height, rows packed

// Each output is the triangle-weighted sum over -r..r (weight r + 1 - |k|), edges repeating
// their outermost pixel, times mul >> shift in unsigned 32 bits. Rows first, then columns
// of the row result.
Pixels naiveBlur(const Pixels& in, int width, int height, int radius)
{
    // Uses the same clamp as effectiveRadius: 0 and 1 become 2, and 300 becomes 254.
    const int r = std::clamp(radius, 2, 254);
    // The multiplier and shift come from the blur's own table, so this comparison checks the
    // summing and the edge handling; the table is checked in a separate test.
    const std::uint32_t mul = StackBlur::multiplier(r);
    const int shr = StackBlur::shift(r);

    auto pass = [&](const Pixels& src, bool rows) {
        Pixels out(src.size());
        const int lines = rows ? height : width;
        const int length = rows ? width : height;
        for (int line = 0; line < lines; ++line)
            for (int i = 0; i < length; ++i)
            {
                std::uint32_t sum = 0;
                for (int k = -r; k <= r; ++k)
                {
                    // Clamping the index repeats the edge pixel: in a line of length 1 every k
                    // reads j = 0, so the sum is p × (r + 1)².
                    const int j = std::clamp(i + k, 0, length - 1);
                    const auto p =
                        rows ? src[static_cast<size_t>(line * width + j)] : src[static_cast<size_t>(j * width + line)];
                    // The weights add up to (r + 1)²: for r = 2 they are 1, 2, 3, 2, 1, which sum
                    // to 9.
                    sum += p * static_cast<std::uint32_t>(r + 1 - std::abs(k));
                }
                const auto index = rows ? line * width + i : i * width + line;
                // At the largest radius the worst case still fits in 32 bits: 255 × 255² =
                // 16,581,375, and times 259 that is 4,294,576,125, just under 2^32.
                out[static_cast<size_t>(index)] = static_cast<std::uint8_t>((sum * mul) >> shr);
            }
        return out;
    };
    // Rows are blurred first, and the column pass reads the row pass's output, not the input.
    return pass(pass(in, true), false);
}

struct Picture
{
    const char* name;
    int width, height;
    enum Fill
    {
        white,
        random,
        dot
    } fill;
};

// Widths and heights of 1 and odd sizes exercise the edges, and a single dot exercises the spread
// of one pixel.
const Picture kPictures[] = {
    {"1x1", 1, 1, Picture::random},     {"1x7", 1, 7, Picture::random},    {"7x1", 7, 1, Picture::random},
    {"13x9", 13, 9, Picture::random},   {"13x9 dot", 13, 9, Picture::dot}, {"40x33 white", 40, 33, Picture::white},
    {"61x47", 61, 47, Picture::random},
};
// 0, 1 and 300 lie outside the clamp and must behave as 2, 2 and 254.
const int kRadii[] = {0, 1, 2, 3, 16, 254, 300};

Pixels makePixels(const Picture& picture)
{
    Pixels pixels(static_cast<size_t>(picture.width * picture.height), 0);
    // Seeded from the size so that each picture is the same on every run: 13x9 gives 13 × 131 + 9
    // = 1712.
    std::mt19937 random(static_cast<unsigned>(picture.width * 131 + picture.height));
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = picture.fill == Picture::white    ? 255
                    : picture.fill == Picture::random ? static_cast<std::uint8_t>(random() & 0xff)
                                                      : 0;
    // size / 2 is the centre pixel: for 13x9 it is 58, which is row 4, column 6.
    if (picture.fill == Picture::dot)
        pixels[pixels.size() / 2] = 255;
    return pixels;
}

// Through a real single-channel image, so its padded line stride is used.
Pixels blurThroughImage(const Pixels& in, int width, int height, int radius)
{
    // BitmapData's pixel pointers follow the image's line stride, which may be wider than the
    // image.
    juce::Image image(juce::Image::SingleChannel, width, height, true);
    {
        // Write access ends with this scope, before the blur runs.
        juce::Image::BitmapData data(image, juce::Image::BitmapData::writeOnly);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                *data.getPixelPointer(x, y) = in[static_cast<size_t>(y * width + x)];
    }
    stackBlurSingleChannel(image, radius);

    Pixels out(in.size());
    juce::Image::BitmapData data(image, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            out[static_cast<size_t>(y * width + x)] = *data.getPixelPointer(x, y);
    return out;
}
} // namespace

TEST(StackBlur, MatchesTheDirectFormulaForEveryRadiusAndSize)
{
    for (const auto& picture : kPictures)
        for (int radius : kRadii)
        {
            SCOPED_TRACE(std::string(picture.name) + " radius " + std::to_string(radius));
            const auto in = makePixels(picture);
            const auto expected = naiveBlur(in, picture.width, picture.height, radius);
            EXPECT_EQ(blurThroughImage(in, picture.width, picture.height, radius), expected);
        }
}

// A uniform 255 must come back as 255. For r = 2 the sum is 255 × 9 = 2295, and (2295 × 456) >> 12
// is 1,046,520 / 4096 ≈ 255.5, which truncates to 255.
TEST(StackBlur, WhiteStaysWhiteAtEveryRadiusIncludingTheEdges)
{
    for (int radius = 0; radius <= 300; ++radius)
    {
        SCOPED_TRACE(radius);
        const Pixels white(static_cast<size_t>(9 * 5), 255);
        EXPECT_EQ(blurThroughImage(white, 9, 5, radius), white);
    }
}

TEST(StackBlur, RadiusIsLimitedToTwoTo254)
{
    // Radius 1 is raised to 2, as radius 0 is.
    EXPECT_EQ(StackBlur::effectiveRadius(0), 2);
    EXPECT_EQ(StackBlur::effectiveRadius(1), 2);
    EXPECT_EQ(StackBlur::effectiveRadius(16), 16);
    EXPECT_EQ(StackBlur::effectiveRadius(1000), 254);

    const auto in = makePixels({"13x9", 13, 9, Picture::random});
    EXPECT_EQ(blurThroughImage(in, 13, 9, 0), blurThroughImage(in, 13, 9, 2));
    EXPECT_EQ(blurThroughImage(in, 13, 9, 300), blurThroughImage(in, 13, 9, 254));
}

TEST(StackBlur, PublishedTableEntries)
{
    struct Entry
    {
        int radius;
        std::uint32_t mul;
        int shift;
    };
    // Each pair approximates division by (r + 1)². For r = 2, 456 / 4096 ≈ 1 / 8.98 against 9; for
    // r = 16, 454 / 2^17 ≈ 1 / 288.7 against 289.
    for (const auto& e : {Entry{1, 512, 11}, Entry{2, 456, 12}, Entry{3, 512, 13}, Entry{4, 328, 13},
                          Entry{16, 454, 17}, Entry{90, 507, 22}, Entry{254, 259, 24}})
    {
        SCOPED_TRACE(e.radius);
        EXPECT_EQ(StackBlur::multiplier(e.radius), e.mul);
        EXPECT_EQ(StackBlur::shift(e.radius), e.shift);
    }
}

TEST(StackBlur, OtherImageFormatsAreLeftAlone)
{
    // Only single-channel images are blurred; an ARGB image keeps its white dot and its
    // transparent neighbours.
    juce::Image image(juce::Image::ARGB, 8, 8, true);
    image.setPixelAt(4, 4, juce::Colours::white);
    stackBlurSingleChannel(image, 4);
    EXPECT_EQ(image.getPixelAt(4, 4), juce::Colours::white);
    EXPECT_EQ(image.getPixelAt(3, 4), juce::Colour(0x00000000));
}
