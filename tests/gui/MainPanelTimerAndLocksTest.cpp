// The panel's timer (source buttons by the filter routing, LFO delay knobs by their
// triggers), its preset locks, and what a new panel shows: the version, the tab, its size.
#include "gui/mainpanel/PanelIndex.h"
#include "gui/pages/MatrixView.h"
#include "gui/presets/ToolbarComponent.h"
#include "gui/widgets/QuibLookAndFeel.h"
#include "processor/ParameterIds.h"
#include "support/MainPanelFixture.h"

#include <gtest/gtest.h>

using namespace MainPanel;

// Adds one check shared by the routing tests: which source rows the timer leaves visible for a
// given routing.
class MainPanelTimer : public MainPanelFixture
{
protected:
    // In the parallel layout both filters' parallel source rows and the balance knob show and
    // filter 1's centred row hides; in the serial layout each of these flips, so one call checks a
    // whole layout.
    void expectParallelLayout(bool parallel)
    {
        for (int index : Index::filter1ParallelSources)
            EXPECT_EQ(child(index).isVisible(), parallel) << index;
        for (int index : Index::filter2ParallelSources)
            EXPECT_EQ(child(index).isVisible(), parallel) << index;
        EXPECT_EQ(child(Index::filterBalance).isVisible(), parallel);
        for (int index : Index::filter1CentredSources)
            EXPECT_EQ(child(index).isVisible(), !parallel) << index;
    }
};

TEST_F(MainPanelTimer, RoutingAboveOneHalfShowsTheParallelRows)
{
    auto& p = open();
    // The layout follows the routing only when the timer ticks, every 100 ms, so the tests call
    // timerCallback themselves and need no wall-clock wait.
    EXPECT_EQ(p.getTimerInterval(), 100);
    for (int index : {204, 209, 215, 216})
        EXPECT_TRUE(child(index).isVisible()) << "both layouts until the first tick";

    struct Case
    {
        float routing;
        bool parallel;
    };
    // The switch lies strictly above one half: 0.5 stays serial and 0.5001 goes parallel, and
    // 0.4999 after 1.0 checks that the layout also switches back.
    for (const auto& c :
         {Case{0.0f, false}, Case{0.5f, false}, Case{0.5001f, true}, Case{1.0f, true}, Case{0.4999f, false}})
    {
        SCOPED_TRACE(c.routing);
        set(ParameterIds::filterRouting, c.routing);
        p.timerCallback();
        expectParallelLayout(c.parallel);
    }
}

TEST_F(MainPanelTimer, HiddenSourceButtonsKeepTheirParameters)
{
    auto& p = open();
    set(ParameterIds::filterRouting, 1.0f);
    // Child 210 is clicked while it shows, and afterwards filter2Osc2 must read 0.
    p.getChildAs<juce::Button>(210).triggerClick();
    // Queued messages run here, so the click has reached the parameter before it is read.
    guiprobe::runPendingMessages();
    EXPECT_EQ(value(ParameterIds::filter2Osc2), 0.0f);

    set(ParameterIds::filterRouting, 0.0f);
    // This tick hides the parallel rows, and hiding must write nothing: filter2Osc2 keeps the 0
    // from the click and filter2Osc1 keeps its 1.
    p.timerCallback();
    expectParallelLayout(false);
    EXPECT_EQ(value(ParameterIds::filter2Osc2), 0.0f);
    EXPECT_EQ(value(ParameterIds::filter2Osc1), 1.0f);
}

TEST_F(MainPanelTimer, EachLfoTriggerShowsItsOwnDelayKnobAndCaption)
{
    auto& p = open();
    struct LfoCase
    {
        const char* trigger;
        const char* delay;
        int knob, caption;
    };
    const LfoCase lfos[] = {
        {ParameterIds::lfo1Trigger, ParameterIds::lfo1Delay, Index::lfo1Delay, Index::lfo1DelayCaption},
        {ParameterIds::lfo2Trigger, ParameterIds::lfo2Delay, Index::lfo2Delay, Index::lfo2DelayCaption}};
    // Both off at the defaults: shown until the first tick, hidden from then on.
    for (const auto& lfo : lfos)
        EXPECT_TRUE(child(lfo.knob).isVisible() && child(lfo.caption).isVisible());
    // At the defaults both triggers are off, so the first tick hides both delay knobs and their
    // captions.
    p.timerCallback();
    for (const auto& lfo : lfos)
        EXPECT_FALSE(child(lfo.knob).isVisible() || child(lfo.caption).isVisible());

    // Each LFO is switched on alone while the other one, reached through index 1 - i, must stay
    // hidden, so a knob shown by the wrong trigger fails the test.
    for (size_t i = 0; i < 2; ++i)
    {
        const auto& lfo = lfos[i];
        const auto& other = lfos[1 - i];
        SCOPED_TRACE(lfo.trigger);
        set(lfo.delay, 0.7f);
        set(lfo.trigger, 1.0f); // as the host would: the TRIG button follows, the timer reads it
        p.timerCallback();
        EXPECT_TRUE(child(lfo.knob).isVisible() && child(lfo.caption).isVisible());
        EXPECT_FALSE(child(other.knob).isVisible() || child(other.caption).isVisible());

        set(lfo.trigger, 0.0f);
        p.timerCallback();
        // With the trigger off again, the next tick hides the pair.
        EXPECT_FALSE(child(lfo.knob).isVisible() || child(lfo.caption).isVisible());
        EXPECT_FLOAT_EQ(value(lfo.delay), 0.7f) << "hiding keeps the value";
    }
}

