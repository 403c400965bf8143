// The toolbar layer: a transparent layer over the whole main panel that will carry the
// preset bar, the options menu, the browser and save buttons, the MPE and MIDI-learn
// buttons, the tuning status and the preset browser. For now it holds nothing and lets
// every click through.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class QuibAudioProcessor;
class QuibAudioProcessorEditor;
class QuibColourComponent;

class ToolbarComponent : public juce::Component
{
public:
    // The panel gives the layer its whole area and owns it. editor and colourComponent (the
    // main panel, which applies new user colours) outlive it.
    ToolbarComponent(QuibAudioProcessor& processor, QuibAudioProcessorEditor* editor,
                     QuibColourComponent* colourComponent);

    // Called by the main panel after the user colours changed.
    void colourChanged() override;

private:
    QuibAudioProcessor& processor;
    QuibAudioProcessorEditor* editor;
    QuibColourComponent* colourComponent;

    JUCE_DECLARE_NON_COPYABLE(ToolbarComponent)
};
