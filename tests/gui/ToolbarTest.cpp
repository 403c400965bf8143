// The toolbar layer: its children at their places with their captions and bindings, CLEAR
// as a trigger, the tuning status text over its four cases, the padlock, the icons' colours,
// and clicks that pass through to the panel.
#include "processor/ParameterIds.h"
#include "support/FakeMtsMaster.h"
#include "support/ProcessorInternals.h"
#include "support/ToolbarFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace
{
class Toolbar : public ToolbarFixture
{};

TEST_F(Toolbar, ChildrenAtTheirPlaces)
{
    auto& toolbar = openToolbar();
    // The toolbar covers the whole 1136 by 900 panel, although its children sit in the top strip;
    // clicks elsewhere must pass through, as the last test checks.
    EXPECT_EQ(toolbar.getBounds(), juce::Rectangle<int>(0, 0, 1136, 900));
    struct Row
    {
        juce::Component* child;
        juce::Rectangle<int> bounds;
    };
    const Row rows[] = {
        {&toolbar.presetBar(), {14, 8, 332, 26}},    {&toolbar.browserButton(), {351, 6, 30, 30}},
        {&toolbar.saveButton(), {381, 5, 30, 33}},   {&toolbar.textButton(0), {419, 8, 60, 26}},
        {&toolbar.textButton(1), {487, 8, 100, 26}}, {&toolbar.textButton(2), {589, 8, 50, 26}},
        {&toolbar.textButton(3), {641, 8, 50, 26}},  {&toolbar.tuningStatus(), {749, 8, 300, 26}},
        {&toolbar.tuningLock(), {1057, 8, 24, 28}},
    };
    for (const auto& row : rows)
    {
        EXPECT_EQ(row.child->getBounds(), row.bounds) << row.child->getName();
        EXPECT_EQ(row.child->getParentComponent(), &toolbar);
        EXPECT_TRUE(row.child->isVisible());
    }
    // There are nine children, one per row, and the browser is not among them until it is opened.
    EXPECT_EQ(toolbar.getNumChildComponents(), static_cast<int>(std::size(rows)))
        << "the browser is built hidden and becomes a child only when opened";
    EXPECT_EQ(toolbar.browser().getParentComponent(), nullptr);
    EXPECT_TRUE(toolbar.browser().needsInitialLoad);

    auto& label = toolbar.tuningStatus();
    EXPECT_EQ(label.getName(), "microtuning");
    EXPECT_EQ(label.getFont().getTypefaceName(), "Verdana");
    EXPECT_EQ(label.getFont().getHeight(), 16.0f);
    EXPECT_EQ(label.getJustificationType(), juce::Justification::centredRight);
    EXPECT_FALSE(label.isEditable());
    EXPECT_EQ(toolbar.getTimerInterval(), 200);

    // A tuning name and a preset name give the strip some text to draw once both timers have
    // ticked.
    model().setTuning("Just C.tun", model().tuningTable());
    model().presetBrowser().setCurrentPresetName("Warm Strings");
    toolbar.timerCallback();
    toolbar.presetBar().timerCallback();
    // Captures the top 44 pixels at scale 2, so the probe rectangle uses doubled coordinates. It
    // covers x 1000 to 1049 in panel units, the last 49 pixels of the label, which spans 749 to
    // 1049.
    const auto strip = panel().createComponentSnapshot({0, 0, 1136, 44}, true, 2.0f);
    // The strip is written out as a picture for inspection.
    guiprobe::writePicture(strip, "toolbar-strip.png");
    EXPECT_TRUE(guiprobe::contains(strip, settings().textColour, {2 * 1000, 2 * 8, 2 * 49, 2 * 26}))
        << "the status text ends at the label's right edge";
}

TEST_F(Toolbar, TextButtonsAreBoundToTheirParameters)
{
    auto& toolbar = openToolbar();
    struct Row
    {
        const char* caption;
        const char* parameter;
        bool flashes;
    };
    const Row rows[] = {{"MPE", ParameterIds::mpeEnabled, false},
                        {"MIDI LEARN", ParameterIds::midilearn, false},
                        {"CLEAR", ParameterIds::midiclear, true},
                        {"LOCK", ParameterIds::midilock, false}};
    // Each button follows its parameter both ways: a value set as a host would set it turns the
    // button on, and a click on a latching button sets the value to 1.
    for (int i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(rows[i].caption);
        auto& button = toolbar.textButton(i);
        EXPECT_EQ(button.caption, rows[i].caption);
        EXPECT_EQ(button.flashOnClick, rows[i].flashes);
        EXPECT_FALSE(button.getToggleState());
        set(rows[i].parameter, 1.0f); // as a host would
        EXPECT_TRUE(button.getToggleState());
        set(rows[i].parameter, 0.0f);
        if (rows[i].flashes)
            continue; // a trigger, which returns to 0 by itself: ClearActsAtEveryRiseAndReturnsToZero
        button.triggerClick();
        guiprobe::runPendingMessages();
        EXPECT_EQ(value(rows[i].parameter), 1.0f);
    }
}

// What the host hears of "midi clear", in order: b and e for a gesture's begin and end, 1 or
// 0 for a value, each marked ~ when it came off the message thread.
class MidiClearNotices : public juce::AudioProcessorListener
{
public:
    // Registers in the constructor and unregisters in the destructor, so the listener lives
    // exactly as long as this object.
    MidiClearNotices(juce::AudioProcessor& processorToWatch, int indexToWatch)
        : processor(processorToWatch), index(indexToWatch)
    {
        processor.addListener(this);
    }
    ~MidiClearNotices() override { processor.removeListener(this); }

    void audioProcessorParameterChanged(juce::AudioProcessor*, int i, float v) override
    {
        // Values above 0.5 are noted as 1, and all others as 0.
        note(i, v > 0.5f ? '1' : '0');
    }
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin(juce::AudioProcessor*, int i) override { note(i, 'b'); }
    void audioProcessorParameterChangeGestureEnd(juce::AudioProcessor*, int i) override { note(i, 'e'); }

    std::string heard;

private:
    // Ignores every other parameter, and puts a ~ before any note made off the message thread.
    void note(int i, char what)
    {
        if (i != index)
            return;
        if (!juce::MessageManager::getInstance()->isThisTheMessageThread())
            heard += '~';
        heard += what;
    }

    juce::AudioProcessor& processor;
    const int index;
};

// "midi clear" acts at every rise, whoever raises it, and then the message thread returns it
// to 0 as a gesture of its own: the next rise acts again, the button draws off and a project
// saved afterwards holds 0. An older state saved with it pressed clears before its own map.
TEST_F(Toolbar, ClearActsAtEveryRiseAndReturnsToZero)
{
    auto& toolbar = openToolbar();
    auto& clear = toolbar.textButton(2);
    auto& map = engineOf(*processor).paramListener->midiLearnMap;
    auto& parameter = this->parameter(ParameterIds::midiclear);
    MidiClearNotices notices(*processor, parameter.getParameterIndex());

    // As a VST3 host's automation reaches the plug-in: on the audio thread, only on a change.
    auto automate = [&parameter] {
        std::thread audio([&parameter] {
            for (const float v : {0.0f, 1.0f})
                if (parameter.getValue() != v)
                    parameter.setValueNotifyingHost(v);
        });
        audio.join();
    };
    // A click gives a gesture around the 1, then the return to 0 as a gesture of its own, which is
    // heard as b1eb0e.
    auto press = [&clear] { clear.triggerClick(); };
    // Saved before the control returned to 0 by itself, with a binding of its own.
    auto restoreOlderState = [this] {
        juce::MemoryBlock block;
        processor->getStateInformation(block);
        auto state = juce::AudioProcessor::getXmlFromBinary(block.getData(), static_cast<int>(block.getSize()));
        ASSERT_NE(state, nullptr);
        // The saved state holds midiclear at 1 and one binding, controller 12 to volume, in place
        // of whatever midimap it had.
        state->setAttribute(ParameterIds::midiclear, 1.0);
        state->deleteAllChildElementsWithTagName("midimap");
        auto* binding = state->createNewChildElement("midimap")->createNewChildElement("map");
        binding->setAttribute("param", "volume");
        binding->setAttribute("controllernumber", 12);
        block.reset();
        juce::AudioProcessor::copyXmlToBinary(*state, block);
        processor->setStateInformation(block.getData(), static_cast<int>(block.getSize()));
    };

    const struct
    {
        const char* what;
        std::function<void()> raise;
        int times;
        const char* heard;
        std::vector<std::pair<int, const char*>> bindingsAfter;
    } rows[] = {
        {"the CLEAR button, pressed as the editor does", press, 2, "b1eb0e", {}},
        {"host automation from 0 to 1", automate, 2, "~1b0e", {}},
        {"an older state holding 1", restoreOlderState, 1, "1b0e", {{12, "volume"}}},
    };
    // Each row runs its given number of times, so a second rise must act just as the first one
    // did.
    for (const auto& row : rows)
    {
        for (int time = 1; time <= row.times; ++time)
        {
            SCOPED_TRACE(std::string(row.what) + ", time " + std::to_string(time));
            // Two bindings are set before each rise, so their removal shows that the clear acted.
            map.set(10, "pan");
            map.set(11, "filter1Cutoff");
            notices.heard.clear();

            row.raise();
            guiprobe::runPendingMessages();
            // After pending messages run, one tick of the MIDI processor's timer and one of the
            // button's timer come before the checks.
            ProcessorInternals::midiProcessor(*processor).timerCallback();
            clear.timerCallback(); // the end of its flash

            EXPECT_EQ(value(ParameterIds::midiclear), 0.0f);
            EXPECT_EQ(notices.heard, row.heard);
            EXPECT_FALSE(clear.getToggleState());
            // Counts bindings over every controller number; after a clear, only a restored state's
            // own binding may remain.
            int bindings = 0;
            for (int controller = 0; controller < MidiLearnMap::numControllers; ++controller)
                bindings += map.contains(controller) ? 1 : 0;
            EXPECT_EQ(bindings, static_cast<int>(row.bindingsAfter.size()));
            for (const auto& [controller, id] : row.bindingsAfter)
                EXPECT_EQ(map.get(controller), id);
        }
    }
}

TEST_F(Toolbar, StatusTextOverItsFourCases)
{
    struct Case
    {
        const char* what;
        EditorModel::MtsStatus status;
        const char* tuningName;
        const char* expected;
    };
    // Whether MTS is in use decides first: with a master connected its name follows, and otherwise
    // the not-connected text shows. Without MTS the tuning name shows, and an empty name gives
    // "Microtuning Disabled". The status's own name is ignored when MTS is off.
    const Case cases[] = {
        {"MTS with a master", {true, true, "Bohlen-Pierce"}, "x.tun", "MTS server connected: Bohlen-Pierce"},
        {"MTS without a master", {true, false, ""}, "x.tun", "MTS server not connected!"},
        {"a tuning name", {false, true, "ignored"}, "Just C.tun", "Just C.tun"},
        {"no tuning", {false, false, ""}, "", "Microtuning Disabled"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ToolbarComponent::tuningStatusText(c.status, c.tuningName), c.expected) << c.what;
}

TEST_F(Toolbar, StatusTextFollowsATuningMasterFromTheFirstTick)
{
    FakeMaster fake;
    // The fake master library must load from the client's library path, or the rest of the test
    // cannot run.
    ASSERT_TRUE(fake.loaded()) << "stand-in master not found at " << MtsClient::libraryPath();
    auto& toolbar = openToolbar();
    // "Label" remains until the first timer tick sets the text.
    EXPECT_EQ(toolbar.tuningStatus().getText(), "Label");

    toolbar.timerCallback();
    EXPECT_EQ(toolbar.tuningStatus().getText(), "Microtuning Disabled");
    set(ParameterIds::mtsEnabled, 1.0f);
    toolbar.timerCallback();
    EXPECT_EQ(toolbar.tuningStatus().getText(), "MTS server not connected!");
    fake.setMaster(true, "Werckmeister III");
    toolbar.timerCallback();
    EXPECT_EQ(toolbar.tuningStatus().getText(), "MTS server connected: Werckmeister III");
    // Leaves the fake with no master before it goes out of scope.
    fake.setMaster(false, nullptr);
}

TEST_F(Toolbar, ThePadlockSetsTheTuningLockAndFollowsItOnTheTimer)
{
    // The lock is set before the toolbar opens, so the padlock shows it from the start.
    model().setLocked(EditorModel::Lock::tuning, true);
    auto& toolbar = openToolbar();
    auto& padlock = toolbar.tuningLock();
    EXPECT_TRUE(padlock.getToggleState()) << "the lock as the editor opens";

    padlock.triggerClick();
    guiprobe::runPendingMessages();
    EXPECT_FALSE(model().isLocked(EditorModel::Lock::tuning));

    // A change made in the model does not reach the padlock until the next tick.
    model().setLocked(EditorModel::Lock::tuning, true); // a preset or an import elsewhere
    EXPECT_FALSE(padlock.getToggleState());
    toolbar.timerCallback();
    EXPECT_TRUE(padlock.getToggleState());
}

TEST_F(Toolbar, IconsTakeTheTextColourAndTheBrowserIconOpensTheBrowserOnTop)
{
    auto& toolbar = openToolbar();
    EXPECT_EQ(toolbar.browserButton().getNormalColour(), settings().textColour);
    EXPECT_EQ(toolbar.saveButton().getNormalColour(), settings().textColour);
    EXPECT_TRUE(toolbar.browserButton().hasIcon() && toolbar.saveButton().hasIcon());
    EXPECT_TRUE(toolbar.browserButton().momentary && toolbar.saveButton().momentary);

    auto& icon = toolbar.browserButton();
    // The press, not the release, opens the browser.
    icon.mouseDown(guiprobe::mouseAtCentre(icon));
    auto& browser = toolbar.browser();
    EXPECT_EQ(browser.getParentComponent(), &toolbar) << "the press opens it";
    icon.mouseUp(guiprobe::mouseAtCentre(icon));
    // The browser is now the tenth child, at index 9, after the others.
    EXPECT_EQ(toolbar.getNumChildComponents(), 10);
    EXPECT_EQ(toolbar.getChildComponent(9), &browser);
    EXPECT_TRUE(browser.isAlwaysOnTop() && browser.isVisible());
    EXPECT_EQ(browser.getBounds(), juce::Rectangle<int>(0, 0, 1136, 900));
    EXPECT_FALSE(browser.needsInitialLoad);
    // At (20, 20), over the preset bar, the hit lands on the browser's name editor or on one of
    // its children.
    auto* hit = panel().getComponentAt(20, 20);
    EXPECT_TRUE(hit == &browser.nameEditor || browser.nameEditor.isParentOf(hit)) << "it covers the preset bar";
    // No file chooser or menu was opened along the way.
    EXPECT_TRUE(dialogs.choosers.empty() && dialogs.menus.empty());

    // Closing removes the browser as a child again, leaving nine.
    browser.closeButton.triggerClick();
    guiprobe::runPendingMessages();
    EXPECT_EQ(browser.getParentComponent(), nullptr);
    EXPECT_EQ(toolbar.getNumChildComponents(), 9);
}

TEST_F(Toolbar, ClicksPassThroughWhereItHasNoChild)
{
    auto& toolbar = openToolbar();
    // (5, 20) is left of the preset bar, and (720, 20) lies between LOCK, which ends at 691, and
    // the status at 749; the other two points are below the strip. None of them may hit the
    // toolbar or its children.
    for (const auto& point : {juce::Point<int>{5, 20}, {720, 20}, {568, 450}, {1100, 880}})
    {
        auto* hit = panel().getComponentAt(point);
        EXPECT_TRUE(hit != &toolbar && !toolbar.isParentOf(hit)) << point.toString();
    }
    // (600, 20) falls inside CLEAR, which spans 589 to 639, so the toolbar still takes clicks on
    // its children.
    EXPECT_EQ(panel().getComponentAt(600, 20), &toolbar.textButton(2));
}
} // namespace
