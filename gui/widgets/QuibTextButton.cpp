/*
 * Paints the toggle as a rounded box filled with a mix of the text and background colours, with
 * its caption centred on top.
 */
#include "gui/widgets/QuibTextButton.h"

#include "gui/widgets/QuibLookAndFeel.h"

QuibTextButton::QuibTextButton(const juce::String& captionText) : FlashingButton(captionText), caption(captionText)
{
    setSize(600, 400);
}

void QuibTextButton::paintButton(juce::Graphics& g, bool, bool)
{
    const bool on = getToggleState();
    const auto ink = findColour(QuibLookAndFeel::textColourId);
    const auto background = findColour(QuibLookAndFeel::backgroundColourId);

    // When on, the fill stays close to the text colour and the caption switches to the background
    // colour so it stays readable.
    g.setColour(ink.interpolatedWith(background, on ? 0.2f : 0.8f));
    g.fillRoundedRectangle(getLocalBounds().toFloat(), 4.0f);

    g.setColour(on ? background : ink);
    g.setFont(juce::Font("Verdana", 14.0f, juce::Font::bold).withHorizontalScale(0.8f));
    g.drawText(caption, getLocalBounds(), juce::Justification::centred, true);
}
