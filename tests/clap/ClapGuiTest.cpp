// The gui extension on a real X display (ctest runs these under a private Xvfb): the editor
// embeds itself in a window the host made, reports its size in the host's scale, keeps to its
// resize rules, shows and hides, and goes away cleanly; a hand on one of its knobs while the
// host automates the same parameter never makes the audio thread wait or allocate. Without a
// display there is no editor, and nothing breaks.
#include "ClapTestSupport.h"
#include "support/AllocationCounter.h"
#include "support/LockWaitCounter.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <atomic>
#include <cstdlib>
#include <thread>

namespace
{
using namespace claptest;

// Window managers create these atoms; a bare Xvfb has none, and JUCE's windows need some of
// them to exist.
void internWindowManagerAtoms(Display* display)
{
    const char* const names[] = {"WM_PROTOCOLS",         "WM_TAKE_FOCUS",      "WM_DELETE_WINDOW",    "_NET_WM_PING",
                                 "WM_CHANGE_STATE",      "WM_STATE",           "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE",
                                 "_NET_WM_STATE_HIDDEN", "_NET_FRAME_EXTENTS", "_MOTIF_WM_HINTS",     "_NET_WORKAREA"};
    for (const char* name : names)
        XInternAtom(display, name, False);
    XSync(display, False);
}

std::vector<Window> childrenOf(Display* display, Window window)
{
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    std::vector<Window> result;
    if (XQueryTree(display, window, &root, &parent, &children, &count) != 0)
    {
        result.assign(children, children + count);
        XFree(children);
    }
    return result;
}

bool isMapped(Display* display, Window window)
{
    XWindowAttributes attributes{};
    return XGetWindowAttributes(display, window, &attributes) != 0 && attributes.map_state != IsUnmapped;
}

class ClapGui : public testing::Test
{
protected:
    void SetUp() override
    {
        if (std::getenv("DISPLAY") == nullptr || (display = XOpenDisplay(nullptr)) == nullptr)
            GTEST_SKIP() << "no X display";
        internWindowManagerAtoms(display);
    }

    void TearDown() override
    {
        if (display != nullptr)
            XCloseDisplay(display);
    }

    Display* display = nullptr;
};

TEST_F(ClapGui, EmbedsTheEditorInTheHostsWindow)
{
    auto plugin = makePlugin();
    ASSERT_NE(plugin, nullptr);
    const auto& p = plugin->plugin();
    const auto* gui = plugin->extension<clap::PluginGui>(clap::kExtGui);
    ASSERT_NE(gui, nullptr);

    EXPECT_FALSE(gui->create(&p, clap::kWindowApiX11, true)) << "floating windows are not offered";
    ASSERT_TRUE(gui->create(&p, clap::kWindowApiX11, false));
    EXPECT_FALSE(gui->create(&p, clap::kWindowApiX11, false)) << "one editor at a time";

    // The editor's design proportions, 1136 x 900, at any scale.
    uint32_t width = 0, height = 0;
    ASSERT_TRUE(gui->getSize(&p, &width, &height));
    EXPECT_NEAR(static_cast<double>(width) / height, 1136.0 / 900.0, 0.01);

    // The host's scale multiplies the physical size.
    ASSERT_TRUE(gui->setScale(&p, 2.0));
    uint32_t scaledWidth = 0, scaledHeight = 0;
    ASSERT_TRUE(gui->getSize(&p, &scaledWidth, &scaledHeight));
    EXPECT_NEAR(scaledWidth, 2 * width, 2);
    EXPECT_NEAR(scaledHeight, 2 * height, 2);
    EXPECT_FALSE(gui->setScale(&p, 0.0));
    ASSERT_TRUE(gui->setScale(&p, 1.0));
    ASSERT_TRUE(gui->getSize(&p, &width, &height));

    // A size the host proposes is answered by the editor's own rules.
    uint32_t proposedWidth = width + 301, proposedHeight = height + 17;
    ASSERT_TRUE(gui->adjustSize(&p, &proposedWidth, &proposedHeight));
    if (gui->canResize(&p))
    {
        clap::GuiResizeHints hints{};
        ASSERT_TRUE(gui->getResizeHints(&p, &hints));
        if (hints.preserveAspectRatio)
        {
            EXPECT_NEAR(static_cast<double>(proposedWidth) / proposedHeight,
                        static_cast<double>(hints.aspectRatioWidth) / hints.aspectRatioHeight, 0.01);
        }
        EXPECT_TRUE(gui->setSize(&p, proposedWidth, proposedHeight));
        ASSERT_TRUE(gui->getSize(&p, &width, &height));
    }
    else
    {
        EXPECT_EQ(proposedWidth, width);
        EXPECT_EQ(proposedHeight, height);
        EXPECT_FALSE(gui->setSize(&p, width + 10, height));
        EXPECT_TRUE(gui->setSize(&p, width, height));
    }

    const Window parent = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, width, height, 0, 0, 0);
    XMapWindow(display, parent);
    XSync(display, False);

