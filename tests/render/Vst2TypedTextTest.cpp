// The built VST2 plug-in loaded by a bare host of our own: a text typed into a host's field
// (effString2Parameter) is read as the parameter's own value text, follows the sync switch of
// the moment, and a text that stands for no value leaves the parameter where it is; one that is
// not UTF-8 is refused.
#include "BareVst2Host.h"
#include "support/MalformedTypedText.h"

#include <gtest/gtest.h>

#include <cstring>
#include <dlfcn.h>
#include <string>

namespace
{
// Host indices of the parameters used here.
constexpr int kVolume = 0;
constexpr int kPan = 1;
constexpr int kTranspose = 3;
constexpr int kOsc1Waveform = 33;
constexpr int kLfo1Sync = 98;
constexpr int kLfo1Rate = 101;

std::string display(AEffect* effect, int index)
{
    char text[256] = {};
    effect->dispatcher(effect, effGetParamDisplay, index, 0, text, 0.0f);
    return text;
}

t_fstPtrInt type(AEffect* effect, int index, const char* text)
{
    std::string copy(text); // the host's buffer, writable as the interface has it
    return effect->dispatcher(effect, effString2Parameter, index, 0, copy.data(), 0.0f);
}

TEST(Vst2Host, TypedTextsAreReadAsTheValueTexts)
{
    AEffect* effect = bareVst2::openPlugin();
    ASSERT_NE(effect, nullptr) << "the VST2 plug-in did not load";

    struct Case
    {
        int index;
        const char* typed;
        const char* shows;
    };
    const Case cases[] = {
        {kVolume, "-12.04 dB", "-12.04 dB"},
        {kVolume, "-6", "-6.00 dB"},
        {kPan, "0.00", "0.00"},
        {kTranspose, "0", "0"},
        {kTranspose, "-7", "-7"},
        {kOsc1Waveform, "Triangle", "TRIANGLE"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.typed));
        effect->setParameter(effect, c.index, 0.9f); // somewhere else first
        type(effect, c.index, c.typed);
        EXPECT_EQ(display(effect, c.index), c.shows);
    }

    // A text that stands for no value: the parameter stays where it is.
    effect->setParameter(effect, kPan, 0.25f);
    type(effect, kPan, "centre");
    EXPECT_EQ(effect->getParameter(effect, kPan), 0.25f);

    // The rate's reading follows its sync switch, as its text does.
    effect->setParameter(effect, kLfo1Sync, 1.0f);
    type(effect, kLfo1Rate, "1/4t");
    EXPECT_EQ(display(effect, kLfo1Rate), "1/4T");

    effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
}
// Text that is not UTF-8 is refused by every parameter, as the framework refuses a text it
// cannot read, before anything reads it.
TEST(Vst2Host, TypedTextThatIsNotUtf8IsRefused)
{
    AEffect* effect = bareVst2::openPlugin();
    ASSERT_NE(effect, nullptr) << "the VST2 plug-in did not load";

    for (const auto& row : malformedtext::kRows)
    {
        SCOPED_TRACE(row.what);
        const auto text = malformedtext::typed(row);
        for (int index = 0; index < effect->numParams; ++index)
        {
            const float before = effect->getParameter(effect, index);
            EXPECT_EQ(type(effect, index, text.c_str()), 0) << index;
            EXPECT_EQ(effect->getParameter(effect, index), before) << index;
        }
    }

    effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);

    // Hosts that look for the older entry name reach the same entry point.
    void* library = dlopen(BRENOR_VST2_FILE, RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(library, nullptr);
    EXPECT_EQ(dlsym(library, "main"), dlsym(library, "VSTPluginMain"));
    dlclose(library);
}
} // namespace
