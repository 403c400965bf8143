// The plug-in's lifecycle and threads as the interface documents them: init, activate, start
// and stop processing in order (calls out of order are refused and logged, never acted on),
// main-thread and audio-thread calls from different threads, the ports and extensions a host
// asks for, and JUCE's message loop on whatever loop the host offers.
#include "ClapTestSupport.h"

#include <cmath>
#include <thread>

namespace
{
using namespace claptest;

bool loggedMisbehaviour(const clapHost::HostedPlugin& plugin)
{
    for (const auto& line : plugin.logLines())
        if (line.rfind("host misbehaving", 0) == 0)
            return true;
    return false;
}

// Returns the largest absolute sample, or 0 for an empty vector, so a silent render reads as 0.
float peak(const std::vector<float>& x)
{
    float result = 0.0f;
    for (float v : x)
        result = std::max(result, std::abs(v));
    return result;
}

// Each case runs on a fresh plug-in, so one misuse cannot leave state that changes how the next
// one is judged.
TEST(ClapLifecycle, CallsOutOfOrderAreRefusedAndLogged)
{
    struct Case
    {
        const char* what;
        // A plain function pointer is enough because the lambdas capture nothing.
        bool (*misuse)(clapHost::HostedPlugin&); // true when the plug-in went along with it
    };
    const Case cases[] = {
        {"init twice", [](clapHost::HostedPlugin& p) { return p.plugin().init(&p.plugin()); }},
        {"start before activate", [](clapHost::HostedPlugin& p) { return p.startProcessing(); }},
        {"process before start",
         [](clapHost::HostedPlugin& p) {
             p.activate(kRate, 1, kBlock);
             std::vector<float> l(kBlock), r(kBlock);
             clapHost::EventList in, out;
             return p.process(kBlock, l.data(), r.data(), in, out) != clap::kProcessError;
         }},
        {"activate twice",
         [](clapHost::HostedPlugin& p) {
             p.activate(kRate, 1, kBlock);
             return p.plugin().activate(&p.plugin(), kRate, 1, kBlock);
         }},
        {"deactivate while inactive",
         [](clapHost::HostedPlugin& p) {
             // Deactivate returns nothing, so this case can only be judged by the log line.
             p.plugin().deactivate(&p.plugin());
             return false;
         }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto plugin = makePlugin();
        ASSERT_NE(plugin, nullptr);
        EXPECT_FALSE(c.misuse(*plugin));
        EXPECT_TRUE(loggedMisbehaviour(*plugin));
    }
}

TEST(ClapLifecycle, ActivationNeedsAUsableRateAndBlockRange)
{
    struct Case
    {
        double rate;
        uint32_t minFrames, maxFrames;
    };
    // Refused in turn: zero, negative and NaN rates, a maximum of 0 frames, and a minimum above
    // the maximum (600 over 512).
    const Case refused[] = {{0.0, 1, 512}, {-48000.0, 1, 512}, {NAN, 1, 512}, {48000.0, 1, 0}, {48000.0, 600, 512}};
    auto plugin = makePlugin();
    ASSERT_NE(plugin, nullptr);
    // All refusals go to the same plug-in, so a refusal that left it partly activated would make
    // the final activation fail.
    for (const auto& c : refused)
        EXPECT_FALSE(plugin->activate(c.rate, c.minFrames, c.maxFrames)) << c.rate << " " << c.maxFrames;
    // Nothing was half done: a usable activation still works.
    EXPECT_TRUE(plugin->activate(kRate, 1, 512));
}

TEST(ClapLifecycle, AudioCallsComeFromAnotherThreadThanMainCalls)
{
    auto plugin = makePlugin();
    ASSERT_NE(plugin, nullptr);
    ASSERT_TRUE(plugin->activate(kRate, 1, kBlock));

    // Half a second of output at kRate, rendered in kBlock pieces.
    std::vector<float> left(static_cast<size_t>(kRate / 2)), right(left.size());
    std::thread audio([&] {
        // Processing is started, run and stopped on the audio thread, while activation and
        // deactivation stay on the main thread. An ASSERT failing inside the lambda only leaves
        // the lambda.
        ASSERT_TRUE(plugin->startProcessing());
        clapHost::Timeline timeline;
        const auto note = clapHost::noteEvent(clap::kEventNoteOn, 0, 0, 60, 0.8);
        timeline.add(0, note.header);
        clapHost::EventList in, out;
        for (size_t start = 0; start < left.size(); start += kBlock)
        {
            // The final block takes only the frames that are left when the length is not a
            // multiple of kBlock.
            const auto n = static_cast<uint32_t>(std::min<size_t>(kBlock, left.size() - start));
            // The note-on at frame 0 goes into the first block's input list.
            timeline.takeBlock(start, n, in);
            EXPECT_EQ(plugin->process(n, left.data() + start, right.data() + start, in, out), clap::kProcessContinue);
        }
        plugin->stopProcessing();
    });
    audio.join();
    // Deactivation happens only after join, so it never overlaps the audio thread's calls.
    plugin->deactivate();

    EXPECT_GT(peak(left), 0.01f);
    EXPECT_TRUE(plugin->problems().empty()) << plugin->problems().front();
}

TEST(ClapLifecycle, PortsAndExtensionsAreWhatAHostExpects)
{
    auto plugin = makePlugin();
    ASSERT_NE(plugin, nullptr);
    const auto& p = plugin->plugin();

    const auto* audioPorts = plugin->extension<clap::PluginAudioPorts>(clap::kExtAudioPorts);
    ASSERT_NE(audioPorts, nullptr);
    // An instrument with no audio inputs and a single stereo main output that is not paired for
    // in-place processing.
    EXPECT_EQ(audioPorts->count(&p, true), 0u);
    ASSERT_EQ(audioPorts->count(&p, false), 1u);
    clap::AudioPortInfo audio{};
    ASSERT_TRUE(audioPorts->get(&p, 0, false, &audio));
    EXPECT_STREQ(audio.name, "Output");
    EXPECT_EQ(audio.channelCount, 2u);
    EXPECT_STREQ(audio.portType, clap::kPortStereo);
    EXPECT_EQ(audio.flags & clap::kAudioPortIsMain, clap::kAudioPortIsMain);
    EXPECT_EQ(audio.inPlacePair, clap::kInvalidId);
    // Port 0 exists only as an output, so asking for input port 0 fails.
    EXPECT_FALSE(audioPorts->get(&p, 0, true, &audio));

    const auto* notePorts = plugin->extension<clap::PluginNotePorts>(clap::kExtNotePorts);
    ASSERT_NE(notePorts, nullptr);
    EXPECT_EQ(notePorts->count(&p, false), 0u);
    ASSERT_EQ(notePorts->count(&p, true), 1u);
    clap::NotePortInfo notes{};
    ASSERT_TRUE(notePorts->get(&p, 0, true, &notes));
    EXPECT_EQ(notes.supportedDialects, clap::kDialectClap | clap::kDialectMidi | clap::kDialectMidiMpe);
    EXPECT_EQ(notes.preferredDialect, clap::kDialectClap);

    const auto* latency = plugin->extension<clap::PluginLatency>(clap::kExtLatency);
    ASSERT_NE(latency, nullptr);
    // Latency is read after activation.
    ASSERT_TRUE(plugin->activate(kRate, 1, kBlock));
    EXPECT_EQ(latency->get(&p), 0u);

    const auto* render = plugin->extension<clap::PluginRender>(clap::kExtRender);
    ASSERT_NE(render, nullptr);
    EXPECT_FALSE(render->hasHardRealtimeRequirement(&p));
    EXPECT_TRUE(render->set(&p, clap::kRenderOffline));
    EXPECT_TRUE(render->set(&p, clap::kRenderRealtime));
    // A render mode value the plug-in does not know is refused.
    EXPECT_FALSE(render->set(&p, 7));

    const auto* gui = plugin->extension<clap::PluginGui>(clap::kExtGui);
    ASSERT_NE(gui, nullptr);
    EXPECT_TRUE(gui->isApiSupported(&p, clap::kWindowApiX11, false));
    EXPECT_FALSE(gui->isApiSupported(&p, clap::kWindowApiX11, true));
    EXPECT_FALSE(gui->isApiSupported(&p, "win32", false));
    const char* api = nullptr;
    bool floating = true;
    ASSERT_TRUE(gui->getPreferredApi(&p, &api, &floating));
    EXPECT_STREQ(api, clap::kWindowApiX11);
    EXPECT_FALSE(floating);

    // An unknown extension id yields null rather than some other extension's table.
    EXPECT_EQ(plugin->extension<clap::PluginState>("clap.no-such-extension"), nullptr);
}

// The MIDI mod wheel moves its parameter through the hand-over queue, which JUCE's message
// loop empties every 20 ms: the value arriving shows the loop runs, on the host's main loop
// when it offers one and on the plug-in's own thread otherwise.
TEST(ClapLifecycle, JuceMessagesRunOnTheLoopTheHostOffers)
{
    struct Case
    {
        const char* what;
        clapHost::HostFeatures features;
        bool fds, timer;
    };
    // Expected outcomes: the loop uses file descriptors when the host accepts them. It falls back
    // to one timer when the host offers timers but refuses descriptors or lacks fd support. With
    // neither, it registers nothing and runs on the plug-in's own thread.
    const Case cases[] = {
        {"posix fd support", {true, true, true, true}, true, false},
        {"fd support that refuses every descriptor", {true, true, true, false}, false, true},
        {"timer support only", {false, true, true, true}, false, true},
        {"neither", {false, false, true, true}, false, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto plugin = makeProcessingPlugin(c.features);
        ASSERT_NE(plugin, nullptr);
        // Registration happens while the plug-in is made, before anything is rendered.
        EXPECT_EQ(plugin->registeredFds() > 0, c.fds);
        EXPECT_EQ(plugin->registeredTimers() == 1, c.timer);

        const auto wheel = parameterId(*plugin, "modulation wheel");
        clapHost::Timeline timeline;
        // A MIDI control change (status 0xb0) for controller 1, the mod wheel, at its top value
        // 127.
        const auto controller = clapHost::midiEvent(10, 0xb0, 1, 127);
        timeline.add(0, controller.header);
        render(*plugin, timeline, kBlock);

        // Polls for at most 100 × 10 ms, about one second, and stops as soon as the value arrives.
        for (int i = 0; i < 100 && plugin->value(wheel).value_or(0.0) < 1.0; ++i)
            plugin->pump(std::chrono::milliseconds(10));
        // 127 is the controller's maximum, so the parameter must land exactly on 1.0.
        EXPECT_EQ(plugin->value(wheel).value_or(0.0), 1.0);
        EXPECT_TRUE(plugin->problems().empty());
    }
}
} // namespace
