/*
 * Font and label helpers shared by the tab pages, plus the fill for their section boxes. The box
 * colour is worked out again from the page's border colour on every paint, so a new colour scheme
 * shows on the next repaint with no stored state.
 */
#include "gui/pages/PageStyle.h"

#include "gui/widgets/QuibLookAndFeel.h"

namespace PageStyle
{
juce::Font titleFont()
{
    return juce::Font("Arial Black", 23.7f, juce::Font::bold);
}

juce::Font captionFont()
{
    return juce::Font("Verdana", 12.0f, juce::Font::plain).withTypefaceStyle("Bold");
}

void setUpLabel(juce::Label& label, const juce::Font& font, juce::Justification justification)
{
    label.setFont(font);
    label.setJustificationType(justification);
    // The three flags turn off editing on single click and on double click, and the rule that
    // losing focus discards changes.
    label.setEditable(false, false, false);
}

juce::Colour sectionBoxColour(const juce::Component& page)
{
    // findColour falls back to the parent components and then the look-and-feel, so the box
    // follows the border colour that is in force for that page.
    return page.findColour(QuibLookAndFeel::borderColourId)
        .withMultipliedSaturation(0.4f)
        .withAlpha(static_cast<juce::uint8>(0x14));
}

void fillSectionBoxes(juce::Graphics& g, const juce::Component& page, const juce::Rectangle<int>* boxes, size_t count)
{
    for (size_t i = 0; i < count; ++i)
    {
        g.setColour(sectionBoxColour(page));
        g.fillRect(boxes[i]);
    }
}
} // namespace PageStyle