    clap::Window wrongApi{};
    wrongApi.api = "win32";
    wrongApi.x11 = parent;
    EXPECT_FALSE(gui->setParent(&p, &wrongApi));

    clap::Window window{};
    window.api = clap::kWindowApiX11;
    window.x11 = parent;
    ASSERT_TRUE(gui->setParent(&p, &window));
    ASSERT_TRUE(gui->show(&p));
    plugin->pump(std::chrono::milliseconds(300));
    XSync(display, False);

    const auto children = childrenOf(display, parent);
    ASSERT_EQ(children.size(), 1u) << "the editor's window inside the host's";
    XWindowAttributes attributes{};
    ASSERT_NE(XGetWindowAttributes(display, children[0], &attributes), 0);
    EXPECT_EQ(static_cast<uint32_t>(attributes.width), width);
    EXPECT_EQ(static_cast<uint32_t>(attributes.height), height);
    EXPECT_TRUE(isMapped(display, children[0]));

    ASSERT_TRUE(gui->hide(&p));
    plugin->pump(std::chrono::milliseconds(200));
    EXPECT_FALSE(isMapped(display, children[0]));

    gui->destroy(&p);
    plugin->pump(std::chrono::milliseconds(200));
    XSync(display, False);
    EXPECT_TRUE(childrenOf(display, parent).empty());
    EXPECT_TRUE(plugin->problems().empty());

    // And again: the editor can be made a second time.
    EXPECT_TRUE(gui->create(&p, clap::kWindowApiX11, false));
    gui->destroy(&p);
    XDestroyWindow(display, parent);
}

// What adjust_size answers, set_size takes unchanged and get_size reports back, at every host
// scale; a scale changed back and forth comes back to the same size.
TEST_F(ClapGui, SizesAgreeAtEveryScale)
{
    auto plugin = makePlugin();
    ASSERT_NE(plugin, nullptr);
    const auto& p = plugin->plugin();
    const auto* gui = plugin->extension<clap::PluginGui>(clap::kExtGui);
    ASSERT_NE(gui, nullptr);
    ASSERT_TRUE(gui->create(&p, clap::kWindowApiX11, false));
    ASSERT_TRUE(gui->canResize(&p));

    const std::pair<uint32_t, uint32_t> proposals[] = {{1000, 300},  {300, 1000}, {1279, 1013}, {1500, 1200},
                                                       {2000, 2000}, {853, 676},  {100, 100}};
    for (const double scale : {1.0, 1.25, 1.5, 1.75})
    {
        ASSERT_TRUE(gui->setScale(&p, scale));
        for (const auto& [proposedWidth, proposedHeight] : proposals)
        {
            SCOPED_TRACE(testing::Message() << "scale " << scale << ", " << proposedWidth << " x " << proposedHeight);
            uint32_t width = proposedWidth, height = proposedHeight;
            ASSERT_TRUE(gui->adjustSize(&p, &width, &height));
            EXPECT_NEAR(static_cast<double>(width) / height, 1136.0 / 900.0, 2.0 * scale / height);
            if (width > 400 && height > 400)
            {
                EXPECT_TRUE(width <= proposedWidth && height <= proposedHeight) << "fits in what was proposed";
            }

            uint32_t again = width, againHeight = height;
            ASSERT_TRUE(gui->adjustSize(&p, &again, &againHeight));
            EXPECT_EQ(again, width);
            EXPECT_EQ(againHeight, height);

            EXPECT_TRUE(gui->setSize(&p, width, height));
            uint32_t reportedWidth = 0, reportedHeight = 0;
            ASSERT_TRUE(gui->getSize(&p, &reportedWidth, &reportedHeight));
            EXPECT_EQ(reportedWidth, width);
            EXPECT_EQ(reportedHeight, height);
        }
    }

    for (const double start : {1.0, 1.5})
    {
        SCOPED_TRACE(start);
        ASSERT_TRUE(gui->setScale(&p, start));
        uint32_t width = 0, height = 0;
        ASSERT_TRUE(gui->getSize(&p, &width, &height));
        for (int round = 0; round < 3; ++round)
        {
            ASSERT_TRUE(gui->setScale(&p, 1.75));
            ASSERT_TRUE(gui->setScale(&p, start));
        }
        uint32_t afterWidth = 0, afterHeight = 0;
        ASSERT_TRUE(gui->getSize(&p, &afterWidth, &afterHeight));
        EXPECT_EQ(afterWidth, width);
        EXPECT_EQ(afterHeight, height);
    }
    gui->destroy(&p);
}

