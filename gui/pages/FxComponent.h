// The effects page of the main panel's tab area. For now an empty, transparent page
// of 1136 x 150 design pixels that lets clicks through; its effect controls
// come later.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class QuibAudioProcessor;
class QuibDisplay;

class FxComponent : public juce::Component
{
public:
    // The tab area owns the page. The processor and the display outlive it.
    FxComponent(QuibAudioProcessor& processor, QuibDisplay& display);

private:
    QuibAudioProcessor& processor;
    QuibDisplay& display;

    JUCE_DECLARE_NON_COPYABLE(FxComponent)
};
