// The 170 parameters as a CLAP host sees them: host order, names, plain ranges, defaults and
// flags as documented; ids that never change; value texts and typed values (text that is not
// UTF-8 refused); the host's values applied and read back, and the plug-in's own changes
// carried back to the host.
#include "ClapTestSupport.h"
#include "support/ExpectedParameters.h"
#include "support/MalformedTypedText.h"
#include "support/Measure.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace
{
using namespace claptest;

TEST(ClapParameters, PublishedInHostOrderWithRangesDefaultsAndFlags)
{
    auto plugin = makePlugin();
    ASSERT_NE(plugin, nullptr);
    const auto infos = plugin->parameters();
    ASSERT_EQ(infos.size(), std::size(expected::kParameters));

    std::set<clap::Id> ids;
    for (const auto& parameter : expected::kParameters)
    {
        const auto& info = infos[static_cast<size_t>(parameter.hostIndex)];
        SCOPED_TRACE(parameter.id);
        EXPECT_STREQ(info.name, parameter.name);
        EXPECT_EQ(info.minValue, 0.0);
        EXPECT_EQ(info.maxValue, parameter.maximum);
        EXPECT_NEAR(info.defaultValue, parameter.defaultValue, 1e-6);
        const bool automatable = (parameter.flags & expected::NotAutomatable) == 0;
        EXPECT_EQ((info.flags & clap::kParamIsAutomatable) != 0, automatable);
        // Modulation and per-note automation are not offered; modulation events are ignored.
        EXPECT_EQ(info.flags & ~clap::kParamIsAutomatable, 0u);
        EXPECT_NE(info.id, clap::kInvalidId);
        ids.insert(info.id);
    }
    EXPECT_EQ(ids.size(), infos.size()) << "two parameters share an id";
}

// A host stores these numbers in its projects with every automation lane: they must never
// change between instances or versions. Two are pinned here.
TEST(ClapParameters, IdsStayTheSame)
{
    auto first = makePlugin();
    auto second = makePlugin();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    const auto a = first->parameters();
    const auto b = second->parameters();
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i)
        EXPECT_EQ(a[i].id, b[i].id) << a[i].name;

    EXPECT_EQ(parameterId(*first, "Volume"), 786459023u);
    EXPECT_EQ(parameterId(*first, "MTS Microtuning Active"), 2711018574u);
}

TEST(ClapParameters, ValueTextsAndTypedValues)
{
    auto plugin = makePlugin();
    ASSERT_NE(plugin, nullptr);
    const auto& p = plugin->plugin();
    const auto* params = plugin->extension<clap::PluginParams>(clap::kExtParams);
    ASSERT_NE(params, nullptr);
    const auto volume = parameterId(*plugin, "Volume");
    const auto pan = parameterId(*plugin, "Pan");

    // The same texts as in the other formats: 20 log10(0.5^2) and 20 log10(0.25^2).
    EXPECT_EQ(plugin->valueText(volume, 0.5), "-12.04 dB");
    EXPECT_EQ(plugin->valueText(volume, 0.25), "-24.08 dB");

    char small[4] = {'x', 'x', 'x', 'x'};
    ASSERT_TRUE(params->valueToText(&p, volume, 0.5, small, sizeof(small)));
    EXPECT_STREQ(small, "-12");
    EXPECT_FALSE(params->valueToText(&p, volume, 0.5, small, 0));
    EXPECT_FALSE(params->valueToText(&p, 12345u, 0.5, small, sizeof(small)));

    // A typed text is read as the parameter's own value text: the value it lands on shows it.
    const auto transpose = parameterId(*plugin, "Transpose");
    const auto waveform = parameterId(*plugin, "Osc1 Waveform");
    struct Case
    {
        clap::Id id;
        const char* text;
        const char* shows; // empty: refused
    };
    const Case cases[] = {
        {volume, "-12.04 dB", "-12.04 dB"},
        {volume, "-6", "-6.00 dB"},
        {volume, "-inf", "-inf dB"},
        {pan, "0.00", "0.00"},
        {pan, " 0.25 ", "0.25"},
        {pan, "7", "1.00"}, // limited to the range
        {transpose, "0", "0"},
        {waveform, "saw", "SAW"},
        {pan, "abc", ""}, // no number: refused, not read as 0
        {pan, "", ""},
        {waveform, "square", ""},
        {12345u, "0.5", ""},
    };
    for (const auto& c : cases)
    {
        double value = -1.0;
        const bool accepted = *c.shows != 0;
        EXPECT_EQ(params->textToValue(&p, c.id, c.text, &value), accepted) << c.text;
        if (accepted)
        {
            EXPECT_EQ(plugin->valueText(c.id, value), c.shows) << c.text;
        }
    }
}

