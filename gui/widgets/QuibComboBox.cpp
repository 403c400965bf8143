/*
 * Paints the drop-down's face itself, since the framework's label is hidden. The face is a rounded
 * box in the text colour mixed 20% toward the background. On it, in the background colour, go the
 * selected item's text, centred in the text area from ControlGeometry::comboShape, and a downward
 * triangle in the arrow square at the right edge.
 */
#include "gui/widgets/QuibComboBox.h"

#include "gui/widgets/ControlGeometry.h"
#include "gui/widgets/QuibLookAndFeel.h"

QuibComboBox::QuibComboBox() : juce::ComboBox(juce::String())
{
    setEditableText(false);
    // The framework's own label stays invisible over the painted face.
    setColour(juce::ComboBox::textColourId, juce::Colour(0x00000000));
    setColour(juce::TextEditor::outlineColourId, juce::Colour(0x00000000));
    setWantsKeyboardFocus(false);
}

void QuibComboBox::paint(juce::Graphics& g)
{
    const int w = getWidth();
    const int h = getHeight();
    const auto background = findColour(QuibLookAndFeel::backgroundColourId);

    g.setColour(findColour(QuibLookAndFeel::textColourId).interpolatedWith(background, 0.2f));
    g.fillRoundedRectangle(0.0f, 0.0f, static_cast<float>(w), static_cast<float>(h), 4.0f);

    g.setColour(background);
    g.setFont(juce::Font("Verdana", 14.0f, juce::Font::bold).withHorizontalScale(0.8f));

    const auto shape = ControlGeometry::comboShape(w, h);
    // The text starts 4 px from the left and is clipped to the text area's width, so a long item
    // name cannot run under the arrow.
    g.drawText(getItemText(getSelectedItemIndex()), 4, 0, static_cast<int>(shape.text.w), h,
               juce::Justification::centred, false);

    const float side = shape.arrowSide;
    const float top = (static_cast<float>(h) - side) / 2.0f;
    const auto right = static_cast<float>(w);
    juce::Path arrow;
    // The points sit a quarter of the side in from the arrow square's edges and point down. With a
    // side of 20 the base runs from right - 15 to right - 5 at top + 5, and the tip is at right -
    // 10, top + 15.
    arrow.addTriangle(right - side + side / 4.0f, top + side / 4.0f, right - side / 4.0f, top + side / 4.0f,
                      right - side / 2.0f, top + 3.0f * side / 4.0f);
    g.fillPath(arrow);
}
