// Events act at their sample inside the block: parameter changes and notes (CLAP notes and
// MIDI alike) from exactly the sample they are stamped with, note expressions on the voice of
// their key, and the note-end event once a released note's voice has finished.
#include "ClapTestSupport.h"
#include "support/Measure.h"

#include <cmath>

namespace
{
using namespace claptest;

struct TimedEvent
{
    uint64_t sample;
    std::vector<uint64_t> storage;
    template <typename Event> TimedEvent(uint64_t at, const Event& event) : sample(at), storage((sizeof(Event) + 7) / 8)
    {
        std::memcpy(storage.data(), &event, sizeof(Event));
    }
    const clap::EventHeader& header() const { return *reinterpret_cast<const clap::EventHeader*>(storage.data()); }
};

Rendered renderEvents(const std::vector<TimedEvent>& events, uint64_t frames, uint32_t block = kBlock)
{
    auto plugin = makeProcessingPlugin();
    if (plugin == nullptr)
        return {};
    clapHost::Timeline timeline;
    for (const auto& event : events)
        timeline.add(event.sample, event.header());
    return render(*plugin, timeline, frames, block);
}

clap::Id idOf(const char* name)
{
    auto plugin = makePlugin();
    return plugin != nullptr ? parameterId(*plugin, name) : clap::kInvalidId;
}

TEST(ClapEventTiming, AParameterChangeActsFromItsOwnSample)
{
    const auto volume = idOf("Volume");
    const std::vector<TimedEvent> note = {{0, clapHost::noteEvent(clap::kEventNoteOn, 0, 0, 60, 0.8)}};
    auto changed = note;
    changed.emplace_back(1000, clapHost::paramValue(0, volume, 0.1));

    // 1000 lies inside the fourth block of 256, and inside the single block of 4096.
    for (const uint32_t block : {kBlock, 4096u})
    {
        SCOPED_TRACE(block);
        const auto reference = renderEvents(note, 4096, block);
        const auto result = renderEvents(changed, 4096, block);
        ASSERT_GT(measure::peak(reference.left), 0.01);
        EXPECT_EQ(measure::firstDifference(reference.left, result.left), 1000u);
        EXPECT_EQ(measure::firstDifference(reference.right, result.right), 1000u);
    }
}

TEST(ClapEventTiming, NotesStartAtTheirSampleInEitherDialect)
{
    constexpr uint64_t at = 777;
    const auto clapNote = renderEvents({{at, clapHost::noteEvent(clap::kEventNoteOn, 0, 0, 60, 100.0 / 127.0)}}, 4096);
    const auto midiNote = renderEvents({{at, clapHost::midiEvent(0, 0x90, 60, 100)}}, 4096);

    // Exact silence until the note's own sample, sound within a few milliseconds after it
    // (the voice's onset delay).
    EXPECT_GE(measure::onsetIndex(clapNote.left, 0.0f), at);
    EXPECT_LT(measure::onsetIndex(clapNote.left, 1e-3f), at + static_cast<uint64_t>(0.005 * kRate));
    // A CLAP note and the same MIDI note are one and the same to the synth.
    EXPECT_EQ(measure::firstDifference(clapNote.left, midiNote.left), clapNote.left.size());
}

// With MPE on, the host's tuning expression retunes the voice of its key; with MPE off, and
// for expressions other than tuning, brightness and pressure, nothing happens.
TEST(ClapEventTiming, NoteExpressionsReachTheVoiceOfTheirKey)
{
    const auto mpe = idOf("MPE enabled");
    constexpr uint64_t change = 24000, length = 48000;
    constexpr size_t window = 8192;

    struct Case
    {
        const char* what;
        bool mpeOn;
        int32_t expression;
        double value;
        double pitchRatio; // after the change, against before
        bool changesSound;
    };
    const Case cases[] = {
        {"tuning +12 with MPE on", true, clap::kExpressionTuning, 12.0, 2.0, true},
        {"tuning -12 with MPE on", true, clap::kExpressionTuning, -12.0, 0.5, true},
        {"tuning with MPE off", false, clap::kExpressionTuning, 12.0, 1.0, false},
        {"volume with MPE on", true, clap::kExpressionVolume, 0.1, 1.0, false},
        {"pan with MPE on", true, clap::kExpressionPan, 0.0, 1.0, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::vector<TimedEvent> played = {{0, clapHost::paramValue(0, mpe, c.mpeOn ? 1.0 : 0.0)},
                                                {0, clapHost::noteEvent(clap::kEventNoteOn, 0, 1, 57, 0.8)}};
        auto expressed = played;
        expressed.emplace_back(change, clapHost::noteExpression(0, c.expression, 57, c.value));

        const auto reference = renderEvents(played, length);
        const auto result = renderEvents(expressed, length);
        const auto before =
            measure::peakFrequency(measure::slice(result.left, 8000, 8000 + window), kRate, window, 50.0);
        const auto after = measure::peakFrequency(measure::slice(result.left, change + 8000, change + 8000 + window),
                                                  kRate, window, 50.0);
        EXPECT_NEAR(after / before, c.pitchRatio, 0.01 * c.pitchRatio);

        const auto difference = measure::firstDifference(reference.left, result.left);
        if (c.changesSound)
            EXPECT_GE(difference, change);
        else
            EXPECT_EQ(difference, reference.left.size());
    }
}

// A note's end goes to the host once the note is released and its voice has died away, with
// the note's own port, channel, key and id; a held note never ends by itself.
TEST(ClapEventTiming, NoteEndFollowsTheVoice)
{
    constexpr uint64_t length = 4 * 48000;
    const auto held = clapHost::noteEvent(clap::kEventNoteOn, 0, 2, 64, 0.8, 11);
    const auto played = clapHost::noteEvent(clap::kEventNoteOn, 0, 3, 60, 0.8, 42);
    const auto released = clapHost::noteEvent(clap::kEventNoteOff, 0, 3, 60, 0.0, 42);
    const auto rendered = renderEvents({{0, held}, {0, played}, {4800, released}}, length);

    const auto ends = rendered.out.all<clap::NoteEvent>(clap::kEventNoteEnd);
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0].noteId, 42);
    EXPECT_EQ(ends[0].portIndex, 0);
    EXPECT_EQ(ends[0].channel, 3);
    EXPECT_EQ(ends[0].key, 60);
    EXPECT_GT(ends[0].header.time, 4800u);
    EXPECT_TRUE(rendered.out.isSorted());
}

