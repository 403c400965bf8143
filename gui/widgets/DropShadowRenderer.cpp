/*
 * Draws a path's soft shadow by filling the path in white into a single-channel mask, blurring it,
 * then drawing that mask as alpha in the shadow colour.
 */
#include "gui/widgets/DropShadowRenderer.h"

#include "gui/widgets/StackBlur.h"

juce::Rectangle<int> DropShadowRenderer::maskArea(juce::Rectangle<int> pathBounds, juce::Point<int> offset, int margin,
                                                  juce::Rectangle<int> clip)
{
    // The clip is grown by the same margin so that shadow just outside the visible area still
    // blurs into it. For example, bounds (10,10,20,20) with offset (2,3) and margin 5 give
    // (7,8,30,30) when the clip is larger.
    const auto area = (pathBounds + offset).expanded(margin).getIntersection(clip.expanded(margin));
    if (area.getWidth() <= 2 || area.getHeight() <= 2)
        return {};
    return area;
}

void DropShadowRenderer::drawMask(juce::Graphics& g, const juce::Image& mask, juce::Point<int> at, juce::Colour colour)
{
    g.setColour(colour);
    g.drawImageAt(mask, at.x, at.y, true);
}

void DropShadowRenderer::drawForPath(juce::Graphics& g, const juce::Path& path) const
{
    const auto pathBounds = path.getBounds().getSmallestIntegerContainer();
    // radius + 1 leaves room for the blur to spread past the path's edges.
    const auto area = maskArea(pathBounds, {offsetX, offsetY}, radius + 1, g.getClipBounds());
    if (area.isEmpty())
        return;

    juce::Image mask(juce::Image::SingleChannel, area.getWidth(), area.getHeight(), true);
    {
        juce::Graphics maskGraphics(mask);
        // Moves path coordinates into the mask, with the shadow offset applied and the area's
        // origin removed.
        auto transform = juce::AffineTransform::translation(static_cast<float>(offsetX - area.getX()),
                                                            static_cast<float>(offsetY - area.getY()));
        // Grows the path about the mask centre by spread pixels overall, so spread 4 on a path 20
        // wide scales x by 1.2.
        if (spread != 0 && pathBounds.getWidth() > 0 && pathBounds.getHeight() > 0)
            transform = transform.scaled(1.0f + static_cast<float>(spread) / static_cast<float>(pathBounds.getWidth()),
                                         1.0f + static_cast<float>(spread) / static_cast<float>(pathBounds.getHeight()),
                                         static_cast<float>(area.getWidth()) * 0.5f,
                                         static_cast<float>(area.getHeight()) * 0.5f);
        maskGraphics.setColour(juce::Colours::white);
        maskGraphics.fillPath(path, transform);
    }
    stackBlurSingleChannel(mask, radius);
    // The mask is drawn as alpha in the shadow colour, so that colour's alpha scales the whole
    // shadow.
    drawMask(g, mask, area.getPosition(), colour);
}
