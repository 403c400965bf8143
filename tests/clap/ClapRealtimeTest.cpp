// The plug-in's process call is real-time safe once warmed up: with notes, MIDI, parameter
// changes that cut the block, note expressions, transport changes and events going back to
// the host, it neither allocates nor frees; and it hands the host's thread back with the
// floating-point modes the host gave it.
#include "ClapTestSupport.h"
#include "support/AllocationCounter.h"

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
} // namespace
