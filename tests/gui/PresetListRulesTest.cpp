// The browser's pure list rules: the table's order per column, the chip lists and labels, and
// the filter from all entries to the visible ones.
#include "gui/presets/PresetChips.h"
#include "support/CaseName.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
PresetEntry entry(int index, const char* name, const char* key, const char* bank, juce::StringArray tags,
                  bool favourite = false)
{
    PresetEntry e;
    e.index = index;
    e.name = name;
    e.path = juce::String("/presets/") + name + ".brenor";
    e.soundbankKey = key;
    e.soundbank = bank;
    e.tags = std::move(tags);
    e.favourite = favourite;
    return e;
}

// Tables hold plain texts: framework objects in static tables outlive its leak check.
using Texts = std::vector<const char*>;

// Turns a table of plain texts into a `juce::StringArray` only when a test runs, so no framework
// string lives in a static table.
juce::StringArray strings(const Texts& texts)
{
    juce::StringArray result;
    for (const auto* text : texts)
        result.add(text);
    return result;
}

// Collects the names in the entries' current order; that order is what the order and filter tables
// check.
juce::StringArray namesOf(const juce::Array<PresetEntry>& entries)
{
    juce::StringArray result;
    for (const auto& e : entries)
        result.add(e.name);
    return result;
}

// ---- Order ----------------------------------------------------------------------------

struct OrderCase
{
    const char* what;
    int column;
    bool forwards;
    Texts expected;
};

// The unsorted order (Pad 10, pad 2, Bass, Lead) is what any tie and any unknown column fall back
// to. Bass has one empty tag and pad 2 has none; the cases treat both first tags as empty. Keys
// differ in case ("a", "A B", "b", "C") so that key order has to ignore case.
juce::Array<PresetEntry> orderEntries()
{
    return {
        entry(0, "Pad 10", "b", "B", {"Warm"}),
        entry(1, "pad 2", "A B", "B", {}, true),
        entry(2, "Bass", "a", "A", {""}),
        entry(3, "Lead", "C", "C", {"bright", "Warm"}, true),
    };
}

// Going by the case names, column 1 is the favourite mark, 2 the name, 3 the first tag and 4 the
// sound-bank key. Ties keep their unsorted order even backwards: pad 2 stays before Bass whichever
// way the first tags are sorted, and favourites come first in both directions.
const OrderCase kOrderCases[] = {
    {"names naturally ignoring case", 2, true, {"Bass", "Lead", "pad 2", "Pad 10"}},
    {"names backwards", 2, false, {"Pad 10", "pad 2", "Lead", "Bass"}},
    {"first tags, empty ones first", 3, true, {"pad 2", "Bass", "Lead", "Pad 10"}},
    {"first tags backwards, empty ones last", 3, false, {"Pad 10", "Lead", "pad 2", "Bass"}},
    {"sound-bank keys, not names", 4, true, {"Bass", "pad 2", "Pad 10", "Lead"}},
    {"sound-bank keys backwards", 4, false, {"Lead", "Pad 10", "pad 2", "Bass"}},
    {"favourites first, others keep their order", 1, true, {"pad 2", "Lead", "Pad 10", "Bass"}},
    {"favourites first backwards too", 1, false, {"pad 2", "Lead", "Pad 10", "Bass"}},
    {"an unknown column keeps the order", 9, true, {"Pad 10", "pad 2", "Bass", "Lead"}},
};

class PresetOrderTable : public ::testing::TestWithParam<OrderCase>
{};

TEST_P(PresetOrderTable, SortsByTheColumn)
{
    const auto& c = GetParam();
    auto entries = orderEntries();
    // The sort works in place on a fresh copy of the four entries for each case.
    PresetOrder::sort(entries, c.column, c.forwards);
    // Comparing joined strings makes a failure print the whole order at once.
    EXPECT_EQ(namesOf(entries).joinIntoString("|"), strings(c.expected).joinIntoString("|"));
}

// The fourth argument gives each instantiated case its test name.
INSTANTIATE_TEST_SUITE_P(Table, PresetOrderTable, ::testing::ValuesIn(kOrderCases), CaseName{});

// ---- Chips ----------------------------------------------------------------------------

