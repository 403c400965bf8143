/*
 * Paints the lock toggle as a filled body and a stroked shackle, both placed by
 * ControlGeometry::lockShape. When on they are green mixed 40% toward the background; when off,
 * grey mixed 60% toward it.
 */
#include "gui/widgets/QuibLockButton.h"

#include "gui/widgets/ControlGeometry.h"
#include "gui/widgets/QuibLookAndFeel.h"

QuibLockButton::QuibLockButton()
{
    setName("no name");
    setWantsKeyboardFocus(false);
}

void QuibLockButton::paintButton(juce::Graphics& g, bool, bool)
{
    const auto background = findColour(QuibLookAndFeel::backgroundColourId);
    const bool on = getToggleState();
    g.setColour(on ? juce::Colour(0xff66ff66).interpolatedWith(background, 0.4f)
                   : juce::Colour(0xff666666).interpolatedWith(background, 0.6f));

    const auto shape = ControlGeometry::lockShape(getWidth(), getHeight());
    g.fillRoundedRectangle(shape.body.x, shape.body.y, shape.body.w, shape.body.h, 1.0f);
    // The shackle is an outline, 3 px thick with 4 px corner radius; the body is filled.
    g.drawRoundedRectangle(shape.shackle.x, shape.shackle.y, shape.shackle.w, shape.shackle.h, 4.0f, 3.0f);
}
