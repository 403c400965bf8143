// A switch of the MPE mode while a key is held ends the notes the arpeggiator and the
// sequencer play from it: the key's release comes in the other mode, where the note input
// ignores it, so nothing else would stop the pattern. Rendered through the whole processor
// and measured.
#include "support/CaseName.h"
#include "support/PlainProcessor.h"

#include <gtest/gtest.h>

namespace
{
using Cue = PlainProcessor::Cue;

constexpr double kSilentDb = -90.0; // the DC blocker's and release's last traces lie far below
constexpr double kSoundingDb = -40.0;

struct SwitchCase
{
    const char* what;
    const char* player; // "arpOn" or "seqOn"
    bool mpeFirst;      // MPE on before the key, switched off while it is held
};

void PrintTo(const SwitchCase& c, std::ostream* os)
{
    *os << c.what;
}

const SwitchCase kCases[] = {
    {"arpeggiator, MPE switched on", "arpOn", false},
    {"sequencer, MPE switched on", "seqOn", false},
    {"arpeggiator, MPE switched off", "arpOn", true},
    {"sequencer, MPE switched off", "seqOn", true},
};

double peakDb(const measure::Signal& y, double from, double to, double rate)
{
    return measure::toDb(
        measure::peak(measure::slice(y, static_cast<size_t>(from * rate), static_cast<size_t>(to * rate))));
}

double rmsDb(const measure::Signal& y, double from, double to, double rate)
{
    return measure::toDb(
        measure::rms(measure::slice(y, static_cast<size_t>(from * rate), static_cast<size_t>(to * rate))));
}

class MpeSwitchHeldKeys : public testing::TestWithParam<SwitchCase>
{};

TEST_P(MpeSwitchHeldKeys, TheSwitchEndsThePatternAndTheNextKeyPlaysNormally)
{
    const auto& c = GetParam();
    PlainProcessor p;
    p.set(c.player, 1.0f);
    p.set("arpSeqTempoSync", 0.0f);
    p.set("arpSeqTempo", 0.125f); // 24 x + 1 = 4 steps per second
    p.set("mpeEnabled", c.mpeFirst ? 1.0f : 0.0f);

    // Channel 2 is a member channel with MPE on and an ordinary channel with it off. A key
    // held from 0 to 1 s with the switch at 0.5 s; a second key from 4 to 6 s.
    const float afterSwitch = c.mpeFirst ? 0.0f : 1.0f;
    const std::vector<Cue> cues = {
        {0.0, juce::MidiMessage::noteOn(2, 60, 0.8f)}, {0.5, {}, "mpeEnabled", afterSwitch},
        {1.0, juce::MidiMessage::noteOff(2, 60)},      {4.0, juce::MidiMessage::noteOn(2, 64, 0.8f)},
        {6.0, juce::MidiMessage::noteOff(2, 64)},
    };
    const auto y = p.play(6.5, cues);
    const double rate = p.sampleRate;

    EXPECT_GT(rmsDb(y, 0.1, 0.5, rate), kSoundingDb) << "the key plays before the switch";
    EXPECT_LT(peakDb(y, 1.5, 4.0, rate), kSilentDb) << "nothing plays on after the switch and the key's release";

    // The second key: the arpeggiator or sequencer plays it with MPE off; with MPE on it goes
    // to the voices directly and sustains, not cut by a pattern step that has no keys left.
    for (const double from : {4.5, 5.0, 5.5})
        EXPECT_GT(rmsDb(y, from, from + 0.25, rate), kSoundingDb) << "second key at " << from << " s";
}

INSTANTIATE_TEST_SUITE_P(MpeSwitch, MpeSwitchHeldKeys, testing::ValuesIn(kCases), CaseName());

TEST(MpeSwitchHeldKeysControl, WithoutASwitchTheReleaseEndsThePattern)
{
    PlainProcessor p;
    p.set("arpOn", 1.0f);
    p.set("arpSeqTempoSync", 0.0f);
    p.set("arpSeqTempo", 0.125f);
    const auto y =
        p.play(2.0, {{0.0, juce::MidiMessage::noteOn(2, 60, 0.8f)}, {1.0, juce::MidiMessage::noteOff(2, 60)}});
    EXPECT_GT(rmsDb(y, 0.1, 1.0, p.sampleRate), kSoundingDb);
    EXPECT_LT(peakDb(y, 1.1, 2.0, p.sampleRate), kSilentDb);
}
} // namespace
