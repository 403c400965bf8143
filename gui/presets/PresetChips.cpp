#include "gui/presets/PresetChips.h"

#include <algorithm>

namespace PresetOrder
{
namespace
{
juce::String firstTag(const PresetEntry& entry)
{
    return entry.tags.isEmpty() ? juce::String() : entry.tags[0];
}
} // namespace

bool isBefore(const PresetEntry& a, const PresetEntry& b, int column, bool forwards)
{
    const int direction = forwards ? 1 : -1;
    switch (column)
    {
        case favouriteColumn:
            return a.favourite && !b.favourite;
        case nameColumn:
            return a.name.compareNatural(b.name, false) * direction < 0;
        case tagsColumn:
            return firstTag(a).compareNatural(firstTag(b), false) * direction < 0;
        case soundbankColumn:
            return a.soundbankKey.compareNatural(b.soundbankKey, false) * direction < 0;
        default:
            return false;
    }
}

void sort(juce::Array<PresetEntry>& entries, int column, bool forwards)
{
    std::stable_sort(entries.begin(), entries.end(),
                     [column, forwards](const auto& a, const auto& b) { return isBefore(a, b, column, forwards); });
}
} // namespace PresetOrder

namespace PresetChips
{
namespace
{
constexpr int kMinimumLength = 2;
constexpr int kLongestLabel = 28;

bool containsIgnoringCase(const juce::StringArray& values, const juce::String& value)
{
    const auto lower = value.toLowerCase();
    for (const auto& v : values)
        if (v.toLowerCase() == lower)
            return true;
    return false;
}
} // namespace

std::vector<Chip> soundbanks(const juce::Array<PresetEntry>& entries)
{
    std::vector<Chip> chips;
    juce::StringArray keys;
    for (const auto& entry : entries)
        if (entry.soundbankKey.length() >= kMinimumLength && !containsIgnoringCase(keys, entry.soundbankKey))
        {
            keys.add(entry.soundbankKey);
            chips.push_back({entry.soundbankKey, entry.soundbank});
        }
    std::stable_sort(chips.begin(), chips.end(),
                     [](const Chip& a, const Chip& b) { return a.text.compareIgnoreCase(b.text) < 0; });
    return chips;
}

juce::StringArray tags(const juce::Array<PresetEntry>& entries)
{
    juce::StringArray result;
    for (const auto& entry : entries)
        for (const auto& tag : entry.tags)
            if (tag.length() >= kMinimumLength && !containsIgnoringCase(result, tag))
                result.add(tag);
    std::stable_sort(result.begin(), result.end(),
                     [](const juce::String& a, const juce::String& b) { return a.compareIgnoreCase(b) < 0; });
    return result;
}

juce::String label(const juce::String& text)
{
    const int length = text.length();
    if (length <= kLongestLabel)
        return text;
    return "..." + text.substring(length - kLongestLabel).trim();
}
} // namespace PresetChips

namespace PresetFilter
{
namespace
{
bool anyEqualsIgnoringCase(const juce::StringArray& selected, const juce::StringArray& values)
{
    for (const auto& s : selected)
        for (const auto& v : values)
            if (s.equalsIgnoreCase(v))
                return true;
    return false;
}
} // namespace

bool passes(const PresetEntry& entry, const Selection& selection)
{
    if (selection.favouritesOnly && !entry.favourite)
        return false;
    if (!selection.soundbanks.isEmpty() && !anyEqualsIgnoringCase(selection.soundbanks, {entry.soundbankKey}))
        return false;
    if (!selection.tags.isEmpty() && !anyEqualsIgnoringCase(selection.tags, entry.tags))
        return false;
    return entry.name.containsIgnoreCase(selection.search);
}

juce::Array<PresetEntry> apply(const juce::Array<PresetEntry>& all, const Selection& selection)
{
    juce::Array<PresetEntry> visible;
    for (const auto& entry : all)
        if (passes(entry, selection))
            visible.add(entry);
    return visible;
}
} // namespace PresetFilter
