// The host's reset, its note choke and its note-off of wildcards. A reset stops every sound
// at once (notes in either dialect, notes the pedal or the arpeggiator holds, MPE notes, the
// effects' tails) and a choke stops the voices of the notes it names, each within a few
// milliseconds and without a step in the output larger than the sound's own; the host hears
// of the end of each of its notes. Chokes and note-offs with wildcards find MIDI notes too.
#include "ClapTestSupport.h"
#include "support/Measure.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
using namespace claptest;

// Where the reset comes (a block boundary) or the choke (inside a block).
constexpr uint64_t kReset = 94 * kBlock;
constexpr uint64_t kChoke = 24100;
// Silence from a few milliseconds after the stop: the reset's fade is one millisecond, the
// choke's is the voices' steal fade of about 4.5 ms.
constexpr uint64_t kResetSilentAfter = kReset + static_cast<uint64_t>(0.003 * kRate);
constexpr uint64_t kChokeSilentAfter = kChoke + static_cast<uint64_t>(0.008 * kRate);
// A choke leaves the output high-pass to settle as after any note (a DC offset well below
// -50 dB that decays smoothly); by then it is exact silence too.
constexpr uint64_t kChokeSettled = kChoke + static_cast<uint64_t>(0.25 * kRate);
constexpr uint64_t kLength = kReset + static_cast<uint64_t>(1.0 * kRate);
// Below the denormal guards the effects add, far below anything audible.
constexpr double kSilence = 1e-5;
// Well above silence: something would still sound.
constexpr double kAudible = 1e-3;

struct Setting
{
    const char* name;
    double value;
};

// An event for the timeline, stored whole.
struct Timed
{
    uint64_t sample;
    std::vector<uint64_t> storage;
    template <typename Event> Timed(uint64_t at, const Event& event) : sample(at), storage((sizeof(Event) + 7) / 8)
    {
        std::memcpy(storage.data(), &event, sizeof(Event));
    }
    const clap::EventHeader& header() const { return *reinterpret_cast<const clap::EventHeader*>(storage.data()); }
};

// The effects off and a plain sound, whatever the default preset holds; then the case's own.
const std::vector<Setting> kDry = {{"FX Delay On", 0.0},  {"FX Reverb On", 0.0}, {"FX Chorus I", 0.0},
                                   {"FX Chorus II", 0.0}, {"FX Eq On", 0.0},     {"Amp Release", 0.1}};
// A sine, whose own steps are small, so that a click would stand out.
const std::vector<Setting> kSine = {
    {"Osc1 Waveform", 1.0}, {"Osc2 Waveform", 0.0}, {"SubOsc Waveform", 0.0}, {"Noise Volume", 0.0}};

std::unique_ptr<clapHost::HostedPlugin> makeSetUp(const std::vector<std::vector<Setting>>& settingLists)
{
    auto plugin = makePlugin();
    if (plugin == nullptr)
        return nullptr;
    for (const auto& settings : settingLists)
        for (const auto& setting : settings)
            setValue(*plugin, setting.name, setting.value);
    EXPECT_TRUE(plugin->activate(kRate, 1, 4096));
    EXPECT_TRUE(plugin->startProcessing());
    return plugin;
}

// Renders the events with the plug-in's reset before the blocks at the given samples.
Rendered play(const std::vector<std::vector<Setting>>& settings, const std::vector<Timed>& events,
              std::vector<uint64_t> resets = {}, uint64_t length = kLength)
{
    auto plugin = makeSetUp(settings);
    if (plugin == nullptr)
        return {};
    clapHost::Timeline timeline;
    for (const auto& event : events)
        timeline.add(event.sample, event.header());
    auto rendered = render(*plugin, timeline, length, kBlock, nullptr, [&](uint64_t blockStart) {
        for (const auto at : resets)
            if (at == blockStart)
                plugin->reset();
    });
    EXPECT_TRUE(plugin->problems().empty());
    return rendered;
}

