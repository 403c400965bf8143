// A full processor started at the parameter defaults, with the program's look-and-feel
// installed, for tests of controls, the display and the editor.
#pragma once

#include "PresetTestProcessor.h"
#include "gui/widgets/QuibLookAndFeel.h"

class EditorFixture : public PresetTest
{
protected:
    EditorFixture() { QuibLookAndFeel::installAsDefault(); }

    juce::AudioProcessorValueTreeState& state() { return *processor->params->parameterState; }
};
