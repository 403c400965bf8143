// The modulation overlay: a transparent layer over the whole main panel on which the
// connectors, cables and the amount dialog will live (MatrixConnectorTable.h holds where the
// connectors stand). For now it draws nothing and lets every click through.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class QuibAudioProcessor;
class QuibDisplay;

class MatrixView : public juce::Component
{
public:
    // The panel gives the overlay its bounds (0, 0, 1136, 900) and owns it. The processor and
    // the panel outlive it; the display is deleted just before it, with the panel's other
    // children, so the destructor must not use it.
    MatrixView(QuibAudioProcessor& processor, juce::Component& mainPanel, QuibDisplay& display);

    // True only where the overlay has something to offer; elsewhere the press reaches the
    // panel's controls below.
    bool hitTest(int x, int y) override;

private:
    QuibAudioProcessor& processor;
    juce::Component& mainPanel;
    QuibDisplay& display;

    JUCE_DECLARE_NON_COPYABLE(MatrixView)
};
