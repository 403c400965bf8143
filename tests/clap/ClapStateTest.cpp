// The host's state: saved as the plug-in's state bytes through streams that may move only a
// few bytes per call, restored into a second instance that then sounds the same, and state the
// plug-in cannot use changes nothing.
#include "ClapTestSupport.h"
#include "support/HostileFiles.h"
#include "support/Measure.h"
#include "support/StateOfSize.h"

#include <cstring>
#include <string>
#include <vector>

namespace
{
using namespace claptest;

std::vector<float> playNote(clapHost::HostedPlugin& plugin)
{
    EXPECT_TRUE(plugin.activate(kRate, 1, kBlock));
    EXPECT_TRUE(plugin.startProcessing());
    clapHost::Timeline timeline;
    const auto note = clapHost::noteEvent(clap::kEventNoteOn, 0, 0, 48, 0.9);
    timeline.add(0, note.header);
    return render(plugin, timeline, 9600).left;
}

TEST(ClapState, RestoresIntoASecondInstanceThatSoundsTheSame)
{
    auto first = makePlugin();
    auto second = makePlugin();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    setValue(*first, "Volume", 0.25);
    setValue(*first, "Filter Mode 1", 6.0);
    setValue(*first, "Cutoff 1", 0.4);

    std::vector<uint8_t> bytes, byteByByte;
    ASSERT_TRUE(first->saveState(bytes));
    ASSERT_TRUE(first->saveState(byteByByte, 1));
    EXPECT_EQ(bytes, byteByByte);

    // The plug-in's own block: "VC2!", the text's length, the text, a zero byte.
    ASSERT_GT(bytes.size(), 9u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "VC2!");
    const uint32_t length =
        uint32_t{bytes[4]} | uint32_t{bytes[5]} << 8 | uint32_t{bytes[6]} << 16 | uint32_t{bytes[7]} << 24;
    EXPECT_EQ(length, bytes.size() - 9);
    EXPECT_EQ(bytes.back(), 0);

    ASSERT_TRUE(second->loadState(bytes, 7));
    for (const char* name : {"Volume", "Filter Mode 1", "Cutoff 1"})
        EXPECT_NEAR(second->value(parameterId(*second, name)).value_or(-1.0),
                    first->value(parameterId(*first, name)).value_or(-2.0), 1e-6)
            << name;

    // The host learns that the values changed, and is not sent the restore as changes.
    EXPECT_GE(second->requests().rescanValues.load(), 1);
    clapHost::EventList in, out;
    second->flush(in, out);
    EXPECT_EQ(out.size(), 0u);

    const auto a = playNote(*first);
    const auto b = playNote(*second);
    EXPECT_EQ(measure::firstDifference(a, b), a.size());
    EXPECT_TRUE(second->problems().empty());
}

// State the plug-in cannot use is refused: load answers false, and the sound stays as it was.
TEST(ClapState, UnusableStateIsRefusedAndChangesNothing)
{
    const std::string document = "<Quib-One version=\"6\" volume=\"0.25\"/>";
    auto block = [](std::string magic, const std::string& text) {
        std::vector<uint8_t> bytes(magic.begin(), magic.end());
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<uint8_t>(text.size() >> (8 * i)));
        bytes.insert(bytes.end(), text.begin(), text.end());
        bytes.push_back(0);
        return bytes;
    };
    std::vector<uint8_t> garbage(1000);
    uint32_t seed = 12345;
    for (auto& byte : garbage)
        byte = static_cast<uint8_t>((seed = seed * 1664525u + 1013904223u) >> 24);

