/*
 * Orders, condenses and filters preset entries and keeps no state of its own. Sorting calls
 * isBefore once per pair of entries. The chip lists fold texts to one case, keep the first of each
 * group through firstOfEach, sort the kept ones for display and cut them at kMostChips. The filter
 * folds the selection's groups into sets once and tests entries against them.
 */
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
    // Only the text columns use the direction. The favourite column puts marked entries first
    // whichever way the table is sorted, and returns false for two favourites or two plain
    // entries.
    const int direction = forwards ? 1 : -1;
    switch (column)
    {
        case favouriteColumn:
            return a.favourite && !b.favourite;
        case nameColumn:
            // compareNatural with false ignores case and compares digit runs by value, so "Pad 2"
            // comes before "Pad 10"; multiplying by -1 reverses that for the backward direction.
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
    // The sort has to be stable: isBefore treats equal keys, same-mark favourites and unknown
    // columns as equal, and those entries must keep the order they had.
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

// The positions of the first of each group of texts equal in lower case, in ascending order:
// each text folded once and sorted, instead of compared with every one kept before it.
std::vector<size_t> firstOfEach(const std::vector<juce::String>& texts)
{
    // For {"Pad", "bass", "pad"} the pairs sort to ("bass",1), ("pad",0), ("pad",2). The group
    // heads are 1 and 0, and the function returns them as {0, 1}.
    std::vector<std::pair<juce::String, size_t>> folded;
    folded.reserve(texts.size());
    for (size_t i = 0; i < texts.size(); ++i)
        folded.emplace_back(texts[i].toLowerCase(), i);
    // Positions break ties, so the first of a group leads it.
    std::sort(folded.begin(), folded.end());

    std::vector<size_t> firsts;
    for (size_t i = 0; i < folded.size(); ++i)
        if (i == 0 || folded[i].first != folded[i - 1].first)
            firsts.push_back(folded[i].second);
    std::sort(firsts.begin(), firsts.end());
    return firsts;
}

bool isBeforeIgnoringCase(const juce::String& a, const juce::String& b)
{
    return a.compareIgnoreCase(b) < 0;
}
} // namespace

std::vector<Chip> soundbanks(const juce::Array<PresetEntry>& entries)
{
    std::vector<juce::String> keys;
    std::vector<const PresetEntry*> owners;
    for (const auto& entry : entries)
        if (entry.soundbankKey.length() >= kMinimumLength)
        {
            keys.push_back(entry.soundbankKey);
            // owners runs parallel to keys, so a head position found among the keys also names the
            // entry whose key spelling and shown name the chip takes.
            owners.push_back(&entry);
        }

    std::vector<Chip> chips;
    for (const auto first : firstOfEach(keys))
        chips.push_back({owners[first]->soundbankKey, owners[first]->soundbank});
    // Stable: names equal ignoring case keep the order of their first entries.
    std::stable_sort(chips.begin(), chips.end(),
                     [](const Chip& a, const Chip& b) { return isBeforeIgnoringCase(a.text, b.text); });
    // Cutting after the sort keeps the first kMostChips chips in display order, not the first ones
    // found.
    if (chips.size() > static_cast<size_t>(kMostChips))
        chips.resize(static_cast<size_t>(kMostChips));
    return chips;
}

juce::StringArray tags(const juce::Array<PresetEntry>& entries)
{
    std::vector<juce::String> all;
    for (const auto& entry : entries)
        for (const auto& tag : entry.tags)
            if (tag.length() >= kMinimumLength)
                all.push_back(tag);

    std::vector<juce::String> distinct;
    for (const auto first : firstOfEach(all))
        distinct.push_back(all[first]);
    std::stable_sort(distinct.begin(), distinct.end(), isBeforeIgnoringCase);

    juce::StringArray result;
    const auto shown = std::min(distinct.size(), static_cast<size_t>(kMostChips));
    result.ensureStorageAllocated(static_cast<int>(shown));
    for (size_t i = 0; i < shown; ++i)
        result.add(distinct[i]);
    return result;
}

juce::String label(const juce::String& text)
{
    const int length = text.length();
    if (length <= kLongestLabel)
        return text;
    // A 30-character text keeps its characters 2 to 29. That part is trimmed before the dots go in
    // front.
    return "..." + text.substring(length - kLongestLabel).trim();
}
} // namespace PresetChips

namespace PresetFilter
{
namespace
{
// The selection with its groups folded once: every entry is then looked up, never compared
// with each selected chip.
struct FoldedSelection
{
    explicit FoldedSelection(const Selection& s) : selection(s), soundbanks(s.soundbanks), tags(s.tags) {}

    bool passes(const PresetEntry& entry) const
    {
        // Each failing test returns at once. An empty sound-bank or tag group skips its test
        // entirely, so no set lookup is made for it.
        if (selection.favouritesOnly && !entry.favourite)
            return false;
        if (!selection.soundbanks.isEmpty() && !soundbanks.contains(entry.soundbankKey))
            return false;
        if (!selection.tags.isEmpty() &&
            std::none_of(entry.tags.begin(), entry.tags.end(), [this](const auto& tag) { return tags.contains(tag); }))
            return false;
        return entry.name.containsIgnoreCase(selection.search);
    }

    const Selection& selection;
    const PresetEntries::CaseFoldedSet soundbanks, tags;
};
} // namespace

bool passes(const PresetEntry& entry, const Selection& selection)
{
    // This folds the selection again on every call; apply folds it once and reuses the sets for
    // all entries.
    return FoldedSelection(selection).passes(entry);
}

juce::Array<PresetEntry> apply(const juce::Array<PresetEntry>& all, const Selection& selection)
{
    const FoldedSelection folded(selection);
    juce::Array<PresetEntry> visible;
    for (const auto& entry : all)
        if (folded.passes(entry))
            visible.add(entry);
    return visible;
}
} // namespace PresetFilter
