// The 170 parameters as a CLAP host sees them: host order, names, plain ranges, defaults and
// flags as documented; ids that never change; value texts and typed values; the host's values
// applied and read back, and the plug-in's own changes carried back to the host.
#include "ClapTestSupport.h"
#include "support/ExpectedParameters.h"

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
            EXPECT_EQ(plugin->valueText(c.id, value), c.shows) << c.text;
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
} // namespace