TEST(PresetChips, SoundBanksAreDistinctIgnoringCaseLongEnoughAndSortedByShownName)
{
    // Six entries in which three keys drop out: "x" is shorter than two characters, "" is empty,
    // and "zeta key" repeats "Zeta Key" ignoring case. Only the first "Zeta Key" entry supplies
    // the name, "Alpha".
    const juce::Array<PresetEntry> entries{
        entry(0, "a", "Zeta Key", "Alpha", {}), entry(1, "b", "x", "x", {}),      entry(2, "c", "", "", {}),
        entry(3, "d", "zeta key", "Other", {}), entry(4, "e", "Mid", "beta", {}), entry(5, "f", "AB", "AB", {}),
    };
    const auto chips = PresetChips::soundbanks(entries);
    ASSERT_EQ(chips.size(), 3u);
    // The first entry with a key decides its letter case and its name; sorted by name.
    EXPECT_EQ(chips[0].value, "AB");
    EXPECT_EQ(chips[1].value, "Zeta Key");
    EXPECT_EQ(chips[1].text, "Alpha");
    EXPECT_EQ(chips[2].value, "Mid");
    EXPECT_EQ(chips[2].text, "beta");
    // Sorted by name ignoring case: "AB" < "Alpha" < "beta".
    EXPECT_EQ(chips[0].text, "AB");
}

TEST(PresetChips, TagsAreDistinctIgnoringCaseLongEnoughAndSorted)
{
    // "X" and "" are too short, while "WARM" and "Ab" repeat earlier tags ignoring case. That
    // leaves the first spellings ab, Bright and warm, sorted ignoring case.
    const juce::Array<PresetEntry> entries{
        entry(0, "a", "", "", {"warm", "X", ""}),
        entry(1, "b", "", "", {"Bright", "WARM"}),
        entry(2, "c", "", "", {"ab", "Ab"}),
    };
    EXPECT_EQ(PresetChips::tags(entries), juce::StringArray({"ab", "Bright", "warm"}));
    EXPECT_TRUE(PresetChips::tags({}).isEmpty());
    EXPECT_TRUE(PresetChips::soundbanks({}).empty());
}

// The rule as a plain pairwise pass: each value compared with every one kept before it.
std::vector<PresetChips::Chip> pairwiseSoundbanks(const juce::Array<PresetEntry>& entries)
{
    // A quadratic reference: a key is kept when it has at least two characters and no kept key
    // equals it in lower case. The stable sort by shown name, ignoring case, then leaves equal
    // names in the order they first appeared.
    std::vector<PresetChips::Chip> chips;
    for (const auto& e : entries)
        if (e.soundbankKey.length() >= 2 && std::none_of(chips.begin(), chips.end(), [&](const auto& chip) {
                return chip.value.toLowerCase() == e.soundbankKey.toLowerCase();
            }))
            chips.push_back({e.soundbankKey, e.soundbank});
    std::stable_sort(chips.begin(), chips.end(),
                     [](const auto& a, const auto& b) { return a.text.compareIgnoreCase(b.text) < 0; });
    return chips;
}

// The same reference rule for tags: length at least two, first spelling kept, stable case-ignoring
// sort.
juce::StringArray pairwiseTags(const juce::Array<PresetEntry>& entries)
{
    juce::StringArray tags;
    for (const auto& e : entries)
        for (const auto& tag : e.tags)
            if (tag.length() >= 2 && std::none_of(tags.begin(), tags.end(),
                                                  [&](const auto& t) { return t.toLowerCase() == tag.toLowerCase(); }))
                tags.add(tag);
    std::stable_sort(tags.begin(), tags.end(), [](const auto& a, const auto& b) { return a.compareIgnoreCase(b) < 0; });
    return tags;
}

// Joins "value=text" pairs so a mismatch shows both the key and the name of every chip.
juce::String describe(const std::vector<PresetChips::Chip>& chips)
{
    juce::StringArray texts;
    for (const auto& chip : chips)
        texts.add(chip.value + "=" + chip.text);
    return texts.joinIntoString("|");
}

