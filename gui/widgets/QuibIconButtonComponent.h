// A button drawn as an SVG icon whose black takes one colour when off, a lighter one while
// hovered and another when on. Momentary icon buttons are on only while pressed.
#pragma once

#include "gui/widgets/QuibButton.h"

class QuibIconButtonComponent : public QuibButton
{
public:
    // svgText that is not a well-formed SVG document gives a button that draws nothing.
    QuibIconButtonComponent(const juce::String& svgText, juce::Colour onColour, juce::Colour offColour, bool momentary);

    // The icon takes c when off, c x 5/7 per channel when on, and the lighter
    // 255 - (255 - c) x 5/7 while hovered. The current normal colour changes nothing.
    void setIconColour(juce::Colour c);

    // Shows the image for the hover and toggle state.
    void updateImages();

    bool hasIcon() const { return normalImage != nullptr; }
    juce::Colour getNormalColour() const { return normalColour; }
    juce::Colour getOnColour() const { return onColour; }
    juce::Colour getHoverColour() const { return hoverColour; }

    static juce::Colour darkened(juce::Colour c);
    static juce::Colour lightened(juce::Colour c);

    void mouseEnter(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void enablementChanged() override {}
    void resized() override;
    void buttonStateChanged() override { updateImages(); }

private:
    // Replaces each image's current colour by its new one.
    void recolour(juce::Colour normal, juce::Colour on, juce::Colour hover);

    std::unique_ptr<juce::Drawable> normalImage, onImage, hoverImage;
    juce::Colour normalColour{0xff000000}, hoverColour{0xff000000}, onColour{0xff000000};
    bool hovered = false;

    JUCE_DECLARE_NON_COPYABLE(QuibIconButtonComponent)
};
