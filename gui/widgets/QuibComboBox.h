// The drop-down selector: the framework's item list and popup menu under a face drawn in
// the user colours; the keyboard never changes it.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class QuibComboBox : public juce::ComboBox
{
public:
    QuibComboBox();

    void paint(juce::Graphics& g) override;
    bool keyPressed(const juce::KeyPress&) override { return false; }

private:
    JUCE_DECLARE_NON_COPYABLE(QuibComboBox)
};
