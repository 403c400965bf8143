// The built VST3 plug-in's MIDI controller mapping (Vst::IMidiMapping), asked by a bare host of
// our own: each controller on each channel maps to the stand-in parameter the edit controller
// lists for it, and any other channel or controller number a host may pass (they are signed
// 16-bit numbers) has no assignment. A lookup outside the wrapper's table stops the test under the
// sanitizers, or crashes it at the far numbers.
#include "BareVst3Host.h"

#include <gtest/gtest.h>

#include <pluginterfaces/vst/ivstmidicontrollers.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>

namespace
{
using Steinberg::int16;
using Steinberg::int32;
using Steinberg::kResultFalse;
using Steinberg::kResultTrue;
using Steinberg::Vst::CtrlNumber;
using Steinberg::Vst::ParamID;

constexpr int kMidiChannels = 16;
constexpr int kControllers = Steinberg::Vst::kCountCtrlNumber;
// The plug-in's one event input.
constexpr int32 kEventBus = 0;

Steinberg::IPtr<Steinberg::Vst::IMidiMapping> midiMappingOf(const bareVst3::Plugin& plugin)
{
    return bareVst3::query<Steinberg::Vst::IMidiMapping>(plugin.controller, Steinberg::Vst::IMidiMapping_iid);
}

// The edit controller's stand-in parameter for each (channel, controller), read from the titles
// it lists them under ("MIDI CC <channel>|<controller>").
std::map<std::pair<int, int>, ParamID> standInParameters(Steinberg::Vst::IEditController& controller)
{
    std::map<std::pair<int, int>, ParamID> result;
    for (int32 i = 0; i < controller.getParameterCount(); ++i)
    {
        Steinberg::Vst::ParameterInfo info{};
        if (controller.getParameterInfo(i, info) != Steinberg::kResultOk)
            continue;
        const auto title = bareVst3::ascii(info.title);
        int channel = -1, number = -1, end = 0;
        if (std::sscanf(title.c_str(), "MIDI CC %d|%d%n", &channel, &number, &end) == 2 &&
            static_cast<size_t>(end) == title.size())
            result[{channel, number}] = info.id;
    }
    return result;
}

TEST(Vst3MidiMapping, EveryControllerOnEveryChannelMapsToItsStandInParameter)
{
    const auto plugin = bareVst3::openPlugin();
    ASSERT_NE(plugin, nullptr) << "the VST3 plug-in did not load";
    const auto mapping = midiMappingOf(*plugin);
    ASSERT_TRUE(mapping) << "the edit controller offers no MIDI mapping";

    const auto expected = standInParameters(*plugin->controller);
    ASSERT_EQ(expected.size(), static_cast<size_t>(kMidiChannels * kControllers));

    for (int channel = 0; channel < kMidiChannels; ++channel)
        for (int number = 0; number < kControllers; ++number)
        {
            SCOPED_TRACE("channel " + std::to_string(channel) + ", controller " + std::to_string(number));
            const auto standIn = expected.find({channel, number});
            ASSERT_NE(standIn, expected.end());
            ParamID id = Steinberg::Vst::kNoParamId;
            ASSERT_EQ(mapping->getMidiControllerAssignment(kEventBus, static_cast<int16>(channel),
                                                           static_cast<CtrlNumber>(number), id),
                      kResultTrue);
            EXPECT_EQ(id, standIn->second);
        }
}

TEST(Vst3MidiMapping, NumbersOutsideTheChannelsAndControllersHaveNoAssignment)
{
    const auto plugin = bareVst3::openPlugin();
    ASSERT_NE(plugin, nullptr) << "the VST3 plug-in did not load";
    const auto mapping = midiMappingOf(*plugin);
    ASSERT_TRUE(mapping) << "the edit controller offers no MIDI mapping";

    // The last and first valid numbers, one past each end and the 16-bit extremes. The first case
    // (the last channel, one controller too many) would be read just past the table, the
    // extremes far outside the plug-in's object.
    constexpr int16 kChannels[] = {kMidiChannels - 1, 0, kMidiChannels, -1, 32767, -32768};
    constexpr CtrlNumber kNumbers[] = {kControllers - 1, 0, kControllers, -1, 32767, -32768};
    for (const auto channel : kChannels)
        for (const auto number : kNumbers)
        {
            if (channel >= 0 && channel < kMidiChannels && number >= 0 && number < kControllers)
                continue;
            ParamID id = Steinberg::Vst::kNoParamId;
            EXPECT_EQ(mapping->getMidiControllerAssignment(kEventBus, channel, number, id), kResultFalse)
                << "channel " << channel << ", controller " << number;
        }
}
} // namespace
