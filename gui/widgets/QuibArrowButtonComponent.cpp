/*
 * Paints the arrow button as a box in a blend of the text and background colours, with a triangle
 * in the text colour pointing left or right.
 */
#include "gui/widgets/QuibArrowButtonComponent.h"

#include "gui/widgets/QuibLookAndFeel.h"

QuibArrowButtonComponent::QuibArrowButtonComponent() : FlashingButton("no name") {}

void QuibArrowButtonComponent::paintButton(juce::Graphics& g, bool, bool)
{
    const auto w = static_cast<float>(getWidth());
    const auto h = static_cast<float>(getHeight());
    const auto ink = findColour(QuibLookAndFeel::textColourId);

    // The box reaches 5 pixels past the inner edge, so only the outer corners are round.
    g.setColour(ink.interpolatedWith(findColour(QuibLookAndFeel::backgroundColourId), 0.8f));
    g.fillRoundedRectangle(pointsLeft ? 0.0f : -5.0f, 0.0f, w + 5.0f, h, 5.0f);

    // Toggled on while a flash runs, so the arrow shows the press.
    g.setColour(getToggleState() ? ink.contrasting(0.3f) : ink);
    juce::Path arrow;
    // The tip sits at mid-height 5 pixels in from the pointing side.
    if (pointsLeft)
        arrow.addTriangle(5.0f, h / 2.0f, w - 5.0f, 5.0f, w - 5.0f, h - 5.0f);
    else
        arrow.addTriangle(w - 5.0f, h / 2.0f, 5.0f, 5.0f, 5.0f, h - 5.0f);
    g.fillPath(arrow);
}
