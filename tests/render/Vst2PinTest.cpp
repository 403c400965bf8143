// The built VST2 plug-in loaded by a bare host of our own, without JUCE's hosting code: the
// output pins carry the flags hosts read, with the numeric values hosts use, so a host sees
// one stereo output instead of two mono ones.
#include <pluginterfaces/vst2.x/aeffectx.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <dlfcn.h>

namespace
{
// The values hosts test the pin flags against.
constexpr int kPinIsActive = 1;
constexpr int kPinIsStereo = 2;
constexpr int kPinUseSpeaker = 4;
constexpr int kStereoArrangement = 1;

t_fstPtrInt VSTCALLBACK hostCallback(AEffect*, int opcode, int, t_fstPtrInt, void*, float)
{
    switch (opcode)
    {
        case audioMasterVersion:
            return 2400;
        case audioMasterGetSampleRate:
            return 44100;
        default:
            return 0;
    }
}

using PluginMain = AEffect* (*)(AEffectDispatcherProc);

TEST(Vst2Host, OutputPinsAreOneActiveStereoPair)
{
    // The plug-in's settings and factory presets go to a folder of the test's own.
    char home[] = "/tmp/brenor-vst2-XXXXXX";
    ASSERT_NE(mkdtemp(home), nullptr);
    setenv("HOME", home, 1);
    // Without a DISPLAY the framework would attach to whatever X server runs on :0.
    setenv("DISPLAY", ":65000", 0);

    // Never unloaded: the framework's message thread lives until the process ends.
    void* library = dlopen(BRENOR_VST2_FILE, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    auto main = reinterpret_cast<PluginMain>(dlsym(library, "VSTPluginMain"));
    ASSERT_NE(main, nullptr);

    AEffect* effect = main(reinterpret_cast<AEffectDispatcherProc>(&hostCallback));
    ASSERT_NE(effect, nullptr);
    ASSERT_EQ(effect->magic, kEffectMagic);
    effect->dispatcher(effect, effOpen, 0, 0, nullptr, 0.0f);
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
