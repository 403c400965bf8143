// The arpeggiator's note orders: the seven modes with their octave copies, played through
// the step clock, and patterns built from every MIDI key held at once.
#include "support/ArpSeqFixture.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
constexpr int C4 = 60, E4 = 64, G4 = 67;

// 25 steps per second, so a few cycles take little rendering.
constexpr float kFastFreeRate = 1.0f;
constexpr long kSamplesPerStep = 1764; // 44100 / 25

struct OrderCase
{
    int mode;
    int range;
    std::vector<int> pressed; // in this order
    std::vector<int> cycle;   // one pass of the pattern
};

const OrderCase kOrderCases[] = {
    // C4 E4 G4, range 1.
    {5, 1, {C4, E4, G4}, {60, 64, 67, 72, 76, 79}},
    {0, 1, {C4, E4, G4}, {67, 64, 60, 79, 76, 72}},
    {6, 1, {C4, E4, G4}, {67, 64, 60, 55, 52, 48}},
    {2, 1, {C4, E4, G4}, {60, 64, 67, 48, 52, 55}},
    {4, 1, {C4, E4, G4}, {67, 64, 60, 79, 76, 72}},
    {1, 1, {C4, E4, G4}, {60, 64, 67, 72, 76, 79, 76, 72, 67, 64}},
    {3, 1, {C4, E4, G4}, {60, 64, 67, 72, 76, 79, 79, 76, 72, 67, 64, 60}},
    // Range 0 and 2.
    {5, 0, {G4, C4, E4}, {60, 64, 67}},
    {4, 0, {G4, C4, E4}, {64, 60, 67}},
    {1, 0, {C4, E4, G4}, {60, 64, 67, 64}},
    {1, 0, {C4, E4}, {60, 64}},
    {1, 0, {C4}, {60}},
    {3, 0, {E4, C4}, {60, 64, 64, 60}},
    {5, 2, {C4, G4}, {60, 67, 72, 79, 84, 91}},
    {6, 2, {C4, G4}, {67, 60, 55, 48, 43, 36}},
    {2, 2, {E4}, {64, 52, 40}},
    {0, 2, {C4, E4}, {64, 60, 76, 72, 88, 84}},
};

class ArpeggiatorOrder : public testing::TestWithParam<OrderCase>
{};

