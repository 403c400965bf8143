// A full processor started at the parameter defaults, with the program's look-and-feel
// installed, for tests of controls, the display and the editor.
#pragma once

#include "PresetFolders.h"
#include "gui/widgets/QuibLookAndFeel.h"
#include "processor/QuibAudioProcessor.h"

#include <gtest/gtest.h>

class EditorFixture : public testing::Test
{
protected:
    EditorFixture()
    {
        presetfolders::useFolderWithoutDefaultPreset();
        QuibLookAndFeel::installAsDefault();
        processor = std::make_unique<QuibAudioProcessor>();
    }

    juce::AudioProcessorParameter& parameter(const juce::String& id)
    {
        auto* found = processor->params->getParameter(id);
        if (found == nullptr)
            throw std::runtime_error(("no parameter " + id).toStdString());
        return *found;
    }

    juce::AudioProcessorValueTreeState& state() { return *processor->params->parameterState; }

    std::unique_ptr<QuibAudioProcessor> processor;
};