// Text that is not UTF-8 is refused by every parameter before anything reads it.
TEST(ClapParameters, TypedTextThatIsNotUtf8IsRefused)
{
    auto plugin = makePlugin();
    ASSERT_NE(plugin, nullptr);
    const auto& p = plugin->plugin();
    const auto* params = plugin->extension<clap::PluginParams>(clap::kExtParams);
    ASSERT_NE(params, nullptr);
    for (const auto& row : malformedtext::kRows)
    {
        SCOPED_TRACE(row.what);
        const auto text = malformedtext::typed(row);
        for (const auto& info : plugin->parameters())
        {
            double value = -1.0;
            EXPECT_FALSE(params->textToValue(&p, info.id, text.c_str(), &value)) << info.name;
            EXPECT_EQ(value, -1.0) << info.name;
        }
    }
}

TEST(ClapParameters, HostValuesApplyAndAreNotEchoed)
{
    auto plugin = makePlugin();
    ASSERT_NE(plugin, nullptr);
    const auto volume = parameterId(*plugin, "Volume");
    const auto mode = parameterId(*plugin, "Filter Mode 1");

    struct Case
    {
        clap::Id id;
        double sent, read;
    };
    const Case cases[] = {
        {volume, 0.25, 0.25}, {volume, 5.0, 1.0}, // limited to the range
        {volume, NAN, 1.0},                       // ignored
        {mode, 6.0, 6.0},                         // plain units beyond 1 for mode selectors
        {mode, -3.0, 0.0},
    };
    for (const auto& c : cases)
    {
        clapHost::EventList in, out;
        const auto event = clapHost::paramValue(0, c.id, c.sent);
        in.add(event.header);
        plugin->flush(in, out);
        EXPECT_NEAR(plugin->value(c.id).value_or(-1.0), c.read, 1e-6) << c.sent;
        EXPECT_EQ(out.size(), 0u) << "the host's own change came back";
    }

    // An unknown id changes nothing and breaks nothing.
    clapHost::EventList in, out;
    const auto unknown = clapHost::paramValue(0, 12345u, 0.5);
    in.add(unknown.header);
    plugin->flush(in, out);
    EXPECT_EQ(plugin->requests().flush.load(), 0);
    EXPECT_TRUE(plugin->problems().empty());
}

