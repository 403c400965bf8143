/*
 * Finds a parameter by its ID text. The ID table is copied once into (text, position) pairs sorted
 * by text, and each lookup binary-searches that array. The array is a function-local static, so it
 * is built on the first call.
 */
#include "engine/ParameterId.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

namespace ParameterIds
{
namespace
{
using Entry = std::pair<std::string_view, ParamId>;

// The table sorted by text, built once on first use.
const std::array<Entry, numParameters>& sortedEntries()
{
    static const auto entries = [] {
        std::array<Entry, numParameters> sorted;
        for (int i = 0; i < numParameters; ++i)
            sorted[static_cast<size_t>(i)] = {parameterTexts[i], static_cast<ParamId>(i)};
        std::sort(sorted.begin(), sorted.end());
        return sorted;
    }();
    return entries;
}
} // namespace

std::optional<ParamId> find(juce::StringRef idText)
{
    const std::string_view wanted(idText.text.getAddress());
    const auto& entries = sortedEntries();
    // lower_bound lands on the first text not below the key, so "pa" lands on "pan", which the
    // exact-match test below then rejects.
    const auto at = std::lower_bound(entries.begin(), entries.end(), wanted,
                                     [](const Entry& entry, std::string_view key) { return entry.first < key; });
    if (at == entries.end() || at->first != wanted)
        return std::nullopt;
    return at->second;
}
} // namespace ParameterIds
