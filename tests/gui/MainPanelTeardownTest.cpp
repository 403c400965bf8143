// Taking the panel down: a construction that fails at any stage leaves nothing bound to the
// processor or its parameters, and editors opened and closed in turn leave the processor as
// they found it. The sanitizer build turns a control freed before its attachment, or an
// attachment left behind, into a failure.
#include "processor/ParameterIds.h"
#include "support/MainPanelFixture.h"

#include <gtest/gtest.h>

#include <stdexcept>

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