// Values that fold alike in one way but not the other ("ſ" and "s" are equal ignoring case, yet
// differ in lower case), case variants, short ones and repeats, in random order: the sorting
// passes keep every tie as the pairwise pass does, by first appearance.
TEST(PresetChips, GatherLikeThePairwisePassOverTiesAndCaseVariants)
{
    // The escaped pieces are UTF-8 byte sequences, turned into characters by `fromUTF8` below. The
    // other pieces are ASCII letters and a space.
    const char* const pieces[] = {"a", "A", "s", "S", "\xc5\xbf", "\xc3\xa9", "\xc3\x89", "b", " "};
    // A fixed seed builds the same entries on every run, and each failure names its round.
    juce::Random random(20240611);
    for (int round = 0; round < 20; ++round)
    {
        juce::Array<PresetEntry> entries;
        for (int i = 0; i < 60; ++i)
        {
            // Each text joins one to four pieces, because the count runs from `nextInt(4)` down to
            // zero inclusive. A single one-character piece gives a value that is too short to
            // count.
            const auto text = [&] {
                juce::String t;
                for (int n = random.nextInt(4); n >= 0; --n)
                    t << juce::String::fromUTF8(pieces[random.nextInt(juce::numElementsInArray(pieces))]);
                return t;
            };
            juce::StringArray tags;
            // Zero to three tags per entry, since this loop stops before zero.
            for (int n = random.nextInt(4); n > 0; --n)
                tags.add(text());
            auto e = entry(i, "x", "", "", tags);
            e.soundbankKey = text();
            e.soundbank = text();
            entries.add(e);
        }
        ASSERT_EQ(describe(PresetChips::soundbanks(entries)), describe(pairwiseSoundbanks(entries))) << round;
        ASSERT_EQ(PresetChips::tags(entries), pairwiseTags(entries)) << round;
    }
}

// 20,000 sound banks and 60,000 tags, each seen again later in other letter case: the chips
// offered are the first in display order, spelled and named as their first entries.
TEST(PresetChips, ManyDistinctValuesOfferTheFirstChipsInDisplayOrder)
{
    constexpr int kBanks = 20000;
    juce::Array<PresetEntry> entries;
    // Pads numbers to five digits so plain and natural order agree, for example 7 becomes "00007".
    const auto number = [](int n) { return juce::String(n).paddedLeft('0', 5); };
    for (int i = 0; i < kBanks; ++i)
    {
        // Names run backwards against the keys, so that display order is not scan order.
        const auto key = "key " + number(i), name = "Name " + number(kBanks - 1 - i);
        // Entry i pairs key i with name number 19999 − i and carries three distinct tags, 3i to
        // 3i+2, in three spellings: 60,000 tags in all.
        entries.add(entry(i, "x", key.toRawUTF8(), name.toRawUTF8(),
                          {"tag" + number(3 * i), "Tag" + number(3 * i + 1), "TAG" + number(3 * i + 2)}));
    }
    for (int i = 0; i < kBanks; ++i)
    {
        const auto key = "KEY " + number(i);
        // The same keys again in capitals, with a name that would sort before every "Name …" if it
        // replaced the first one. The repeated tag "TAG" + 3i likewise differs only in case from
        // "tag" + 3i.
        entries.add(entry(kBanks + i, "x", key.toRawUTF8(), "A later name", {"TAG" + number(3 * i)}));
    }

    const auto chips = PresetChips::soundbanks(entries);
    // The chip list is capped at `kMostChips`. Chip i is named "Name " + number(i), which came
    // from entry 19999 − i, so its key is "key " + number(19999 − i); for example, chip 0 has key
    // "key 19999".
    ASSERT_EQ(chips.size(), static_cast<size_t>(PresetChips::kMostChips));
    for (int i = 0; i < PresetChips::kMostChips; ++i)
    {
        const auto& chip = chips[static_cast<size_t>(i)];
        ASSERT_EQ(chip.text, "Name " + number(i)) << i;
        ASSERT_EQ(chip.value, "key " + number(kBanks - 1 - i)) << i;
    }

    const auto tags = PresetChips::tags(entries);
    // Tags sort by their numbers, so tag i comes from entry i / 3 and keeps spelling i % 3. For
    // example, tag 4 is "Tag00004".
    ASSERT_EQ(tags.size(), PresetChips::kMostChips);
    const char* const spellings[] = {"tag", "Tag", "TAG"};
    for (int i = 0; i < PresetChips::kMostChips; ++i)
        ASSERT_EQ(tags[i], spellings[i % 3] + number(i)) << "the first spelling stays";
}

