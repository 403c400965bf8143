/*
 * Builds the browser's entries from preset files. scanned sets the index and path and fills sound
 * bank, key and tag from the folder path; the file's own attributes then override them. Text read
 * from files is cut to fixed lengths, with a flag for each cut field. tagText, getFavouriteKey and
 * CaseFoldedSet give the joined, keyed and case-folded forms that other code compares.
 */
#include "gui/presets/PresetEntry.h"

#include "processor/KeptText.h"
#include "processor/ParameterIds.h"
#include "processor/PresetText.h"

#include <algorithm>

namespace
{
// The first kMostTags pieces of text split at blanks as juce::StringArray::addTokens(text, " ",
// "") splits it (two blanks in a row give an empty piece), each cut to kLongestTag characters,
// and whether anything was left off. Stops after the last piece it keeps: a file's whole
// attribute is never split.
juce::StringArray firstTags(const juce::String& text, bool& cut)
{
    juce::StringArray tags;
    cut = false;
    if (text.isEmpty())
        return tags;
    for (auto p = text.getCharPointer();; ++p)
    {
        // The limit is checked before each new piece. Text that ends exactly after kMostTags
        // pieces is therefore not marked cut; only text left over sets cut here.
        if (tags.size() == PresetEntry::kMostTags)
        {
            cut = true;
            break;
        }
        const auto start = p;
        auto end = p;
        // p runs on to the next blank while end stops at kLongestTag characters. The extra
        // characters are dropped, cut is set, and the next piece starts after the blank.
        for (int length = 0; !p.isEmpty() && *p != ' '; ++p)
        {
            if (length < PresetEntry::kLongestTag)
            {
                ++end;
                ++length;
            }
            else
            {
                cut = true;
            }
        }
        tags.add(juce::String(start, end));
        // The outer ++p steps over exactly one blank. So "a b" gives {"a","b"}, "a  b" gives
        // {"a","","b"}, and a trailing blank adds an empty last piece.
        if (p.isEmpty())
            break;
    }
    return tags;
}
} // namespace

void PresetEntry::readMetadata()
{
    // A relative path, or a file that does not parse, leaves the folder defaults in place.
    if (path.isEmpty() || !juce::File::isAbsolutePath(path))
        return;
    const auto document = PresetText::parse(juce::File(path));
    if (document != nullptr)
        takeMetadata(*document);
}

void PresetEntry::takeMetadata(const juce::XmlElement& root)
{
    // Author, description and tags replace the defaults whenever the attribute is present, even
    // when it is empty. The sound bank does so only when non-empty, so a blank one keeps the
    // folder's value.
    if (root.hasAttribute(ParameterIds::author))
        author =
            KeptText::firstCharacters(root.getStringAttribute(ParameterIds::author), kLongestText, shortened.author);
    if (root.hasAttribute(ParameterIds::description))
        description = KeptText::firstCharacters(root.getStringAttribute(ParameterIds::description), kLongestText,
                                                shortened.description);

    const auto& bank = root.getStringAttribute(ParameterIds::soundbank);
    if (bank.isNotEmpty())
    {
        soundbankKey = KeptText::firstCharacters(bank, kLongestText, shortened.soundbank);
        soundbank = soundbankKey;
    }

    if (root.hasAttribute(ParameterIds::tags))
        tags = firstTags(root.getStringAttribute(ParameterIds::tags), shortened.tags);
}

juce::String PresetEntry::tagText(int longest) const
{
    juce::String text;
    int length = 0;
    for (int i = 0; i < tags.size() && length < longest; ++i)
    {
        if (i > 0)
        {
            text << ' ';
            ++length;
        }
        const auto& tag = tags.getReference(i);
        text << tag;
        length += tag.length();
    }
    // Tags are added while the running length is below longest, and then the text is cut. Tags
    // {"ambient","dark"} with longest 10 reach length 12 and come back as "ambient da".
    return length > longest ? text.substring(0, longest) : text;
}

juce::String PresetEntry::getFavouriteKey() const
{
    // Without tags the middle part is empty, so key "Bank" and name "Pad" give "Bank  Pad" with
    // two blanks.
    return soundbankKey + " " + (tags.isEmpty() ? juce::String() : tags[0]) + " " + name;
}

namespace PresetEntries
{
CaseFoldedSet::CaseFoldedSet(const juce::StringArray& texts)
{
    // Upper-casing and sorting once lets each contains call be a binary search.
    folded.reserve(static_cast<size_t>(texts.size()));
    for (const auto& text : texts)
        folded.push_back(text.toUpperCase());
    std::sort(folded.begin(), folded.end());
}

bool CaseFoldedSet::contains(const juce::String& text) const
{
    return std::binary_search(folded.begin(), folded.end(), text.toUpperCase());
}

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
        // For the parts Factory, Bass and Sub, parts 0 to n-2 are joined, giving key "Factory
        // Bass", bank "Bass" and tag "Sub".
        for (int i = 0; i <= n - 2; ++i)
            key << parts[i] << " ";
        key = key.trim();
        bank = parts[n - 2];
        tag = parts[n - 1];
    }

    entry.soundbankKey = key == "." ? juce::String() : key;
    entry.soundbank = bank == "." ? juce::String() : bank;
    // tags always gets exactly one element here, an empty one when there are fewer than two parts,
    // so tags.isEmpty() is false for folder defaults alone.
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
