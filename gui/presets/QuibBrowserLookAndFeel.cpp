/*
 * Two colour schemes are written into the look-and-feel's colour table. The base constructor
 * writes kBaseColours, and the browser's constructor runs after it and writes kBrowserColours over
 * them. An id in both tables takes the browser's value, and an id only in the base keeps its
 * value. The base also draws flat popup menus, a caret of fixed colour and bold menu text. The
 * browser adds its own table-header cells.
 */
#include "gui/presets/QuibBrowserLookAndFeel.h"

namespace
{
// One setColour call: a colour id and its ARGB value.
struct ColourRow
{
    int id;
    juce::uint32 colour;
};

// Written by the base; the browser's own table then replaces entries with the same id.
const ColourRow kBaseColours[] = {
    {juce::TableHeaderComponent::textColourId, 0xffaaaaaa},
    {juce::TableHeaderComponent::outlineColourId, 0x00aaaaaa},
    {juce::TableHeaderComponent::highlightColourId, 0xff262323},
    {juce::ListBox::backgroundColourId, 0x00ff1212},
    {juce::ListBox::outlineColourId, 0x00aaaaaa},
    {juce::ListBox::textColourId, 0xffaaaaaa},
    {juce::PopupMenu::textColourId, 0xffd5dada},
    {juce::PopupMenu::backgroundColourId, 0xff454545},
    {juce::PopupMenu::highlightedBackgroundColourId, 0xff465e6d},
    {juce::ScrollBar::backgroundColourId, 0xff434343},
    {juce::ScrollBar::thumbColourId, 0xff242424},
    {juce::ScrollBar::trackColourId, 0xff121212},
};

const ColourRow kBrowserColours[] = {
    {juce::TableHeaderComponent::textColourId, 0xffaaaaaa},
    {juce::TableHeaderComponent::backgroundColourId, 0xff181818},
    {juce::TableHeaderComponent::outlineColourId, 0x00aaaaaa},
    {juce::TableHeaderComponent::highlightColourId, 0xff242424},
    {juce::ListBox::backgroundColourId, 0x00ff1212},
    {juce::ListBox::outlineColourId, 0x00aaaaaa},
    {juce::ListBox::textColourId, 0xffaaaaaa},
    {juce::PopupMenu::textColourId, 0xffd5dada},
    {juce::PopupMenu::backgroundColourId, 0xff181818},
    {juce::PopupMenu::highlightedBackgroundColourId, 0xff465e6d},
    {juce::ScrollBar::backgroundColourId, 0xff434343},
    {juce::ScrollBar::thumbColourId, 0xff242424},
    {juce::ScrollBar::trackColourId, 0xff121212},
    {juce::Label::textColourId, 0xffaaaaaa},
    {juce::TextEditor::backgroundColourId, 0x00000000},
    {juce::TextEditor::textColourId, 0xffaaaaaa},
    {juce::TextEditor::highlightColourId, 0xff303030},
    {juce::TextEditor::highlightedTextColourId, 0xffaaaaaa},
    {juce::TextEditor::focusedOutlineColourId, 0x22aaaaaa},
};

// N is deduced from the array, so a row added to either table needs no count.
template <size_t N> void writeColours(juce::LookAndFeel& lookAndFeel, const ColourRow (&rows)[N])
{
    for (const auto& row : rows)
        lookAndFeel.setColour(row.id, juce::Colour(row.colour));
}
} // namespace

QuibLookAndFeelBase::QuibLookAndFeelBase()
{
    writeColours(*this, kBaseColours);
}

juce::CaretComponent* QuibLookAndFeelBase::createCaretComponent(juce::Component* keyFocusOwner)
{
    // The caret's colour is set on the caret itself, so it does not follow the colour tables.
    auto* caret = new juce::CaretComponent(keyFocusOwner);
    caret->setColour(juce::CaretComponent::caretColourId, juce::Colour(0xffaaaaaa));
    return caret;
}

void QuibLookAndFeelBase::drawPopupMenuBackground(juce::Graphics& g, int, int)
{
    // One flat fill with no border. The size arguments go unused because fillAll covers the whole
    // clip.
    g.fillAll(findColour(juce::PopupMenu::backgroundColourId));
}

juce::Font QuibLookAndFeelBase::getPopupMenuFont()
{
    return juce::Font(16.0f, juce::Font::bold);
}

QuibBrowserLookAndFeel::QuibBrowserLookAndFeel()
{
    writeColours(*this, kBrowserColours);
}

void QuibBrowserLookAndFeel::drawTableHeaderColumn(juce::Graphics& g, juce::TableHeaderComponent& header,
                                                   const juce::String& columnName, int, int width, int height, bool,
                                                   bool, int columnFlags)
{
    // The fill is the same whether the cell is hovered, pressed or sorted.
    g.fillAll(header.findColour(juce::TableHeaderComponent::backgroundColourId));

    // Keeps 20 pixels free on each side. jmax holds the width at zero for cells narrower than 40.
    juce::Rectangle<int> textArea(20, 0, juce::jmax(width - 40, 0), height);
    const auto ink = header.findColour(juce::TableHeaderComponent::textColourId);
    g.setColour(ink);

    const bool forwards = (columnFlags & juce::TableHeaderComponent::sortedForwards) != 0;
    const bool backwards = (columnFlags & juce::TableHeaderComponent::sortedBackwards) != 0;
    if (forwards || backwards)
    {
        // Example: width 200 and height 24 give a text area from x 20 to 180. The arrow takes its
        // right 12 pixels, reduced to an 8 by 20 box at x 170, and the caption keeps 148 pixels.
        const auto arrowArea = textArea.removeFromRight(juce::jmin(textArea.getWidth(), height / 2)).reduced(2);
        juce::Path arrow;
        // For forwards the apex at -0.8 lies above the base, so the triangle points up; for
        // backwards it points down.
        arrow.addTriangle(0.0f, 0.0f, 0.5f, forwards ? -0.8f : 0.8f, 1.0f, 0.0f);
        // Empty when the cell leaves no text width or the header is too low for anything to remain
        // after the 2-pixel margin.
        if (!arrowArea.isEmpty())
            g.fillPath(arrow, arrow.getTransformToScaleToFit(arrowArea.toFloat(), true));
    }

    g.setColour(ink);
    // The caption is 0.6 of the header's height, 14.4 for a 24-pixel header, fitted on one line.
    g.setFont(juce::Font("default", static_cast<float>(height) * 0.6f, juce::Font::bold));
    g.drawFittedText(columnName, textArea.getX(), 0, textArea.getWidth(), juce::jmax(height, 0),
                     juce::Justification::centredLeft, 1);
}
