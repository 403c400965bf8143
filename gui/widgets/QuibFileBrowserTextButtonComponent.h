// The preset browser's text buttons: fixed greys, a font that follows the browser's scale,
// and a flash on a click.
#pragma once

#include "gui/widgets/FlashingButton.h"

class QuibFileBrowserTextButtonComponent : public FlashingButton<juce::Button>
{
public:
    QuibFileBrowserTextButtonComponent();

    juce::String caption;
    float fontScale = 1.0f;

protected:
    void paintButton(juce::Graphics& g, bool isHighlighted, bool isDown) override;

private:
    JUCE_DECLARE_NON_COPYABLE(QuibFileBrowserTextButtonComponent)
};
