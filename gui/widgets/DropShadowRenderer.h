// The blurred shadow of a path, offset from it, in one colour: knob caps and dialog boxes.
#pragma once

#include <juce_graphics/juce_graphics.h>

struct DropShadowRenderer
{
    juce::Colour colour; // its alpha scales the whole shadow
    int offsetX = 0;
    int offsetY = 0;
    int radius = 0;
    int spread = 0; // mask enlargement in pixels; 0 in every use

    // Draws the shadow (not the path). Leaves the context's colour at the shadow colour.
    void drawForPath(juce::Graphics& g, const juce::Path& path) const;

    // Where a shadow mask for pathBounds goes: the bounds moved by the offset and grown by
    // `margin` on every side, within the clip grown by the same margin. Too small to be
    // worth a mask (2 pixels or less either way) gives an empty rectangle.
    static juce::Rectangle<int> maskArea(juce::Rectangle<int> pathBounds, juce::Point<int> offset, int margin,
                                         juce::Rectangle<int> clip);

    // Draws a blurred single-channel mask at its area in the given colour.
    static void drawMask(juce::Graphics& g, const juce::Image& mask, juce::Point<int> at, juce::Colour colour);
};
