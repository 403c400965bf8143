#include "gui/widgets/QuibFileBrowserTextButtonComponent.h"

QuibFileBrowserTextButtonComponent::QuibFileBrowserTextButtonComponent() : FlashingButton("no name") {}

void QuibFileBrowserTextButtonComponent::paintButton(juce::Graphics& g, bool, bool isDown)
{
    const juce::Colour light(0xffaaaaaa), dark(0xff121212);
    const auto fill = isDown ? light : light.interpolatedWith(dark, 0.8f);
    auto ink = isDown ? dark : light;
    if (!isEnabled())
        ink = juce::Colour(0xff777777);

    g.setColour(fill);
    g.fillRect(1, 1, getWidth() - 1, getHeight() - 1);

    g.setColour(ink);
    g.setFont(juce::Font(22.0f * fontScale, juce::Font::bold));
    g.drawText(caption, 4, 0, getWidth() - 8, getHeight(), juce::Justification::centred, true);
}