TEST(PresetChips, LabelsKeep28CharactersAndShortenLongerOnesFromTheFront)
{
    const juce::String exactly28 = "abcdefghijklmnopqrstuvwxyz12";
    // Exactly 28 characters pass through unchanged.
    EXPECT_EQ(PresetChips::label(exactly28), exactly28);
    // At 29 characters the first one goes and "..." takes its place before the last 28.
    EXPECT_EQ(PresetChips::label("0" + exactly28), "..." + exactly28);
    // This name has 36 characters, so the last 28 start at index 8, the "g" of "long". The double
    // space inside is kept.
    EXPECT_EQ(PresetChips::label("Very long bank  name with a gap here"), "...g bank  name with a gap here");
    // This name has 30 characters, and its last 28 begin with a space. That space is trimmed away,
    // leaving 27 characters after the "...".
    EXPECT_EQ(PresetChips::label("xx abcdefghijklmnopqrstuvwxyz1"), "...abcdefghijklmnopqrstuvwxyz1")
        << "the kept 28 characters are trimmed";
    // Twenty-eight two-byte letters make 56 bytes but only 28 characters, so the label stays
    // whole.
    EXPECT_EQ(PresetChips::label(juce::String::fromUTF8("ÄÖÜäöüßÄÖÜäöüßÄÖÜäöüßÄÖÜäöüß")),
              juce::String::fromUTF8("ÄÖÜäöüßÄÖÜäöüßÄÖÜäöüßÄÖÜäöüß"))
        << "characters, not bytes, are counted";
}

// ---- Filter ---------------------------------------------------------------------------

struct FilterCase
{
    // `what` names the case, and `search` is matched against names only. Empty `soundbanks` or
    // `tags` lists select nothing in that group.
    const char* what;
    bool favouritesOnly;
    Texts soundbanks;
    Texts tags;
    const char* search;
    Texts expected;
};

// Two entries share the key "Factory", and two keys differ only in case ("User Bank", "user
// bank"). Noise has no key and only an empty tag.
juce::Array<PresetEntry> filterEntries()
{
    return {
        entry(0, "Warm Pad", "Factory", "Factory", {"Pad", "Warm"}, true),
        entry(1, "Sub Bass", "Factory", "Factory", {"Bass"}),
        entry(2, "Bright Lead", "User Bank", "Bank", {"Lead"}, true),
        entry(3, "pad two", "user bank", "Bank", {"pad"}),
        entry(4, "Noise", "", "", {""}),
    };
}

// The cases show that values within one group match any of them, while the groups and the search
// must all pass.
const FilterCase kFilterCases[] = {
    {"nothing selected shows all in order",
     false,
     {},
     {},
     "",
     {"Warm Pad", "Sub Bass", "Bright Lead", "pad two", "Noise"}},
    {"favourites only", true, {}, {}, "", {"Warm Pad", "Bright Lead"}},
    {"one sound bank", false, {"Factory"}, {}, "", {"Warm Pad", "Sub Bass"}},
    {"sound banks ignore case", false, {"USER BANK"}, {}, "", {"Bright Lead", "pad two"}},
    {"two sound banks show both",
     false,
     {"Factory", "user bank"},
     {},
     "",
     {"Warm Pad", "Sub Bass", "Bright Lead", "pad two"}},
    {"a tag matches any of an entry's tags", false, {}, {"warm"}, "", {"Warm Pad"}},
    {"two tags show either", false, {}, {"PAD", "Lead"}, "", {"Warm Pad", "Bright Lead", "pad two"}},
    {"sound bank and tag must both match", false, {"Factory"}, {"Pad"}, "", {"Warm Pad"}},
    {"search ignores case", false, {}, {}, "PAD", {"Warm Pad", "pad two"}},
    {"search looks at names only", false, {}, {}, "Factory", {}},
    {"search within the chips", false, {"user bank"}, {}, "two", {"pad two"}},
    {"favourites and chips together", true, {}, {"pad"}, "", {"Warm Pad"}},
    {"a selection nothing matches", false, {"Nobody"}, {}, "", {}},
};

class PresetFilterTable : public ::testing::TestWithParam<FilterCase>
{};

TEST_P(PresetFilterTable, ShowsTheEntriesThatPassEveryGroup)
{
    const auto& c = GetParam();
    // The aggregate follows the declared member order: favourites flag, sound banks, tags, search
    // text.
    const PresetFilter::Selection selection{c.favouritesOnly, strings(c.soundbanks), strings(c.tags), c.search};
    // The visible entries keep the input order; no case expects any reordering.
    EXPECT_EQ(namesOf(PresetFilter::apply(filterEntries(), selection)).joinIntoString("|"),
              strings(c.expected).joinIntoString("|"));
}

INSTANTIATE_TEST_SUITE_P(Table, PresetFilterTable, ::testing::ValuesIn(kFilterCases), CaseName{});
} // namespace
