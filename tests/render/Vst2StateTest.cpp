// The built VST2 plug-in loaded by a bare host of our own: the state a host hands back
// (effSetChunk) is the plug-in's own block, so the text's size decides what loads: the largest
// text loads, one of a byte more is refused and the sound stays as it was.
#include "BareVst2Host.h"
#include "support/StateOfSize.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
constexpr int kVolume = 0;

TEST(Vst2Host, TheLargestStateTextLoadsAndOneByteMoreIsRefused)
{
    AEffect* effect = bareVst2::openPlugin();
    ASSERT_NE(effect, nullptr) << "the VST2 plug-in did not load";

    effect->setParameter(effect, kVolume, 0.25f);
    void* chunk = nullptr;
    const auto chunkSize = effect->dispatcher(effect, effGetChunk, 0, 0, &chunk, 0.0f);
    ASSERT_NE(chunk, nullptr);
    const auto* saved = static_cast<const char*>(chunk);
    const auto document = stateofsize::textOf(std::string(saved, saved + chunkSize));

    const struct
    {
        const char* what;
        size_t textSize;
        float volume;
    } cases[] = {
        {"the largest text", stateofsize::kLargestText, 0.25f},
        {"one byte more", stateofsize::kLargestText + 1, 0.9f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto block = stateofsize::block(document, c.textSize);
        ASSERT_EQ(block.size(), 8 + c.textSize + 1);
        effect->setParameter(effect, kVolume, 0.9f);
        effect->dispatcher(effect, effSetChunk, 0, static_cast<t_fstPtrInt>(block.size()), block.data(), 0.0f);
        EXPECT_EQ(effect->getParameter(effect, kVolume), c.volume);
    }

    effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
}
} // namespace