double loudest(const Rendered& rendered, uint64_t from, uint64_t to)
{
    return std::max(measure::peak(measure::slice(rendered.left, from, to)),
                    measure::peak(measure::slice(rendered.right, from, to)));
}

// The largest step between neighbouring samples in [from, to): what any sound, and any
// click, shows; a settling DC offset barely does.
double largestStep(const Rendered& rendered, uint64_t from, uint64_t to)
{
    double step = 0.0;
    for (const auto* channel : {&rendered.left, &rendered.right})
        for (uint64_t i = std::max<uint64_t>(from, 1); i < to && i < channel->size(); ++i)
            step = std::max(step, static_cast<double>(std::abs((*channel)[i] - (*channel)[i - 1])));
    return step;
}

std::vector<int32_t> endedIds(const Rendered& rendered, uint64_t from = 0)
{
    std::vector<int32_t> ids;
    for (const auto& end : rendered.out.all<clap::NoteEvent>(clap::kEventNoteEnd))
        if (end.header.time >= from)
            ids.push_back(end.noteId);
    return ids;
}

clap::NoteEvent noteOn(int16_t channel, int16_t key, int32_t id)
{
    return clapHost::noteEvent(clap::kEventNoteOn, 0, channel, key, 0.8, id);
}

clap::NoteEvent noteOff(int16_t channel, int16_t key, int32_t id)
{
    return clapHost::noteEvent(clap::kEventNoteOff, 0, channel, key, 0.0, id);
}

clap::NoteEvent choke(int16_t channel, int16_t key, int32_t id)
{
    return clapHost::noteEvent(clap::kEventNoteChoke, 0, channel, key, 0.0, id);
}

