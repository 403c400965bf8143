// A full processor started without a default preset, with helpers to set parameters and
// to read and write preset documents as text.
#pragma once

#include "PresetFolders.h"
#include "engine/SynthEngine.h"
#include "processor/QuibAudioProcessor.h"

#include <gtest/gtest.h>

// The presets folder is created before the processor so that the new processor finds no default
// preset and starts at the parameter defaults; each test gets its own processor.
class PresetTest : public ::testing::Test
{
protected:
    PresetTest()
    {
        presetfolders::useFolderWithoutDefaultPreset();
        processor = std::make_unique<QuibAudioProcessor>();
    }

    juce::AudioProcessorParameter& parameter(const juce::String& id)
    {
        auto* found = processor->params->getParameter(id);
        // An unknown ID throws with the ID in its message, so a misspelt ID fails the test by
        // name.
        if (found == nullptr)
            throw std::runtime_error(("no parameter " + id).toStdString());
        return *found;
    }

    float value(const juce::String& id) { return parameter(id).getValue(); }
    void set(const juce::String& id, float normalised) { parameter(id).setValueNotifyingHost(normalised); }
    float defaultOf(const juce::String& id) { return parameter(id).getDefaultValue(); }

    // Every parameter ID in host order.
    juce::StringArray ids()
    {
        juce::StringArray out;
        for (auto* p : processor->getParameters())
            out.add(dynamic_cast<juce::AudioProcessorParameterWithID*>(p)->getParameterID());
        return out;
    }

    void load(const juce::String& xml)
    {
        const auto element = juce::parseXML(xml);
        // In this void helper a failed parse ends the call with a test failure that shows the
        // text, and nothing is loaded into the processor.
        ASSERT_NE(element, nullptr) << xml;
        processor->loadPresetXml(element.get());
    }

    juce::File temporaryFolder()
    {
        // The folder is made if absent and nothing here deletes it, so its contents can outlast
        // one test.
        auto folder = juce::File::getSpecialLocation(juce::File::userHomeDirectory).getChildFile("scratch");
        folder.createDirectory();
        return folder;
    }

    std::unique_ptr<QuibAudioProcessor> processor;
};
