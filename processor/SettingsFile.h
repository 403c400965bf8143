// The user settings as the framework's properties file keeps them (a PROPERTIES document of VALUE
// elements, saved a while after a change and at the end), but filled from a document that was
// read and checked once, from memory. The framework's own properties file reads its file again
// by name when it opens, blocking and unchecked, so a file swapped in after the check (a FIFO, a
// document naming another file) would reach it.
#pragma once

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

class SettingsFile : public juce::PropertySet, private juce::Timer
{
public:
    // file: where saves go; File() keeps the settings in memory only. document: the checked
    // PROPERTIES document to start from, or null for no values.
    SettingsFile(const juce::File& file, const juce::XmlElement* document, int millisecondsBeforeSaving,
                 bool ignoreCaseOfKeyNames);
    // Saves pending changes.
    ~SettingsFile() override;

    // A settings file holds a few short values; a larger one is not ours and is not read, so a
    // save that would make one keeps the file as it was.
    static constexpr juce::int64 kLargestFile = 1 << 20;
    // Far more values than our settings hold (about a dozen); a file with more is not read
    // either: each value is set by looking through those before it, so many values would take
    // the square of their number to read. A save that would make more keeps the file as it was.
    static constexpr int kMostValues = 1024;

    const juce::File& getFile() const noexcept { return file; }
    bool needsToBeSaved() const;
    // Saves when a change is pending; false when that save failed.
    bool saveIfNeeded();

protected:
    void propertyChanged() override;

private:
    void timerCallback() override;
    bool save();

    const juce::File file;
    const int millisecondsBeforeSaving;
    bool needsWriting = false;

    JUCE_DECLARE_NON_COPYABLE(SettingsFile)
};
