// The drop shadow: where it lands, that the path itself is not drawn, the clip test, and
// the colour it leaves in the context.
#include "gui/widgets/DropShadowRenderer.h"

#include <gtest/gtest.h>

namespace
{
const juce::Colour kWhite(0xffffffff);

juce::Path square(float x, float y, float side)
{
    juce::Path path;
    path.addRectangle(x, y, side, side);
    return path;
}

juce::Image whiteCanvas()
{
    juce::Image image(juce::Image::ARGB, 100, 100, true);
    juce::Graphics(image).fillAll(kWhite);
    return image;
}
} // namespace

TEST(DropShadow, FallsOffsetAndBlurredAndLeavesThePathUndrawn)
{
    auto image = whiteCanvas();
    {
        juce::Graphics g(image);
        DropShadowRenderer{juce::Colour(0xff000000), 10, 6, 4, 0}.drawForPath(g, square(20.0f, 20.0f, 30.0f));
    }
    // Deep inside the moved square: full shadow colour.
    EXPECT_EQ(image.getPixelAt(45, 41), juce::Colour(0xff000000));
    // Inside the path but left of the moved square's blur: untouched.
    EXPECT_EQ(image.getPixelAt(22, 35), kWhite);
    // Just past the moved square's edge the blur gives a partial shade.
    const auto edge = image.getPixelAt(62, 41);
    EXPECT_GT(edge.getBrightness(), 0.05f);
    EXPECT_LT(edge.getBrightness(), 0.95f);
    // Beyond radius + 1 of the moved square nothing is drawn.
    EXPECT_EQ(image.getPixelAt(66, 41), kWhite);
}

TEST(DropShadow, ShadowOutsideTheClipDrawsNothing)
{
    auto image = whiteCanvas();
    {
        juce::Graphics g(image);
        g.reduceClipRegion(0, 0, 30, 30);
        // Shadow area from 36, the clip grown by radius + 1 ends before 35.
        DropShadowRenderer{juce::Colour(0xff000000), 0, 0, 4, 0}.drawForPath(g, square(41.0f, 41.0f, 20.0f));
    }
    for (auto probe : {juce::Point<int>(29, 29), juce::Point<int>(50, 50)})
        EXPECT_EQ(image.getPixelAt(probe.x, probe.y), kWhite);
}

TEST(DropShadow, LeavesTheShadowColourInTheContext)
{
    auto image = whiteCanvas();
    {
        juce::Graphics g(image);
        g.setColour(juce::Colour(0xff00ff00));
        DropShadowRenderer{juce::Colour(0xff3040a0), 2, 2, 3, 0}.drawForPath(g, square(10.0f, 10.0f, 20.0f));
        g.fillRect(80, 80, 10, 10);
    }
    EXPECT_EQ(image.getPixelAt(85, 85), juce::Colour(0xff3040a0));
}

TEST(DropShadow, TinyAreaDrawsNothing)
{
    // A mask area 2 pixels wide or less is skipped.
    EXPECT_TRUE(DropShadowRenderer::maskArea({10, 10, 0, 0}, {}, 1, {0, 0, 100, 100}).isEmpty());
    EXPECT_FALSE(DropShadowRenderer::maskArea({10, 10, 1, 1}, {}, 1, {0, 0, 100, 100}).isEmpty());
    EXPECT_EQ(DropShadowRenderer::maskArea({10, 10, 20, 20}, {4, 4}, 5, {0, 0, 100, 100}),
              juce::Rectangle<int>(9, 9, 30, 30));
}
