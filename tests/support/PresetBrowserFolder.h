// A presets folder of the test's own (under the test process's temporary HOME) for the preset
// browser's data tests: preset files with chosen attributes, raw favourites files, and waiting
// for a catalogue's scan to be taken over.
#pragma once

#include "gui/presets/PresetCatalogue.h"
#include "processor/PresetSections.h"

#include "support/GuiProbe.h"

#include <string>

namespace presetbrowser
{
class Folder
{
public:
    Folder()
    {
        root = juce::File::getSpecialLocation(juce::File::userHomeDirectory)
                   .getChildFile("presets-" + juce::Uuid().toDashedString());
        root.createDirectory();
    }
    ~Folder() { root.deleteRecursively(); }

    // A preset document at the relative path; attributes is the text between the root tag and
    // "/>", for example R"(author="Ann" tags="Pad Warm")".
    juce::File preset(const juce::String& relativePath, const juce::String& attributes = {})
    {
        const auto file = root.getChildFile(relativePath);
        file.getParentDirectory().createDirectory();
        file.deleteFile();
        // Written in place: a temporary file beside a long name would not fit.
        file.appendText(juce::String("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<") + PresetSections::rootTag +
                        " volume=\"0.5\" " + attributes + "/>\r\n");
        return file;
    }

    juce::File favourites() const { return root.getChildFile("favorite.txt"); }

    void writeFavourites(const char* bytes) const { favourites().replaceWithData(bytes, std::strlen(bytes)); }
    void writeFavourites(const std::string& bytes) const { favourites().replaceWithData(bytes.data(), bytes.size()); }

    juce::String favouriteBytes() const
    {
        juce::MemoryBlock block;
        favourites().loadFileAsData(block);
        return block.toString();
    }

    juce::File root;
};

inline void drainMessages()
{
    guiprobe::runPendingMessages();
}

// Runs the message loop until the catalogue took over its newest scan; false after two
// minutes, which only turns a hang into a failure.
inline bool waitForScan(PresetCatalogue& catalogue)
{
    for (int i = 0; i < 120000 && catalogue.isScanPending(); ++i)
    {
        drainMessages();
        if (catalogue.isScanPending())
            juce::Thread::sleep(1);
    }
    return !catalogue.isScanPending();
}

// A favourites file of exactly size bytes: the first lines, then lines of keys no preset has,
// each begun by lineEnd, the last one cut at the size.
inline std::string favouritesOfSize(const std::string& firstLines, size_t size, const std::string& lineEnd = "\r\n")
{
    std::string text = firstLines;
    for (int i = 0; text.size() < size; ++i)
        text += lineEnd + "Elsewhere Bank " + std::to_string(i);
    text.resize(size);
    // A cut line end or blank would be written back differently.
    for (auto i = text.size(); i-- > 0 && (text[i] == ' ' || text[i] == '\r' || text[i] == '\n');)
        text[i] = 'x';
    return text;
}

inline juce::StringArray names(const juce::Array<PresetEntry>& entries)
{
    juce::StringArray result;
    for (const auto& entry : entries)
        result.add(entry.name);
    return result;
}
} // namespace presetbrowser