// The plug-in's reset releases what the host holds; the voices then end as released notes do.
TEST(ClapEventTiming, ResetReleasesHeldNotes)
{
    auto plugin = makeProcessingPlugin();
    ASSERT_NE(plugin, nullptr);
    clapHost::Timeline timeline;
    const auto note = clapHost::noteEvent(clap::kEventNoteOn, 0, 0, 60, 0.8, 5);
    timeline.add(0, note.header);
    const auto before = render(*plugin, timeline, 4800);
    EXPECT_TRUE(before.out.all<clap::NoteEvent>(clap::kEventNoteEnd).empty());

    plugin->plugin().reset(&plugin->plugin());
    clapHost::Timeline nothing;
    const auto after = render(*plugin, nothing, 4 * 48000);
    const auto ends = after.out.all<clap::NoteEvent>(clap::kEventNoteEnd);
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0].noteId, 5);
}
// Deactivation stops the voices: the host is owed the end of every note it still holds and
// gets it with the first block after activation. A wildcard note-off later ends only the
// notes played since.
TEST(ClapEventTiming, NotesHeldAcrossDeactivationEndOnce)
{
    auto plugin = makeProcessingPlugin();
    ASSERT_NE(plugin, nullptr);
    clapHost::Timeline before;
    const auto held = clapHost::noteEvent(clap::kEventNoteOn, 0, 0, 60, 0.8, 5);
    before.add(0, held.header);
    EXPECT_TRUE(render(*plugin, before, 4800).out.all<clap::NoteEvent>(clap::kEventNoteEnd).empty());

    plugin->stopProcessing();
    plugin->deactivate();
    ASSERT_TRUE(plugin->activate(kRate, 1, 4096));
    ASSERT_TRUE(plugin->startProcessing());

    clapHost::Timeline after;
    const auto played = clapHost::noteEvent(clap::kEventNoteOn, 0, 0, 64, 0.8, 7);
    const auto everything = clapHost::noteEvent(clap::kEventNoteOff, 0, -1, -1, 0.0, -1);
    after.add(0, played.header);
    after.add(4800, everything.header);
    const auto ends = render(*plugin, after, 4 * 48000).out.all<clap::NoteEvent>(clap::kEventNoteEnd);
    ASSERT_EQ(ends.size(), 2u);
    EXPECT_EQ(ends[0].noteId, 5);
    EXPECT_EQ(ends[0].key, 60);
    EXPECT_EQ(ends[0].header.time, 0u);
    EXPECT_EQ(ends[1].noteId, 7);
    EXPECT_GT(ends[1].header.time, 4800u);
}
} // namespace
