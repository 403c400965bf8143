/*
 * Pushes the user's colour choices into a look-and-feel. First the four Quib-specific colour IDs
 * take the user's background, text, border and slider-arc colours directly. Then each of the 22
 * table rows sets one standard JUCE widget colour. A row's colour comes either from its own ARGB
 * value or from the user's text colour, the user's background, or a darkened copy of that
 * background. The argb field matters only for fixed rows; the others carry 0, which is always
 * overwritten.
 */
#include "gui/mainpanel/PanelColourScheme.h"

#include "gui/widgets/QuibLookAndFeel.h"

namespace MainPanel
{
// clang-format off
const SchemeRow kFixedSchemeRows[22] = {
    {juce::TableHeaderComponent::highlightColourId, SchemeSource::fixed, 0xff262323},
    {juce::TableHeaderComponent::textColourId, SchemeSource::fixed, 0xffaaaaaa},
    {juce::ListBox::backgroundColourId, SchemeSource::fixed, 0x00ff1212},
    {juce::ListBox::textColourId, SchemeSource::fixed, 0xffaaaaaa},
    {juce::TextEditor::backgroundColourId, SchemeSource::fixed, 0xff454545},
    {juce::TextEditor::textColourId, SchemeSource::userText, 0},
    {juce::TextEditor::highlightColourId, SchemeSource::fixed, 0xffaa3232},
    {juce::TextEditor::highlightedTextColourId, SchemeSource::fixed, 0xffaaaaaa},
    {juce::TextEditor::outlineColourId, SchemeSource::fixed, 0xff454545},
    {juce::TextEditor::focusedOutlineColourId, SchemeSource::fixed, 0x22aaaaaa},
    {juce::Label::textColourId, SchemeSource::userText, 0},
    {juce::DirectoryContentsDisplayComponent::highlightColourId, SchemeSource::fixed, 0xffaa3232},
    {juce::DirectoryContentsDisplayComponent::textColourId, SchemeSource::fixed, 0xffcccccc},
    {juce::ComboBox::outlineColourId, SchemeSource::fixed, 0xff454545},
    {juce::ComboBox::textColourId, SchemeSource::fixed, 0xffcccccc},
    {juce::ComboBox::backgroundColourId, SchemeSource::fixed, 0xff454545},
    {juce::PopupMenu::highlightedBackgroundColourId, SchemeSource::fixed, 0xffaa3232},
    {juce::PopupMenu::textColourId, SchemeSource::fixed, 0xffcccccc},
    {juce::PopupMenu::backgroundColourId, SchemeSource::fixed, 0xff454545},
    {juce::TabbedButtonBar::tabTextColourId, SchemeSource::darkenedBackground, 0},
    {juce::TabbedButtonBar::frontOutlineColourId, SchemeSource::fixed, 0xffffffff},
    {juce::TabbedButtonBar::frontTextColourId, SchemeSource::userBackground, 0},
};
// clang-format on

juce::Colour darkenedBackground(juce::Colour background)
{
    // The factor is about 1/1.3, and the cast truncates. For example, 255 becomes 196.15, stored
    // as 196; 200 becomes 153. Alpha passes through unchanged, so a transparent background stays
    // transparent.
    constexpr float factor = 0.7692308f;
    const auto channel = [](juce::uint8 value) {
        return static_cast<juce::uint8>(static_cast<int>(static_cast<float>(value) * factor));
    };
    return juce::Colour(channel(background.getRed()), channel(background.getGreen()), channel(background.getBlue()),
                        background.getAlpha());
}

void applyColourScheme(juce::LookAndFeel& lookAndFeel, const UserColours& colours)
{
    lookAndFeel.setColour(QuibLookAndFeel::backgroundColourId, colours.background);
    lookAndFeel.setColour(QuibLookAndFeel::textColourId, colours.text);
    lookAndFeel.setColour(QuibLookAndFeel::borderColourId, colours.border);
    lookAndFeel.setColour(QuibLookAndFeel::sliderArcColourId, colours.sliderArc);

    for (const auto& row : kFixedSchemeRows)
    {
        // Starting from row.argb lets fixed rows fall straight through. For every other source,
        // the colour chosen below replaces it.
        juce::Colour colour(row.argb);
        switch (row.source)
        {
            case SchemeSource::userText:
                colour = colours.text;
                break;
            case SchemeSource::userBackground:
                colour = colours.background;
                break;
            case SchemeSource::darkenedBackground:
                colour = darkenedBackground(colours.background);
                break;
            case SchemeSource::fixed:
                break;
        }
        // Rows are applied in table order, and each colour ID appears only once in the table. No
        // row can undo another, so the order can change freely.
        lookAndFeel.setColour(row.colourId, colour);
    }
}
} // namespace MainPanel
