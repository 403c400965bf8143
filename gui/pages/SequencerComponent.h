// The arpeggiator and step-sequencer page of the main panel's tab area. For now an empty, transparent page
// of 1136 x 150 design pixels that lets clicks through; its arpeggiator and sequencer controls and the step row
// come later.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class QuibAudioProcessor;
class QuibDisplay;

class SequencerComponent : public juce::Component
{
public:
    // The tab area owns the page. The processor and the display outlive it.
    SequencerComponent(QuibAudioProcessor& processor, QuibDisplay& display);

private:
    QuibAudioProcessor& processor;
    QuibDisplay& display;

    JUCE_DECLARE_NON_COPYABLE(SequencerComponent)
};