// The mod wheel moves the "modulation wheel" parameter: a change the plug-in makes itself,
// which the host must hear of, marked as not to be recorded (it came from MIDI). In real time
// it travels through the hand-over queue and the plug-in asks for a flush; offline it is
// applied at once and leaves with the same block.
TEST(ClapParameters, ThePluginsOwnChangesReachTheHost)
{
    for (const bool offline : {false, true})
    {
        SCOPED_TRACE(offline ? "offline" : "real time");
        auto plugin = makeProcessingPlugin();
        ASSERT_NE(plugin, nullptr);
        const auto* render = plugin->extension<clap::PluginRender>(clap::kExtRender);
        ASSERT_TRUE(render->set(&plugin->plugin(), offline ? clap::kRenderOffline : clap::kRenderRealtime));
        const auto wheel = parameterId(*plugin, "modulation wheel");

        clapHost::Timeline timeline;
        const auto controller = clapHost::midiEvent(0, 0xb0, 1, 127);
        timeline.add(0, controller.header);
        auto rendered = claptest::render(*plugin, timeline, kBlock);

        auto changes = rendered.out.all<clap::ParamValueEvent>(clap::kEventParamValue);
        if (!offline)
        {
            EXPECT_TRUE(changes.empty());
            for (int i = 0; i < 100 && plugin->requests().flush.load() == 0; ++i)
                plugin->pump(std::chrono::milliseconds(10));
            EXPECT_GE(plugin->requests().flush.load(), 1);
            plugin->stopProcessing();
            clapHost::EventList in, out;
            plugin->flush(in, out);
            changes = out.all<clap::ParamValueEvent>(clap::kEventParamValue);
        }
        else
        {
            EXPECT_EQ(plugin->requests().flush.load(), 0);
        }

        ASSERT_EQ(changes.size(), 1u);
        EXPECT_EQ(changes[0].paramId, wheel);
        EXPECT_EQ(changes[0].value, 1.0);
        EXPECT_EQ(changes[0].header.flags & clap::kEventDontRecord, clap::kEventDontRecord);
        EXPECT_TRUE(plugin->problems().empty()) << plugin->problems().front();
    }
}
// A switch that changes how another parameter's value reads (a sync switch) asks the host to
// read the value texts again, on the main thread, whether the host moved it while inactive or
// while processing. Other parameters ask for no such thing.
TEST(ClapParameters, SyncSwitchesAskTheHostToReadTheTextsAgain)
{
    struct Case
    {
        const char* switchName;
        double value;
        const char* reads; // the parameter whose texts follow it
        bool rescan;
    };
    const Case cases[] = {
        {"LFO 1 Sync", 1.0, "LFO 1 Rate", true},
        {"LFO 2 Sync", 1.0, "LFO 2 Rate", true},
        {"FX Delay Sync", 1.0, "FX Delay Time", true},
        {"Arp/Seq Tempo Sync", 0.0, "Arp/Seq Tempo", true},
        {"Volume", 0.3, "Pan", false},
    };
    for (const bool processing : {false, true})
        for (const auto& c : cases)
        {
            SCOPED_TRACE(std::string(c.switchName) + (processing ? " while processing" : " while inactive"));
            auto plugin = processing ? makeProcessingPlugin() : makePlugin();
            ASSERT_NE(plugin, nullptr);
            const auto reads = parameterId(*plugin, c.reads);
            const auto before = plugin->valueText(reads, 0.6);

            if (processing)
            {
                clapHost::Timeline timeline;
                const auto change = clapHost::paramValue(0, parameterId(*plugin, c.switchName), c.value);
                timeline.add(100, change.header);
                render(*plugin, timeline, kBlock);
            }
            else
                setValue(*plugin, c.switchName, c.value);
            for (int i = 0; i < 20 && plugin->requests().rescanText.load() == 0; ++i)
                plugin->pump(std::chrono::milliseconds(5));

            EXPECT_EQ(plugin->requests().rescanText.load() > 0, c.rescan);
            EXPECT_EQ(plugin->valueText(reads, 0.6) != before, c.rescan) << before;
            EXPECT_TRUE(plugin->problems().empty()) << plugin->problems().front();
        }
}

