// What the three pages of the tab area share in their looks: the label fonts and the
// translucent boxes they paint behind their sections.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace PageStyle
{
// Section titles: the black display face.
juce::Font titleFont();
// Captions under knobs: the embedded bold sans face.
juce::Font captionFont();

// A label that shows text only: never editable, drawn in the look-and-feel's label colour.
void setUpLabel(juce::Label& label, const juce::Font& font, juce::Justification justification);

// The colour of a section box: the border colour as the page finds it, with its saturation
// scaled by 0.4 and an alpha of 0x14, so the panel behind shows through.
juce::Colour sectionBoxColour(const juce::Component& page);

// Fills the boxes in order, looking the colour up for each.
void fillSectionBoxes(juce::Graphics& g, const juce::Component& page, const juce::Rectangle<int>* boxes, size_t count);
} // namespace PageStyle
