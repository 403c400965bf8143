/*
 * Helpers for the CLAP tests that load the built plug-in library once per process and create
 * instances through it, optionally activated and processing. They also render audio block by block
 * from a timeline and set parameters by name through a flush. render and setValue find parameters
 * and feed events through clapHost's EventList and Timeline; parameterId maps a name to an id for
 * setValue and the tests. Each helper records a gtest failure instead of throwing, so a test can
 * go on, or stop on a null instance.
 */
#include "ClapTestSupport.h"

#include <algorithm>

namespace claptest
{
clapHost::Library& library()
{
    // The static local runs its initialiser once, on the first call, so every later test reuses
    // the same library; a failure to load is reported and then ends the process, since no CLAP
    // test can run without it.
    static std::unique_ptr<clapHost::Library> loaded = [] {
        std::string error;
        auto opened = clapHost::Library::open(BRENOR_CLAP_FILE, error);
        if (opened == nullptr)
        {
            ADD_FAILURE() << error;
            std::abort();
        }
        return opened;
    }();
    return *loaded;
}

std::unique_ptr<clapHost::HostedPlugin> makePlugin(clapHost::HostFeatures features)
{
    std::string error;
    // A refusal records a test failure but still returns the null pointer, so callers must check
    // it.
    auto plugin = clapHost::HostedPlugin::create(library(), "ch.marnwell.brenor", error, features);
    EXPECT_NE(plugin, nullptr) << error;
    return plugin;
}

std::unique_ptr<clapHost::HostedPlugin> makeProcessingPlugin(clapHost::HostFeatures features)
{
    auto plugin = makePlugin(features);
    if (plugin == nullptr)
        return nullptr;
    // Activation comes before startProcessing, the order a host uses; a failure in either is
    // recorded, yet the instance is still returned.
    EXPECT_TRUE(plugin->activate(kRate, 1, 4096));
    EXPECT_TRUE(plugin->startProcessing());
    return plugin;
}

Rendered render(clapHost::HostedPlugin& plugin, clapHost::Timeline& timeline, uint64_t frames, uint32_t block,
                const clap::TransportEvent* transport, const std::function<void(uint64_t)>& beforeBlock)
{
    Rendered result;
    result.left.resize(frames);
    result.right.resize(frames);
    clapHost::EventList in, out;
    for (uint64_t start = 0; start < frames; start += block)
    {
        // The last block may be short: with 1000 frames in blocks of 256, it starts at 768 and
        // gets n = 232.
        const auto n = static_cast<uint32_t>(std::min<uint64_t>(block, frames - start));
        if (beforeBlock)
            beforeBlock(start);
        timeline.takeBlock(start, n, in);
        out.clear();
        EXPECT_EQ(plugin.process(n, result.left.data() + start, result.right.data() + start, in, out, transport),
                  clap::kProcessContinue);
        for (uint32_t i = 0; i < out.size(); ++i)
        {
            // Each output event is copied into a buffer of 8-byte words, rounded up from its size,
            // so its header is aligned and can be rewritten without touching the plug-in's list.
            std::vector<uint64_t> copy((out.get(i).size + 7) / 8);
            std::memcpy(copy.data(), &out.get(i), out.get(i).size);
            auto& header = *reinterpret_cast<clap::EventHeader*>(copy.data());
            // Event times are relative to their block; adding the block's start makes them
            // absolute, so an event at 10 in the block starting at 512 is stored at 522.
            header.time += static_cast<uint32_t>(start);
            result.out.add(header);
        }
    }
    return result;
}

void setValue(clapHost::HostedPlugin& plugin, const char* name, double value)
{
    clapHost::EventList in, out;
    // A single value event at time 0; an unknown name still sends it, with kInvalidId, after
    // parameterId has recorded the failure.
    const auto event = clapHost::paramValue(0, parameterId(plugin, name), value);
    in.add(event.header);
    plugin.flush(in, out);
}

clap::Id parameterId(const clapHost::HostedPlugin& plugin, const char* name)
{
    const auto info = plugin.parameterNamed(name);
    EXPECT_TRUE(info.has_value()) << name;
    return info ? info->id : clap::kInvalidId;
}

} // namespace claptest
