// The plug-in's process call is real-time safe once warmed up: with notes, MIDI, parameter
// changes that cut the block, note expressions, transport changes and events going back to
// the host, it neither allocates nor frees, also on the first block of a new thread, nor takes
// a lock while the main thread works on the same parameters; and it hands the host's thread
// back with the floating-point modes the host gave it.
#include "ClapTestSupport.h"
#include "support/AllocationCounter.h"
#include "support/LockWaitCounter.h"

#include <atomic>
#include <thread>
#include <xmmintrin.h>

namespace
{
using namespace claptest;

TEST(ClapRealtime, ProcessingAllocatesNothing)
{
    auto plugin = makeProcessingPlugin();
    ASSERT_NE(plugin, nullptr);
    const auto cutoff = parameterId(*plugin, "Cutoff 1");
    const auto mpe = parameterId(*plugin, "MPE enabled");

    clap::TransportEvent transport{};
    transport.header = {sizeof(clap::TransportEvent), 0, clap::kCoreEventSpace, clap::kEventTransport, 0};
    transport.flags = clap::kTransportHasTempo | clap::kTransportHasBeatsTimeline | clap::kTransportIsPlaying;
    transport.tempo = 120.0;

    // One block with every kind of event, played as a host would, block after block.
    clapHost::EventList in, out;
    const auto on = clapHost::noteEvent(clap::kEventNoteOn, 3, 1, 60, 0.8, 1);
    const auto change = clapHost::paramValue(40, cutoff, 0.3);
    const auto expression = clapHost::noteExpression(77, clap::kExpressionTuning, 60, 0.5);
    const auto pressure = clapHost::noteExpression(90, clap::kExpressionPressure, 60, 0.7);
    auto tempoChange = transport;
    tempoChange.header.time = 100;
    tempoChange.tempo = 128.0;
    const auto controller = clapHost::midiEvent(120, 0xb0, 74, 64);
    const auto off = clapHost::noteEvent(clap::kEventNoteOff, 200, 1, 60, 0.0, 1);
    const auto change2 = clapHost::paramValue(210, cutoff, 0.7);
    for (const clap::EventHeader* event : std::initializer_list<const clap::EventHeader*>{
             &on.header, &change.header, &expression.header, &pressure.header, &tempoChange.header, &controller.header,
             &off.header, &change2.header})
        in.add(*event);
    out.reserve(1024);

    std::vector<float> left(kBlock), right(kBlock);
    auto play = [&](int blocks) {
        for (int i = 0; i < blocks; ++i)
        {
            out.clear();
            plugin->process(kBlock, left.data(), right.data(), in, out, &transport);
        }
    };

    // Warm up in both modes, so the MPE switch's own work is done before counting.
    clapHost::EventList mpeOn;
    const auto enable = clapHost::paramValue(0, mpe, 1.0);
    mpeOn.add(enable.header);
    play(20);
    plugin->process(kBlock, left.data(), right.data(), mpeOn, out, &transport);
    play(20);

    const ScopedAllocationCounter counter;
    play(200);
    EXPECT_EQ(counter.count(), 0);
}

TEST(ClapRealtime, ProcessingLeavesTheHostsFloatingPointModesAlone)
{
    auto plugin = makeProcessingPlugin();
    ASSERT_NE(plugin, nullptr);
    clapHost::EventList in, out;
    const auto on = clapHost::noteEvent(clap::kEventNoteOn, 0, 1, 60, 0.8, 1);
    in.add(on.header);
    std::vector<float> left(kBlock), right(kBlock);

    const unsigned saved = _mm_getcsr();
    constexpr unsigned kExceptionFlags = 0x003f;            // sticky status bits that arithmetic sets
    for (const unsigned host : {0x1f80u, 0x9fc0u, 0x7f80u}) // default, flushing, round toward zero
    {
        _mm_setcsr(host);
        plugin->process(kBlock, left.data(), right.data(), in, out, nullptr);
        const unsigned after = _mm_getcsr();
        _mm_setcsr(saved);
        EXPECT_EQ(after & ~kExceptionFlags, host);
    }
}
// A host may move processing to another thread at any time: the first block on a new thread
// allocates nothing either.
TEST(ClapRealtime, TheFirstBlockOnANewThreadAllocatesNothing)
{
    auto plugin = makeProcessingPlugin();
    ASSERT_NE(plugin, nullptr);
    clapHost::EventList in;
    const auto on = clapHost::noteEvent(clap::kEventNoteOn, 3, 1, 60, 0.8, 1);
    const auto change = clapHost::paramValue(40, parameterId(*plugin, "Cutoff 1"), 0.3);
    const auto expression = clapHost::noteExpression(77, clap::kExpressionTuning, 60, 0.5);
    const auto off = clapHost::noteEvent(clap::kEventNoteOff, 200, 1, 60, 0.0, 1);
    for (const clap::EventHeader* event : {&on.header, &change.header, &expression.header, &off.header})
        in.add(*event);

    auto playOneBlock = [&] {
        std::vector<float> left(kBlock), right(kBlock);
        clapHost::EventList out;
        out.reserve(1024);
        const ScopedAllocationCounter counter;
        plugin->process(kBlock, left.data(), right.data(), in, out);
        return counter.count();
    };
    for (int i = 0; i < 20; ++i)
        playOneBlock();

    for (int thread = 0; thread < 4; ++thread)
    {
        int allocations = -1;
        std::thread([&] { allocations = playOneBlock(); }).join();
        EXPECT_EQ(allocations, 0) << "thread " << thread;
    }
}

// While the host automates parameters in every block, MIDI controllers move parameters
// through the hand-over queue and the main thread applies those, tells the editor's
// listeners of the host's values and answers the plug-in's requests, the audio thread
// neither allocates nor waits for a lock.
TEST(ClapRealtime, AutomationTakesNoLockWhileTheMainThreadWorks)
{
    if (!ScopedLockWaitCounter::counting())
        GTEST_SKIP() << "locks are not counted in this build";
    auto plugin = makeProcessingPlugin();
    ASSERT_NE(plugin, nullptr);
    const auto cutoff = parameterId(*plugin, "Cutoff 1");
    const auto wheel = parameterId(*plugin, "modulation wheel");
    const auto sync = parameterId(*plugin, "LFO 1 Sync");
    const auto on = clapHost::noteEvent(clap::kEventNoteOn, 0, 0, 60, 0.8, 1);

    constexpr int kBlocks = 300;
    std::atomic<bool> done{false};
    int allocations = 0, lockWaits = 0;
    std::thread audio([&] {
        std::vector<float> left(kBlock), right(kBlock);
        clapHost::EventList in, out;
        in.reserve(16);
        out.reserve(1024);
        for (int block = 0; block < kBlocks + 20; ++block)
        {
            const auto x = static_cast<double>(block % 50) / 50.0;
            const auto cutoffChange = clapHost::paramValue(10, cutoff, x);
            const auto wheelChange = clapHost::paramValue(20, wheel, 1.0 - x);
            const auto syncChange = clapHost::paramValue(30, sync, block % 2);
            const auto controller = clapHost::midiEvent(40, 0xb0, 1, static_cast<uint8_t>(block % 128));
            in.clear();
            out.clear();
            if (block == 0)
                in.add(on.header);
            for (const clap::EventHeader* event :
                 {&cutoffChange.header, &wheelChange.header, &syncChange.header, &controller.header})
                in.add(*event);

            // The first blocks warm up what the audio thread prepares on first use.
            const bool counted = block >= 20;
            const ScopedAllocationCounter allocationCounter;
            const ScopedLockWaitCounter lockCounter;
            plugin->process(kBlock, left.data(), right.data(), in, out);
            if (counted)
            {
                allocations += allocationCounter.count();
                lockWaits += lockCounter.count();
            }
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        done = true;
    });
    while (!done)
        plugin->pump(std::chrono::milliseconds(5));
    audio.join();

    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(lockWaits, 0);
    EXPECT_GE(plugin->requests().flush.load(), 1) << "the controllers' changes were taken on the main thread";
    EXPECT_GE(plugin->requests().rescanText.load(), 1);
    EXPECT_TRUE(plugin->problems().empty()) << plugin->problems().front();
}
} // namespace
