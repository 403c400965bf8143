// The browser's pure list rules: the table's order per column, the chip lists and chip labels,
// and the filter that turns all entries into the visible ones. No component, no state.
#pragma once

#include "gui/presets/PresetEntry.h"

#include <vector>

namespace PresetOrder
{
// Column ids of the table.
enum Column
{
    favouriteColumn = 1,
    nameColumn = 2,
    tagsColumn = 3,
    soundbankColumn = 4
};

// Whether a goes before b when the table is sorted by column. Favourites come first in both
// directions; names, first tags (empty without tags) and sound-bank keys compare naturally
// ignoring case; an unknown column never orders.
bool isBefore(const PresetEntry& a, const PresetEntry& b, int column, bool forwards);

// Sorts entries by the column; entries that compare equal keep their order.
void sort(juce::Array<PresetEntry>& entries, int column, bool forwards);
} // namespace PresetOrder

namespace PresetChips
{
struct Chip
{
    juce::String value; // sound-bank key or tag: what the filter compares
    juce::String text;  // shown on the chip (before the label rule)
};

// A view offers at most this many chips: more would not fit a musician's eye, and each chip is
// a component laid out on the message thread. Of more distinct values, the first in display
// order are offered.
constexpr int kMostChips = 500;

// One chip per sound-bank key of at least 2 characters, keys compared ignoring case (as
// converted to lower case); the first entry with a key decides its letter case and its shown
// name. Sorted by shown name, ignoring case; at most kMostChips. Sorts instead of comparing
// pairs, so that thousands of keys cost n log n.
std::vector<Chip> soundbanks(const juce::Array<PresetEntry>& entries);

// One chip per tag of at least 2 characters, compared ignoring case (the first spelling
// stays), sorted ignoring case; at most kMostChips.
juce::StringArray tags(const juce::Array<PresetEntry>& entries);

// The chip's label: the text when it has fewer than 29 characters, else "..." and its last
// 28 characters, trimmed.
juce::String label(const juce::String& text);
} // namespace PresetChips

namespace PresetFilter
{
struct Selection
{
    bool favouritesOnly = false;
    juce::StringArray soundbanks; // selected sound-bank keys
    juce::StringArray tags;       // selected tags
    juce::String search;          // searched in names only
};

// All four tests: favourite when asked; any selected sound bank equals the key ignoring case;
// any selected tag equals any of the entry's tags ignoring case; the name contains the search
// text ignoring case. An empty group or search passes everything.
bool passes(const PresetEntry& entry, const Selection& selection);

// The entries that pass, in the order of all.
juce::Array<PresetEntry> apply(const juce::Array<PresetEntry>& all, const Selection& selection);
} // namespace PresetFilter
