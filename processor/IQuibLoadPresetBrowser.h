// What the preset browser needs of the processor: load and save preset files, and read or
// set the current preset's name and path.
#pragma once

#include <juce_core/juce_core.h>

class IQuibLoadPresetBrowser
{
public:
    // Loads the file at the path when something exists there; otherwise does nothing.
    // Returns whether a preset was applied.
    virtual bool loadPreset(const juce::String& path) = 0;

    // Writes the current sound to the path and names the preset after the file. Returns
    // whether the file was written; on failure the current name and path stay.
    virtual bool savePreset(const juce::String& path) = 0;

    virtual juce::String getCurrentPresetPath() = 0;
    virtual juce::String getCurrentPresetName() = 0;
    virtual void setCurrentPresetPath(const juce::String& path) = 0;
    virtual void setCurrentPresetName(const juce::String& name) = 0;

protected:
    ~IQuibLoadPresetBrowser() = default;
};
