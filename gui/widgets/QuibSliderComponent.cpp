/*
 * Draws the vertical bar fader. The outer frame is in the text colour, the track is tinted toward
 * the background, and a bar in the arc colour rises from the bottom to the height of the current
 * value.
 */
#include "gui/widgets/QuibSliderComponent.h"

#include "gui/widgets/ControlGeometry.h"
#include "gui/widgets/QuibLookAndFeel.h"

QuibSliderComponent::QuibSliderComponent()
{
    setTextBoxStyle(juce::Slider::NoTextBox, false, 0, 0);
    setSliderStyle(juce::Slider::LinearVertical);
    // The very fine interval makes the fader move practically without steps.
    setRange(0.0, 1.0, 1e-7);
    setSliderSnapsToMousePosition(true);
    setWantsKeyboardFocus(false);
}

void QuibSliderComponent::paint(juce::Graphics& g)
{
    const auto w = static_cast<float>(getWidth());
    const auto h = static_cast<float>(getHeight());
    const juce::Colour barBase(0xff776666);

    g.setColour(findColour(QuibLookAndFeel::textColourId));
    g.fillRoundedRectangle(1.0f, 1.0f, w - 2.0f, h - 2.0f, 2.0f);

    g.setColour(barBase.interpolatedWith(findColour(QuibLookAndFeel::backgroundColourId), 0.8f));
    g.fillRoundedRectangle(2.0f, 2.0f, w - 4.0f, h - 4.0f, 1.0f);

    const float bar = ControlGeometry::faderBarHeight(getValue(), getMinimum(), getMaximum(), getHeight());
    g.setColour(barBase.interpolatedWith(findColour(QuibLookAndFeel::sliderArcColourId), 0.6f)
                    .withAlpha(static_cast<juce::uint8>(0xcc)));
    // The bar grows upward from the track's inner bottom edge at h - 2, so it stays inside the
    // 2-pixel inset track.
    g.fillRoundedRectangle(2.0f, h - 2.0f - bar, w - 4.0f, bar, 1.0f);
}
