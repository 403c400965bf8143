// The built VST2 plug-in loaded by a bare host of our own, without JUCE's hosting code: the
// output pins carry the flags hosts read, with the numeric values hosts use, so a host sees
// one stereo output instead of two mono ones.
#include "BareVst2Host.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// The values hosts test the pin flags against.
constexpr int kPinIsActive = 1;
constexpr int kPinIsStereo = 2;
constexpr int kPinUseSpeaker = 4;
constexpr int kStereoArrangement = 1;

TEST(Vst2Host, OutputPinsAreOneActiveStereoPair)
{
    AEffect* effect = bareVst2::openPlugin();
    ASSERT_NE(effect, nullptr) << "the VST2 plug-in did not load";
    ASSERT_EQ(effect->numOutputs, 2);

    struct Expected
    {
        int flags;
    };
    // The stereo flag marks the first pin of the pair; both name the stereo arrangement.
    const Expected pins[] = {{kPinIsActive | kPinIsStereo | kPinUseSpeaker}, {kPinIsActive | kPinUseSpeaker}};
    for (int pin = 0; pin < 2; ++pin)
    {
        SCOPED_TRACE(pin);
        VstPinProperties properties;
        std::memset(&properties, 0, sizeof(properties));
        ASSERT_EQ(effect->dispatcher(effect, effGetOutputProperties, pin, 0, &properties, 0.0f), 1);
        EXPECT_EQ(properties.flags, pins[pin].flags);
        EXPECT_EQ(properties.arrangementType, kStereoArrangement);
        EXPECT_STRNE(properties.label, "");
    }
    VstPinProperties beyond;
    EXPECT_EQ(effect->dispatcher(effect, effGetOutputProperties, 2, 0, &beyond, 0.0f), 0);

    effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
}
} // namespace