// Pairs each lock button's child index with the processor flag it drives, through a pointer to
// member, so one loop covers all three locks.
class MainPanelLocks : public MainPanelFixture
{
protected:
    struct LockCase
    {
        int index;
        std::atomic<bool> QuibAudioProcessor::*flag;
    };
    const LockCase locks[3] = {{Index::effectsLock, &QuibAudioProcessor::fxLock},
                               {Index::sequencerLock, &QuibAudioProcessor::arpSeqLock},
                               {Index::freeEnvelopeLock, &QuibAudioProcessor::freeEnvelopeLock}};

    // Reads the flag on the fixture's current processor anew on each call.
    bool flag(const LockCase& lock) { return ((*processor).*lock.flag).load(); }
};

TEST_F(MainPanelLocks, ANewPanelShowsTheFlagsAndBuildingItChangesNone)
{
    // Bit i of the pattern sets lock i: pattern 5, binary 101, turns the effects and free-envelope
    // locks on and the sequencer lock off, and 0 to 7 covers all eight combinations.
    for (int pattern = 0; pattern < 8; ++pattern)
    {
        SCOPED_TRACE(pattern);
        for (size_t i = 0; i < 3; ++i)
            ((*processor).*locks[i].flag).store((pattern >> i & 1) != 0);
        auto& p = open();
        for (size_t i = 0; i < 3; ++i)
        {
            EXPECT_EQ(p.getChildAs<juce::Button>(locks[i].index).getToggleState(), (pattern >> i & 1) != 0);
            // The flag is checked again after building, so a panel that wrote a different state
            // back into the processor would fail here.
            EXPECT_EQ(flag(locks[i]), (pattern >> i & 1) != 0);
        }
    }
}

TEST_F(MainPanelLocks, AClickCopiesTheNewStateIntoItsFlagOnly)
{
    auto& p = open();
    for (const auto& lock : locks)
    {
        auto& button = p.getChildAs<juce::Button>(lock.index);
        // Each button is clicked twice, on and then off. After each click only its own flag may
        // equal the new state, and every other flag must read false.
        for (bool expected : {true, false})
        {
            button.triggerClick();
            guiprobe::runPendingMessages();
            for (const auto& other : locks)
                EXPECT_EQ(flag(other), &other == &lock && expected) << other.index;
        }
    }

    // A lock left on shows on in the next editor.
    p.getChildAs<juce::Button>(Index::effectsLock).triggerClick();
    guiprobe::runPendingMessages();
    // Closing the editor leaves the flag set on the processor, and the next panel's button reads
    // it from there.
    editor.reset();
    EXPECT_TRUE(open().getChildAs<juce::Button>(Index::effectsLock).getToggleState());
}

TEST_F(MainPanelLocks, OtherButtonsLeaveTheFlagsAlone)
{
    auto& p = open();
    // A click on child 208, which is no lock, and a null button both reach buttonClicked, and
    // neither may change a flag.
    p.buttonClicked(&p.getChildAs<juce::Button>(208));
    p.buttonClicked(nullptr);
    for (const auto& lock : locks)
        EXPECT_FALSE(flag(lock));
}

TEST_F(MainPanelTimer, ANewPanelOpensOnTheFirstTabWithTheVersionAndTheSharedLookAndFeel)
{
    auto& first = open();
    auto& tabs = first.getChildAs<juce::TabbedComponent>(Index::tabs);
    // There are three tabs under a 29-pixel bar. The background colour's alpha byte is 0, so each
    // tab is fully transparent.
    ASSERT_EQ(tabs.getNumTabs(), 3);
    EXPECT_EQ(tabs.getTabNames(), juce::StringArray({"MOD ENV", "SEQUENCER", "FX"}));
    EXPECT_EQ(tabs.getTabbedButtonBar().getHeight(), 29);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(tabs.getTabBackgroundColour(i), juce::Colour(0x00d3d3d3));
    EXPECT_EQ(tabs.getCurrentTabIndex(), 0);
    // Moving the first panel to the last tab shows that the second editor starts on tab 0 and does
    // not copy the first.
    tabs.setCurrentTabIndex(2);
    EXPECT_EQ(&first.getLookAndFeel(), &QuibLookAndFeel::getInstance());

    // The second editor is built on the same processor while the first one is still open.
    auto second = std::make_unique<QuibAudioProcessorEditor>(*processor);
    auto& again = dynamic_cast<SubComponent&>(second->getMainPanel());
    EXPECT_EQ(again.getChildAs<juce::TabbedComponent>(Index::tabs).getCurrentTabIndex(), 0);
    EXPECT_EQ(again.getChildAs<juce::Label>(Index::versionLine).getText(), "VERSION 1.9.7");
    // Both panels share the single look-and-feel instance, which is also the desktop default.
    EXPECT_EQ(&again.getLookAndFeel(), &first.getLookAndFeel());
    EXPECT_EQ(&juce::LookAndFeel::getDefaultLookAndFeel(), &QuibLookAndFeel::getInstance());
}