TEST(ClapReset, SilencesEverySoundWithinMilliseconds)
{
    const auto pedalDown = clapHost::midiEvent(0, 0xb0, 64, 127);
    struct Case
    {
        const char* what;
        std::vector<Setting> settings;
        std::vector<Timed> events;
        std::vector<int32_t> ids; // the host's notes, each owed an end by the reset
    };
    const std::vector<Case> cases = {
        {"a CLAP note held", {}, {{0, noteOn(0, 60, 1)}}, {1}},
        {"a MIDI note held", {}, {{0, clapHost::midiEvent(0, 0x90, 60, 100)}}, {}},
        {"a note the sustain pedal holds", {}, {{0, pedalDown}, {0, noteOn(0, 60, 2)}, {4800, noteOff(0, 60, 2)}}, {2}},
        {"delay, reverb, chorus and EQ tails",
         {{"FX Delay On", 1.0},
          {"FX Delay Dry / Wet", 0.8},
          {"FX Delay Feedback", 0.8},
          {"FX Reverb On", 1.0},
          {"FX Reverb Dry / Wet", 0.8},
          {"FX Reverb Size", 1.0},
          {"FX Chorus I", 1.0},
          {"FX Eq On", 1.0},
          {"FX Eq Q", 0.0}},
         {{0, noteOn(0, 60, 3)}, {4800, noteOff(0, 60, 3)}},
         {}},
        {"a key the arpeggiator plays", {{"Arpeggiator On", 1.0}}, {{0, noteOn(0, 60, 4)}}, {4}},
        {"an MPE note", {{"MPE enabled", 1.0}}, {{0, clapHost::midiEvent(0, 0x91, 60, 100)}}, {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const auto untouched = play({kDry, c.settings}, c.events);
        ASSERT_GT(loudest(untouched, kResetSilentAfter, kResetSilentAfter + 9600), kAudible)
            << "the sound would go on without the reset";

        const auto reset = play({kDry, c.settings}, c.events, {kReset});
        EXPECT_GT(loudest(reset, kReset - 4800, kReset), kAudible);
        EXPECT_LT(loudest(reset, kResetSilentAfter, kLength), kSilence);
        EXPECT_EQ(endedIds(reset, kReset), c.ids);
    }
}

// After the reset the pedal is up and nothing is held: a new note plays and, once let go,
// ends as any released note does.
TEST(ClapReset, LeavesNothingHeldForTheNextNotes)
{
    const auto pedalDown = clapHost::midiEvent(0, 0xb0, 64, 127);
    const std::vector<Timed> events = {{0, pedalDown},
                                       {0, noteOn(0, 60, 1)},
                                       {4800, noteOff(0, 60, 1)},
                                       {kReset + 4800, noteOn(0, 64, 2)},
                                       {kReset + 9600, noteOff(0, 64, 2)}};
    const auto rendered = play({kDry, {{"Arpeggiator On", 0.0}}}, events, {kReset});
    EXPECT_GT(loudest(rendered, kReset + 4800, kReset + 9600), kAudible) << "the new note plays";
    EXPECT_LT(loudest(rendered, kReset + 9600 + 9600, kLength), kSilence) << "and ends once let go";
    EXPECT_EQ(endedIds(rendered), (std::vector<int32_t>{1, 2}));
}

// The reset ends a sine wherever it stands with a fade from its last sample: no step larger
// than the sine's own (a cut to silence would jump by the sine's value there).
TEST(ClapReset, FadesInsteadOfClicking)
{
    const std::vector<uint64_t> resets = {kReset, kReset + 40 * kBlock, kReset + 80 * kBlock};
    std::vector<Timed> events;
    events.emplace_back(0, noteOn(0, 57, 1));
    for (const auto at : resets)
        events.emplace_back(at + 4800, noteOn(0, 57, 1));
    const auto rendered = play({kDry, kSine}, events, resets, resets.back() + 9600);

    double largestCut = 0.0;
    for (const auto at : resets)
    {
        SCOPED_TRACE(at);
        const double own = largestStep(rendered, at - 4800, at);
        ASSERT_GT(own, 0.0);
        EXPECT_LE(largestStep(rendered, at, at + 480), 1.5 * own);
        EXPECT_LT(loudest(rendered, at + static_cast<uint64_t>(0.003 * kRate), at + 4800), kSilence);
        largestCut = std::max(largestCut, static_cast<double>(std::abs(rendered.left[at - 1])));
    }
    // The test means something: a cut at one of these points would have stepped further.
    EXPECT_GT(largestCut, 3.0 * largestStep(rendered, resets[0] - 4800, resets[0]));
}

TEST(ClapChoke, StopsTheNotesItNamesWithinMilliseconds)
{
    const auto pedalDown = clapHost::midiEvent(0, 0xb0, 64, 127);
    struct Case
    {
        const char* what;
        std::vector<Setting> settings;
        std::vector<Timed> events; // the choke included
        std::vector<int32_t> ids;  // the host's notes the choke ends
    };
    const std::vector<Case> cases = {
        {"by port, channel and key", {}, {{0, noteOn(1, 60, 1)}, {kChoke, choke(1, 60, -1)}}, {1}},
        {"by note id", {}, {{0, noteOn(1, 60, 2)}, {kChoke, choke(-1, -1, 2)}}, {2}},
        {"by key on any channel", {}, {{0, noteOn(3, 60, 3)}, {kChoke, choke(-1, 60, -1)}}, {3}},
        {"by channel, any key", {}, {{0, noteOn(4, 60, 4)}, {0, noteOn(4, 67, 5)}, {kChoke, choke(4, -1, -1)}}, {4, 5}},
        {"every note", {}, {{0, noteOn(0, 60, 6)}, {0, noteOn(5, 64, 7)}, {kChoke, choke(-1, -1, -1)}}, {6, 7}},
        {"with the sustain pedal down",
         {},
         {{0, pedalDown}, {0, noteOn(0, 60, 8)}, {4800, noteOff(0, 60, 8)}, {kChoke, choke(0, 60, -1)}},
         {8}},
        {"a released note still ringing",
         {{"Amp Release", 0.9}},
         {{0, noteOn(0, 60, 9)}, {kChoke - 2400, noteOff(0, 60, 9)}, {kChoke, choke(0, 60, 9)}},
         {9}},
        {"a MIDI note, by key", {}, {{0, clapHost::midiEvent(0, 0x90, 60, 100)}, {kChoke, choke(-1, 60, -1)}}, {}},
        {"a MIDI note, by channel, any key",
         {},
         {{0, clapHost::midiEvent(0, 0x92, 60, 100)}, {kChoke, choke(2, -1, -1)}},
         {}},
        {"a key the arpeggiator plays",
         {{"Arpeggiator On", 1.0}, {"Arp Range", 0.0}},
         {{0, noteOn(0, 60, 10)}, {kChoke, choke(0, 60, -1)}},
         {10}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto unchoked = c.events;
        unchoked.pop_back();
        const auto untouched = play({kDry, c.settings}, unchoked);
        ASSERT_GT(largestStep(untouched, kChokeSilentAfter, kChokeSettled), kAudible)
            << "the notes would go on without the choke";
        ASSERT_GT(loudest(untouched, kChokeSettled, kChokeSettled + 9600), kAudible);

        const auto choked = play({kDry, c.settings}, c.events);
        EXPECT_GT(loudest(choked, kChoke - 2400, kChoke), kAudible);
        EXPECT_LT(largestStep(choked, kChokeSilentAfter, kLength), kSilence);
        EXPECT_LT(loudest(choked, kChokeSettled, kLength), kSilence);
        auto ids = endedIds(choked);
        std::sort(ids.begin(), ids.end());
        EXPECT_EQ(ids, c.ids);
        for (const auto& end : choked.out.all<clap::NoteEvent>(clap::kEventNoteEnd))
        {
            EXPECT_GE(end.header.time, kChoke);
            EXPECT_LT(end.header.time, kChokeSilentAfter + kBlock) << "ends as its voice stops";
        }
    }
}

TEST(ClapChoke, LeavesOtherNotesAlone)
{
    const std::vector<Timed> events = {{0, noteOn(0, 60, 1)}, {0, noteOn(0, 64, 2)}, {kChoke, choke(0, 60, -1)}};
    const auto rendered = play({kDry}, events);
    EXPECT_GT(largestStep(rendered, kChokeSettled, kLength), kAudible);
    EXPECT_EQ(endedIds(rendered), (std::vector<int32_t>{1}));
}

// Hosts end every note at a transport stop with one note-off of wildcards; it also ends a
// note that came as MIDI.
TEST(ClapNoteOff, AWildcardEndsAMidiNote)
{
    const std::vector<Timed> held = {{0, clapHost::midiEvent(0, 0x90, 60, 100)}};
    auto released = held;
    released.emplace_back(kChoke, noteOff(-1, -1, -1));
    // Amp Release 0.1 has died away well within this.
    const uint64_t ended = kChoke + 9600;

    const auto untouched = play({kDry}, held);
    ASSERT_GT(loudest(untouched, ended, kLength), kAudible) << "the note would go on without the note-off";
    const auto rendered = play({kDry}, released);
    EXPECT_GT(loudest(rendered, kChoke - 2400, kChoke), kAudible);
    EXPECT_LT(loudest(rendered, ended, kLength), kSilence);
    EXPECT_TRUE(endedIds(rendered).empty()) << "the host hears of no end for a note it sent as MIDI";
}

// The choke's fade is as smooth as the reset's: a choked sine steps no further than it does
// while it plays.
TEST(ClapChoke, FadesInsteadOfClicking)
{
    const auto rendered = play({kDry, kSine}, {{0, noteOn(0, 57, 1)}, {kChoke, choke(0, 57, -1)}});
    const double own = largestStep(rendered, kChoke - 4800, kChoke);
    ASSERT_GT(own, 0.0);
    EXPECT_LE(largestStep(rendered, kChoke, kChokeSilentAfter), 1.5 * own);
}
} // namespace
