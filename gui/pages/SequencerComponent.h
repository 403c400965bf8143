// The arpeggiator and step-sequencer page of the main panel's tab area ("SEQUENCER"): the
// two on switches, the arpeggiator's mode and range, the shared clock (tempo, tempo sync,
// sync mode and variant, shuffle), the step count and the row of 16 step columns. Every
// control but the step row acts through a parameter attachment. The page paints three
// translucent boxes and lets clicks through to its children only.
#pragma once

#include "gui/pages/PageControls.h"

class QuibAudioProcessor;
class QuibDisplay;
class QuibSequencerSteps;

class SequencerComponent : public juce::Component
{
public:
    // The tab area owns the page. The processor and the display outlive it.
    SequencerComponent(QuibAudioProcessor& processor, QuibDisplay& display);
    ~SequencerComponent() override;

    void paint(juce::Graphics& g) override;

    QuibSequencerSteps& getStepRow() { return *stepRow; }
    // The controls in creation order, the step row left out.
    PageControls::ControlSet& getControls() { return controls; }

    // The three boxes, in painting order: tempo and shuffle, sequencer, arpeggiator.
    static const juce::Rectangle<int> kBoxes[3];

private:
    std::unique_ptr<QuibSequencerSteps> stepRow;
    PageControls::ControlSet controls; // declared after the row, so released before it

    JUCE_DECLARE_NON_COPYABLE(SequencerComponent)
};
