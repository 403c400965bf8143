// Taking the panel down: a construction that fails at any stage leaves nothing bound to the
// processor or its parameters, and editors opened and closed in turn leave the processor as
// they found it. The sanitizer build turns a control freed before its attachment, or an
// attachment left behind, into a failure.
#include "processor/ParameterIds.h"
#include "support/AssertionWatch.h"
#include "support/MainPanelFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <thread>

namespace
{
struct InjectedFault : std::runtime_error
{
    InjectedFault() : std::runtime_error("injected") {}
};

SubComponent::Stage failingStage;
int failingNumber = 0;

void failAt(SubComponent::Stage stage, int number)
{
    if (stage == failingStage && number == failingNumber)
        throw InjectedFault();
}

class ScopedFault
{
public:
    ScopedFault(SubComponent::Stage stage, int number)
    {
        failingStage = stage;
        failingNumber = number;
        SubComponent::faultInjector = failAt;
    }
    ~ScopedFault() { SubComponent::faultInjector = nullptr; }
};
} // namespace

// Counts the change gestures the host hears of.
struct GestureCounter : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged(juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin(juce::AudioProcessor*, int) override { ++begun; }
    void audioProcessorParameterChangeGestureEnd(juce::AudioProcessor*, int) override { ++ended; }
    int begun = 0, ended = 0;
};

class MainPanelTeardown : public MainPanelFixture
{
protected:
    // Moves every parameter through its whole range and lets the attachments' updates run:
    // a listener left behind by a panel that is gone would be reached here.
    void moveEveryParameter()
    {
        for (float v : {0.9f, 0.1f})
        {
            for (const auto& id : ids())
                set(id, v);
            guiprobe::runPendingMessages();
        }
    }
};

TEST_F(MainPanelTeardown, AConstructionThatThrowsLeavesNothingBehind)
{
    using Stage = SubComponent::Stage;
    const std::pair<Stage, int> faults[] = {
        {Stage::child, 1},        {Stage::child, 5},       {Stage::child, 100},  {Stage::child, 177},
        {Stage::child, 178},      {Stage::child, 285},     {Stage::toolbar, 0},  {Stage::overlay, 0},
        {Stage::wiring, 0},       {Stage::binding, 1},     {Stage::binding, 62}, {Stage::binding, 123},
        {Stage::learnTargets, 0}, {Stage::lookAndFeel, 0},
    };
    processor->touchedParameterId.set(ParameterIds::p2);
    processor->fxLock = true;
    for (const auto& [stage, number] : faults)
    {
        SCOPED_TRACE(std::to_string(static_cast<int>(stage)) + " " + std::to_string(number));
        {
            ScopedFault fault(stage, number);
            EXPECT_THROW(open(), InjectedFault);
        }
        EXPECT_EQ(editor, nullptr);
        moveEveryParameter();
        EXPECT_EQ(processor->touchedParameterId.get(), ParameterIds::p2);
        EXPECT_TRUE(processor->fxLock.load());
        EXPECT_FALSE(processor->arpSeqLock.load() || processor->freeEnvelopeLock.load());
    }

    // The next editor builds in full.
    auto& p = open();
    EXPECT_EQ(p.getNumChildComponents(), 287);
}

TEST_F(MainPanelTeardown, TenEditorsOpenedAndClosedInTurn)
{
    for (int i = 0; i < 10; ++i)
    {
        SCOPED_TRACE(i);
        auto& p = open();
        p.timerCallback();
        p.getDisplay().timerCallback();
        auto& knob = p.getChildAs<juce::Slider>(8);
        knob.mouseEnter(guiprobe::mouseAtCentre(knob));
        knob.setValue(0.1 * i, juce::sendNotificationSync);
        p.getChildAs<juce::Button>(182).triggerClick();
        guiprobe::runPendingMessages();
        editor.reset();
        moveEveryParameter();
    }
    EXPECT_FALSE(processor->fxLock.load()) << "ten clicks on the effects lock";
}

// A host may close the window at any moment, also while a control is being dragged; a
// Debug build then closes without a framework assertion, and the host hears the end of
// every gesture it heard begin (a parameter destroyed inside a gesture asserts too).
TEST_F(MainPanelTeardown, ClosingTheEditorAssertsNothingAndEndsOpenGestures)
{
    const struct
    {
        const char* what;
        std::function<juce::Slider*(SubComponent&)> grab; // the control held, or none
    } cases[] = {
        {"opened and closed", [](SubComponent&) -> juce::Slider* { return nullptr; }},
        {"closed while a knob is dragged",
         [](SubComponent& p) -> juce::Slider* {
             for (int i = 1; i <= MainPanel::kNumChildren; ++i)
                 if (auto* knob = dynamic_cast<QuibKnob*>(p.getChild(i)))
                     return knob;
             return nullptr;
         }},
        {"closed while a fader is dragged",
         [](SubComponent& p) -> juce::Slider* {
             for (int i = 1; i <= MainPanel::kNumChildren; ++i)
                 if (auto* fader = dynamic_cast<QuibSliderComponent*>(p.getChild(i)))
                     return fader;
             return nullptr;
         }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        GestureCounter gestures;
        processor->addListener(&gestures);
        testsupport::AssertionWatch watch;

        auto& p = open();
        guiprobe::runPendingMessages();
        if (auto* control = c.grab(p))
        {
            const auto start = control->getLocalBounds().getCentre().toFloat();
            control->mouseDown(guiprobe::mouseAt(*control, start));
            control->mouseDrag(guiprobe::mouseAt(*control, start.translated(0.0f, -40.0f), start, true));
            EXPECT_EQ(gestures.begun, 1);
        }
        editor.reset();
        guiprobe::runPendingMessages();
        EXPECT_EQ(gestures.ended, gestures.begun);

        processor->removeListener(&gestures);
        // The parameters go with the processor: one still inside a gesture asserts there.
        processor.reset();
        EXPECT_TRUE(watch.failures().empty()) << watch.report();
        processor = std::make_unique<QuibAudioProcessor>();
    }
}

// At unload JUCE deletes the look-and-feel on whichever thread unloads the plug-in, which need
// not hold the message manager's lock that the desktop asks for when its default changes.
TEST_F(MainPanelTeardown, TheLookAndFeelGoesQuietlyOffTheMessageThread)
{
    auto* lookAndFeel = &QuibLookAndFeel::getInstance();
    ASSERT_EQ(&juce::LookAndFeel::getDefaultLookAndFeel(), lookAndFeel);

    testsupport::AssertionWatch watch;
    std::thread unload([lookAndFeel] { delete lookAndFeel; });
    unload.join();
    EXPECT_TRUE(watch.failures().empty()) << watch.report();

    // The allocator may hand the freed address to the next object, so what stands in is
    // judged by its kind: the desktop's own fallback, alive. (A weak reference held here
    // would trip the framework's check at the deletion.)
    auto& standIn = juce::LookAndFeel::getDefaultLookAndFeel();
    EXPECT_EQ(dynamic_cast<QuibLookAndFeel*>(&standIn), nullptr);
    EXPECT_NE(dynamic_cast<juce::LookAndFeel_V4*>(&standIn), nullptr);

    // Asked for again: a new instance that resolves the embedded faces and becomes the
    // default once more.
    auto& again = QuibLookAndFeel::getInstance();
    const auto face = again.getTypefaceForFont(juce::Font("Arial Black", 14.0f, juce::Font::plain));
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->getName(), "Lato");
    QuibLookAndFeel::installAsDefault();
    EXPECT_EQ(&juce::LookAndFeel::getDefaultLookAndFeel(), &again);
}