TEST_P(ArpeggiatorOrder, PlaysTheModesOrderAndRepeatsIt)
{
    const auto& c = GetParam();
    ArpSeqFixture f;
    f.set("arpSeqTempoSync", 0.0f);
    f.set("arpSeqTempo", kFastFreeRate);
    f.set("arpMode", static_cast<float>(c.mode));
    f.set("arpRange", static_cast<float>(c.range));
    f.set("arpOn", 1.0f);
    for (int note : c.pressed)
        f.press(note);

    const long cycles = 2;
    f.run(cycles * static_cast<long>(c.cycle.size()) * kSamplesPerStep - 1);

    std::vector<int> expected;
    for (long i = 0; i < cycles; ++i)
        expected.insert(expected.end(), c.cycle.begin(), c.cycle.end());
    EXPECT_EQ(f.voices.notesPlayed(), expected);
    for (const auto& event : f.voices.noteOns())
    {
        EXPECT_EQ(event.channel, 0);
        EXPECT_FLOAT_EQ(event.velocity, 1.0f);
        EXPECT_FALSE(event.legato) << "each arpeggio note releases the one before";
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, ArpeggiatorOrder, testing::ValuesIn(kOrderCases), [](const auto& row) {
    return "mode" + std::to_string(row.param.mode) + "range" + std::to_string(row.param.range) + "case" +
           std::to_string(row.index);
});

// Every key held at once, with two octave copies: the largest patterns there are.
struct FullKeyboardCase
{
    int mode;
    int count;
    std::vector<std::pair<int, int>> entries; // index, note
};

const FullKeyboardCase kFullKeyboardCases[] = {
    {5, 384, {{0, 0}, {1, 1}, {127, 127}, {128, 12}, {256, 24}, {383, 151}}},
    {6, 384, {{0, 127}, {127, 0}, {128, 115}, {255, -12}, {383, -24}}},
    {0, 384, {{0, 127}, {127, 0}, {128, 139}, {383, 24}}},
    {2, 384, {{0, 0}, {127, 127}, {128, -12}, {383, 103}}},
    // Pressed evens first, then odds: most recent first is 127, 125, ..., 1, 126, ..., 0.
    {4, 384, {{0, 127}, {1, 125}, {63, 1}, {64, 126}, {127, 0}, {128, 139}, {383, 24}}},
    {1, 766, {{0, 0}, {383, 151}, {384, 150}, {765, 1}}},
    {3, 768, {{0, 0}, {383, 151}, {384, 151}, {767, 0}}},
};

class ArpeggiatorFullKeyboard : public testing::TestWithParam<FullKeyboardCase>
{};

TEST_P(ArpeggiatorFullKeyboard, BuildsThePatternOfAll128Keys)
{
    const auto& c = GetParam();
    ArpSeqFixture f;
    f.set("arpMode", static_cast<float>(c.mode));
    f.set("arpRange", 2.0f);
    f.set("arpOn", 1.0f);
    for (int note = 0; note < 128; note += 2)
        f.press(note);
    for (int note = 1; note < 128; note += 2)
        f.press(note);

    const auto& arp = *f.controller->arpeggiator;
    ASSERT_EQ(arp.heldNotes.size(), 128);
    ASSERT_EQ(arp.patternCount, c.count);
    for (const auto& [index, note] : c.entries)
        EXPECT_EQ(arp.pattern[static_cast<size_t>(index)], note) << "entry " << index;

    // Runs of 128 neighbouring keys with octave copies; modes 1 and 3 come back down the
    // same way (mode 1 without repeating the two ends).
    const auto at = [&arp](int i) { return arp.pattern[static_cast<size_t>(i)]; };
    const int ascent = 384;
    for (int i = 1; i < ascent && c.mode != 4; ++i)
    {
        if (i % 128 != 0)
        {
            EXPECT_EQ(std::abs(at(i) - at(i - 1)), 1) << "entry " << i;
        }
    }
    for (int i = 0; i < ascent && c.mode == 3; ++i)
        EXPECT_EQ(at(ascent + i), at(ascent - 1 - i));
    for (int i = 0; i < ascent - 2 && c.mode == 1; ++i)
        EXPECT_EQ(at(ascent + i), at(ascent - 2 - i));
}

INSTANTIATE_TEST_SUITE_P(Modes, ArpeggiatorFullKeyboard, testing::ValuesIn(kFullKeyboardCases),
                         [](const auto& row) { return "mode" + std::to_string(row.param.mode); });

TEST(ArpeggiatorHeldNotes, KeysAreHeldOnceAndChangesApplyAtTheNextKey)
{
    ArpSeqFixture f;
    f.set("arpMode", 5.0f);
    f.set("arpOn", 1.0f);
    f.press(C4);
    f.press(E4);
    f.press(C4);
    const auto& arp = *f.controller->arpeggiator;
    EXPECT_EQ(arp.heldNotes.size(), 2);
    EXPECT_EQ(arp.patternCount, 2);

    // A mode change waits for the next key press or release, even of a key not held.
    f.set("arpMode", 6.0f);
    EXPECT_EQ(arp.pattern[0], C4);
    f.release(G4);
    EXPECT_EQ(arp.patternCount, 2);
    EXPECT_EQ(arp.pattern[0], E4);

    f.release(E4);
    f.release(C4);
    EXPECT_EQ(arp.patternCount, 0);
    EXPECT_TRUE(f.controller->isIdle());
}

TEST(ArpeggiatorHeldNotes, AnEmptyPatternReleasesAndPlaysNothing)
{
    ArpSeqFixture f;
    f.set("arpSeqTempoSync", 0.0f);
    f.set("arpSeqTempo", kFastFreeRate);
    f.set("arpOn", 1.0f);
    f.press(C4);
    f.run(kSamplesPerStep);
    f.release(C4);
    f.voices.clear();
    f.run(kSamplesPerStep);
    EXPECT_TRUE(f.voices.noteOns().empty());
    EXPECT_TRUE(f.voices.has(VoiceRecorder::Kind::releaseAll));
    EXPECT_TRUE(f.voices.gated.empty());
}
} // namespace
