/*
 * Paints the delete toggle as an outer rounded box in the text colour, an inner box inset by 2 px,
 * and a cross. The inner box turns green-tinted only while the toggle is on and enabled. The cross
 * becomes half-transparent black when the button or any ancestor is disabled.
 */
#include "gui/widgets/QuibDeleteButton.h"

#include "gui/widgets/QuibLookAndFeel.h"

void QuibDeleteButton::paintButton(juce::Graphics& g, bool, bool)
{
    const auto background = findColour(QuibLookAndFeel::backgroundColourId);
    const auto ink = findColour(QuibLookAndFeel::textColourId);
    // isEnabled() is false also when an ancestor is disabled.
    const bool enabled = isEnabled();
    const auto w = static_cast<float>(getWidth());
    const auto h = static_cast<float>(getHeight());

    g.setColour(ink);
    g.fillRoundedRectangle(1.0f, 1.0f, w - 2.0f, h - 2.0f, 4.5f);
    g.setColour(getToggleState() && enabled ? juce::Colour(0xff77bb66).interpolatedWith(background, 0.3f) : background);
    g.fillRoundedRectangle(3.0f, 3.0f, w - 6.0f, h - 6.0f, 3.5f);

    g.setColour(enabled ? ink : juce::Colour(0x80000000));
    // Both diagonals end 6 px in from each edge, so they stay inside the inner box that starts 3
    // px in.
    g.drawLine(6.0f, 6.0f, w - 6.0f, h - 6.0f, 2.0f);
    g.drawLine(w - 6.0f, 6.0f, 6.0f, h - 6.0f, 2.0f);
}