    // A full state of another sound, of which only the first half arrives.
    auto source = makePlugin();
    ASSERT_NE(source, nullptr);
    setValue(*source, "Volume", 0.9);
    setValue(*source, "Filter Mode 1", 3.0);
    std::vector<uint8_t> full;
    ASSERT_TRUE(source->saveState(full));
    const std::vector<uint8_t> firstHalf(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(full.size() / 2));

    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {"empty", {}},
        {"eight bytes", {'V', 'C', '2', '!', 0, 0, 0, 0}},
        {"1000 bytes of garbage", garbage},
        {"wrong magic", block("VC3!", document)},
        {"text that does not parse", block("VC2!", "volume = 0.25, no document")},
        {"the first half of a state", firstHalf},
    };
    std::vector<Case> all(std::begin(cases), std::end(cases));
    // The framework's recursive parser overflows the stack on them: a crafted project.
    for (const auto& deep : hostilefiles::deepDocuments())
        all.push_back({deep.what, block("VC2!", deep.text)});
    for (const auto& c : all)
    {
        SCOPED_TRACE(c.what);
        auto plugin = makePlugin();
        ASSERT_NE(plugin, nullptr);
        setValue(*plugin, "Volume", 0.3);
        setValue(*plugin, "Filter Mode 1", 5.0);
        EXPECT_FALSE(plugin->loadState(c.bytes));
        EXPECT_NEAR(plugin->value(parameterId(*plugin, "Volume")).value_or(-1.0), 0.3, 1e-6);
        EXPECT_NEAR(plugin->value(parameterId(*plugin, "Filter Mode 1")).value_or(-1.0), 5.0, 1e-6);
        EXPECT_EQ(plugin->requests().rescan.load(), 0) << "nothing changed for the host to read again";
    }

    // The control cases: the same document in a good block, and the whole state, are taken.
    auto plugin = makePlugin();
    ASSERT_TRUE(plugin->loadState(block("VC2!", document)));
    EXPECT_NEAR(plugin->value(parameterId(*plugin, "Volume")).value_or(-1.0), 0.25, 1e-6);
    ASSERT_TRUE(plugin->loadState(full));
    EXPECT_NEAR(plugin->value(parameterId(*plugin, "Volume")).value_or(-1.0), 0.9, 1e-6);
    EXPECT_NEAR(plugin->value(parameterId(*plugin, "Filter Mode 1")).value_or(-1.0), 3.0, 1e-6);
}

// The text's own size decides: a state of the largest text loads, one of a byte more is refused
// and the sound stays as it was.
TEST(ClapState, TheLargestTextLoadsAndOneByteMoreIsRefused)
{
    auto source = makePlugin();
    ASSERT_NE(source, nullptr);
    setValue(*source, "Volume", 0.25);
    std::vector<uint8_t> saved;
    ASSERT_TRUE(source->saveState(saved));
    const auto document = stateofsize::textOf(saved);

    const struct
    {
        const char* what;
        size_t textSize;
        bool loads;
    } cases[] = {
        {"the largest text", stateofsize::kLargestText, true},
        {"one byte more", stateofsize::kLargestText + 1, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> bytes;
        {
            const auto block = stateofsize::block(document, c.textSize);
            ASSERT_EQ(block.size(), 8 + c.textSize + 1);
            bytes.assign(block.begin(), block.end());
        }
        auto plugin = makePlugin();
        ASSERT_NE(plugin, nullptr);
        setValue(*plugin, "Volume", 0.9);
        EXPECT_EQ(plugin->loadState(bytes), c.loads);
        EXPECT_NEAR(plugin->value(parameterId(*plugin, "Volume")).value_or(-1.0), c.loads ? 0.25 : 0.9, 1e-6);
    }
}

TEST(ClapState, StreamErrorsFailTheCall)
{
    auto plugin = makePlugin();
    ASSERT_NE(plugin, nullptr);
    const auto* state = plugin->extension<clap::PluginState>(clap::kExtState);
    ASSERT_NE(state, nullptr);
    const auto& p = plugin->plugin();

    const clap::InputStream failingRead{nullptr,
                                        [](const clap::InputStream*, void*, uint64_t) -> int64_t { return -1; }};
    const clap::OutputStream failingWrite{
        nullptr, [](const clap::OutputStream*, const void*, uint64_t) -> int64_t { return -1; }};
    const clap::OutputStream stuckWrite{nullptr,
                                        [](const clap::OutputStream*, const void*, uint64_t) -> int64_t { return 0; }};
    EXPECT_FALSE(state->load(&p, &failingRead));
    EXPECT_FALSE(state->save(&p, &failingWrite));
    EXPECT_FALSE(state->save(&p, &stuckWrite)); // a stream that takes nothing would loop forever

    // A stream that never ends is read only to one byte past the largest state (the largest
    // text with the block's 8-byte header and closing zero), then refused.
    struct Endless
    {
        clap::InputStream stream;
        uint64_t delivered = 0;
    } endless{{nullptr, [](const clap::InputStream* s, void* buffer, uint64_t size) -> int64_t {
                   auto* self = static_cast<Endless*>(s->context);
                   std::memset(buffer, ' ', static_cast<size_t>(size));
                   self->delivered += size;
                   return static_cast<int64_t>(size);
               }}};
    endless.stream.context = &endless;
    EXPECT_FALSE(state->load(&p, &endless.stream));
    EXPECT_EQ(endless.delivered, 8u + stateofsize::kLargestText + 1u + 1u);
    EXPECT_NEAR(plugin->value(parameterId(*plugin, "Volume")).value_or(-1.0), 0.5, 1e-6);
}
} // namespace