// A host value taken on the audio thread reaches the engine once. The parameter's listeners
// hear of it later on the main thread, and that must change nothing in the sound: switching
// an effect on twice would clear its lines again, a second "Number of Voices" would release
// the notes begun in between. Nor does the host get its own values back.
TEST(ClapParameters, AHostValueActsOnceAndIsNotEchoed)
{
    const char* const names[] = {"FX Reverb On", "FX Delay On", "Number of Voices"};
    auto play = [&](bool tellListeners) {
        Rendered result;
        auto plugin = makeProcessingPlugin();
        if (plugin == nullptr)
            return result;
        clapHost::Timeline timeline;
        std::vector<clap::ParamValueEvent> changes;
        for (const char* name : names)
            changes.push_back(clapHost::paramValue(0, parameterId(*plugin, name), 1.0));
        for (const auto& change : changes)
            timeline.add(0, change.header);
        const auto note = clapHost::noteEvent(clap::kEventNoteOn, 0, 0, 60, 0.8, 1);
        timeline.add(kBlock + 10, note.header);

        result = render(*plugin, timeline, 4800, kBlock, nullptr, [&](uint64_t blockStart) {
            if (tellListeners && blockStart == 10 * kBlock)
                for (int i = 0; i < 10; ++i)
                    plugin->pump(std::chrono::milliseconds(5));
        });
        EXPECT_EQ(plugin->value(parameterId(*plugin, "Number of Voices")).value_or(-1.0), 1.0);
        EXPECT_TRUE(result.out.all<clap::ParamValueEvent>(clap::kEventParamValue).empty())
            << "the host's own values came back";
        clapHost::EventList in, out;
        plugin->stopProcessing();
        plugin->flush(in, out);
        EXPECT_EQ(out.size(), 0u);
        EXPECT_TRUE(plugin->problems().empty()) << plugin->problems().front();
        return result;
    };
    const auto told = play(true);
    const auto untold = play(false);
    ASSERT_GT(measure::peak(told.left), 0.01);
    EXPECT_EQ(measure::firstDifference(told.left, untold.left), told.left.size());
    EXPECT_EQ(measure::firstDifference(told.right, untold.right), told.right.size());
}

// Changes the plug-in makes itself while inactive (here the arpeggiator and sequencer
// switches, which turn each other off) ask for a flush. A flush whose output list refuses
// them does not keep the next change from asking again; a value the host sets meanwhile
// replaces the plug-in's older one.
TEST(ClapParameters, ARefusedFlushDoesNotStopLaterRequests)
{
    auto plugin = makePlugin();
    ASSERT_NE(plugin, nullptr);
    const auto* params = plugin->extension<clap::PluginParams>(clap::kExtParams);
    ASSERT_NE(params, nullptr);
    const auto arp = parameterId(*plugin, "Arpeggiator On");
    const auto seq = parameterId(*plugin, "Sequencer On");

    auto waitForFlushRequests = [&](int count) {
        for (int i = 0; i < 100 && plugin->requests().flush.load() < count; ++i)
            plugin->pump(std::chrono::milliseconds(5));
        return plugin->requests().flush.load() >= count;
    };

    setValue(*plugin, "Arpeggiator On", 1.0);
    setValue(*plugin, "Sequencer On", 1.0); // the sequencer wins; the plug-in turns the arpeggiator off
    ASSERT_TRUE(waitForFlushRequests(1));

    // Flushes whose output list takes nothing; the second one brings a value of the host's.
    const clap::OutputEvents refusing{nullptr,
                                      [](const clap::OutputEvents*, const clap::EventHeader*) { return false; }};
    clapHost::EventList none, arpOn;
    params->flush(&plugin->plugin(), none.input(), &refusing);
    const auto change = clapHost::paramValue(0, arp, 1.0);
    arpOn.add(change.header);
    params->flush(&plugin->plugin(), arpOn.input(), &refusing); // the plug-in turns the sequencer off
    EXPECT_TRUE(waitForFlushRequests(2));

    clapHost::EventList out;
    plugin->flush(none, out);
    const auto values = out.all<clap::ParamValueEvent>(clap::kEventParamValue);
    ASSERT_EQ(values.size(), 1u);
    EXPECT_EQ(values[0].paramId, seq);
    EXPECT_EQ(values[0].value, 0.0);
    EXPECT_EQ(plugin->value(arp).value_or(-1.0), 1.0);
}
} // namespace
