#include "gui/presets/PresetEntry.h"

#include "processor/ParameterIds.h"
#include "processor/PresetText.h"

void PresetEntry::readMetadata()
{
    if (path.isEmpty() || !juce::File::isAbsolutePath(path))
        return;
    const auto document = PresetText::parse(juce::File(path));
    if (document == nullptr)
        return;

    author = document->getStringAttribute(ParameterIds::author, author);
    description = document->getStringAttribute(ParameterIds::description, description);

    const auto bank = document->getStringAttribute(ParameterIds::soundbank);
    if (bank.isNotEmpty())
    {
        soundbankKey = bank;
        soundbank = bank;
    }

    if (document->hasAttribute(ParameterIds::tags))
    {
        tags.clear();
        const auto text = document->getStringAttribute(ParameterIds::tags);
        // Two blanks in a row give an empty tag, as the folder's empty tag does.
        if (text.isNotEmpty())
            tags.addTokens(text, " ", "");
    }
}

juce::String PresetEntry::getFavouriteKey() const
{
    return soundbankKey + " " + (tags.isEmpty() ? juce::String() : tags[0]) + " " + name;
}

namespace PresetEntries
{
juce::String relativeFolder(const juce::File& root, const juce::String& path)
{
    if (!juce::File::isAbsolutePath(path))
        return ".";
    return juce::File(path).getParentDirectory().getRelativePathFrom(root);
}

void updatePath(PresetEntry& entry, const juce::File& root, const juce::String& newPath)
{
    entry.path = newPath;
    entry.folder = relativeFolder(root, newPath);
    entry.name = juce::File::isAbsolutePath(newPath) ? juce::File(newPath).getFileNameWithoutExtension() : newPath;
}

void applyFolderDefaults(PresetEntry& entry, const juce::String& folder)
{
    juce::StringArray parts;
    parts.addTokens(folder, juce::File::getSeparatorString(), "");
    const int n = parts.size();

    // parts   key                          bank        tag
    // 0       ""                           ""          ""
    // 1       p0                           p0          ""
    // 2       p0                           p0          p1
    // n >= 3  "p0 p1 .. p(n-2)" trimmed    p(n-2)      p(n-1)
    // A key or bank of "." (the presets folder itself) is empty.
    juce::String key, bank, tag;
    if (n == 1 || n == 2)
    {
        key = parts[0];
        bank = parts[0];
        tag = n == 2 ? parts[1] : juce::String();
    }
    else if (n >= 3)
    {
        for (int i = 0; i <= n - 2; ++i)
            key << parts[i] << " ";
        key = key.trim();
        bank = parts[n - 2];
        tag = parts[n - 1];
    }

    entry.soundbankKey = key == "." ? juce::String() : key;
    entry.soundbank = bank == "." ? juce::String() : bank;
    entry.tags = juce::StringArray(tag);
}

PresetEntry scanned(const juce::File& root, const juce::File& file, int index)
{
    PresetEntry entry;
    entry.index = index;
    updatePath(entry, root, file.getFullPathName());
    applyFolderDefaults(entry, entry.folder);
    entry.readMetadata();
    return entry;
}
} // namespace PresetEntries