// The host automates "Volume" in every block while a hand turns the editor's Volume knob
// (mouse-wheel clicks through the X server). The editor's edits reach the host as gestures, and
// the audio thread neither waits for a lock nor allocates.
TEST_F(ClapGui, AutomationUnderEditorEditsTakesNoLock)
{
    if (!ScopedLockWaitCounter::counting())
        GTEST_SKIP() << "locks are not counted in this build";
    auto plugin = makeProcessingPlugin();
    ASSERT_NE(plugin, nullptr);
    const auto& p = plugin->plugin();
    const auto* gui = plugin->extension<clap::PluginGui>(clap::kExtGui);
    ASSERT_NE(gui, nullptr);
    ASSERT_TRUE(gui->create(&p, clap::kWindowApiX11, false));
    ASSERT_TRUE(gui->setScale(&p, 1.0));
    uint32_t width = 0, height = 0;
    ASSERT_TRUE(gui->getSize(&p, &width, &height));
    const Window parent = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, width, height, 0, 0, 0);
    XMapWindow(display, parent);
    XSync(display, False);
    clap::Window window{};
    window.api = clap::kWindowApiX11;
    window.x11 = parent;
    ASSERT_TRUE(gui->setParent(&p, &window));
    ASSERT_TRUE(gui->show(&p));
    plugin->pump(std::chrono::milliseconds(300));

    // The Volume knob's centre in the editor's 1136 x 900 design, where the window shows it.
    const int knobX = static_cast<int>(1074.0 * width / 1136.0), knobY = static_cast<int>(486.0 * height / 900.0);
    XTestFakeMotionEvent(display, DefaultScreen(display), knobX, knobY, CurrentTime);
    XSync(display, False);
    plugin->pump(std::chrono::milliseconds(50));

    const auto volume = parameterId(*plugin, "Volume");
    std::atomic<bool> editing{true};
    std::atomic<int> blocks{0}, gestures{0};
    int allocations = 0, lockWaits = 0;
    std::thread audio([&] {
        std::vector<float> left(kBlock), right(kBlock);
        clapHost::EventList in, out;
        in.reserve(16);
        out.reserve(1024);
        const auto on = clapHost::noteEvent(clap::kEventNoteOn, 0, 0, 60, 0.8, 1);
        for (int block = 0; editing || block < 40; ++block)
        {
            const auto change = clapHost::paramValue(7, volume, 0.3 + 0.4 * static_cast<double>(block % 8) / 8.0);
            in.clear();
            out.clear();
            if (block == 0)
                in.add(on.header);
            in.add(change.header);
            const ScopedAllocationCounter allocationCounter;
            const ScopedLockWaitCounter lockCounter;
            plugin->process(kBlock, left.data(), right.data(), in, out);
            if (block >= 20) // the first blocks prepare what the audio thread makes on first use
            {
                allocations += allocationCounter.count();
                lockWaits += lockCounter.count();
            }
            for (const auto& begin : out.all<clap::ParamGestureEvent>(clap::kEventParamGestureBegin))
                gestures += begin.paramId == volume ? 1 : 0;
            ++blocks;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    while (blocks < 20)
        plugin->pump(std::chrono::milliseconds(5));
    for (int click = 0; click < 40; ++click)
    {
        const unsigned int wheel = click % 4 < 2 ? 4 : 5; // up, up, down, down
        XTestFakeButtonEvent(display, wheel, True, CurrentTime);
        XTestFakeButtonEvent(display, wheel, False, CurrentTime);
        XSync(display, False);
        plugin->pump(std::chrono::milliseconds(15));
    }
    editing = false;
    audio.join();

    EXPECT_GE(gestures.load(), 1) << "the editor's edits reached the host";
    EXPECT_EQ(allocations, 0) << "in " << blocks.load() << " blocks";
    EXPECT_EQ(lockWaits, 0) << "in " << blocks.load() << " blocks";
    EXPECT_TRUE(plugin->problems().empty()) << plugin->problems().front();

    gui->destroy(&p);
    plugin->pump(std::chrono::milliseconds(100));
    XDestroyWindow(display, parent);
}

TEST(ClapGuiWithoutDisplay, OffersNoEditorAndStillPlays)
{
    // JUCE falls back to display :0 when none is named, so an unreachable one is named instead.
    setenv("DISPLAY", ":65000", 1);
    auto plugin = makeProcessingPlugin();
    ASSERT_NE(plugin, nullptr);
    const auto* gui = plugin->extension<clap::PluginGui>(clap::kExtGui);
    ASSERT_NE(gui, nullptr);
    EXPECT_FALSE(gui->create(&plugin->plugin(), clap::kWindowApiX11, false));
    uint32_t width = 0, height = 0;
    EXPECT_FALSE(gui->getSize(&plugin->plugin(), &width, &height));

    clapHost::Timeline timeline;
    const auto note = clapHost::noteEvent(clap::kEventNoteOn, 0, 0, 60, 0.8);
    timeline.add(0, note.header);
    const auto rendered = render(*plugin, timeline, 4096);
    float loudest = 0.0f;
    for (float x : rendered.left)
        loudest = std::max(loudest, std::abs(x));
    EXPECT_GT(loudest, 0.01f);
}
} // namespace
