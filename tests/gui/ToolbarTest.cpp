// The toolbar layer: its children at their places with their captions and bindings, the
// tuning status text over its four cases, the padlock, the icons' colours, and clicks that
// pass through to the panel.
#include "processor/ParameterIds.h"
#include "support/FakeMtsMaster.h"
#include "support/ToolbarFixture.h"

#include <gtest/gtest.h>

namespace
{
class Toolbar : public ToolbarFixture
{};

TEST_F(Toolbar, ChildrenAtTheirPlaces)
{
    auto& toolbar = openToolbar();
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
    EXPECT_EQ(toolbar.getNumChildComponents(), static_cast<int>(std::size(rows)));

    auto& label = toolbar.tuningStatus();
    EXPECT_EQ(label.getName(), "microtuning");
    EXPECT_EQ(label.getFont().getTypefaceName(), "Verdana");
    EXPECT_EQ(label.getFont().getHeight(), 16.0f);
    EXPECT_EQ(label.getJustificationType(), juce::Justification::centredRight);
    EXPECT_FALSE(label.isEditable());
    EXPECT_EQ(toolbar.getTimerInterval(), 200);

    model().setTuning("Just C.tun", model().tuningTable());
    model().presetBrowser().setCurrentPresetName("Warm Strings");
    toolbar.timerCallback();
    toolbar.presetBar().timerCallback();
    const auto strip = panel().createComponentSnapshot({0, 0, 1136, 44}, true, 2.0f);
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
        button.triggerClick();
        guiprobe::runPendingMessages();
        EXPECT_EQ(value(rows[i].parameter), 1.0f);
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
    ASSERT_TRUE(fake.loaded()) << "stand-in master not found at " << MtsClient::libraryPath();
    auto& toolbar = openToolbar();
    EXPECT_EQ(toolbar.tuningStatus().getText(), "Label");

    toolbar.timerCallback();
    EXPECT_EQ(toolbar.tuningStatus().getText(), "Microtuning Disabled");
    set(ParameterIds::mtsEnabled, 1.0f);
    toolbar.timerCallback();
    EXPECT_EQ(toolbar.tuningStatus().getText(), "MTS server not connected!");
    fake.setMaster(true, "Werckmeister III");
    toolbar.timerCallback();
    EXPECT_EQ(toolbar.tuningStatus().getText(), "MTS server connected: Werckmeister III");
    fake.setMaster(false, nullptr);
}

TEST_F(Toolbar, ThePadlockSetsTheTuningLockAndFollowsItOnTheTimer)
{
    model().setLocked(EditorModel::Lock::tuning, true);
    auto& toolbar = openToolbar();
    auto& padlock = toolbar.tuningLock();
    EXPECT_TRUE(padlock.getToggleState()) << "the lock as the editor opens";

    padlock.triggerClick();
    guiprobe::runPendingMessages();
    EXPECT_FALSE(model().isLocked(EditorModel::Lock::tuning));

    model().setLocked(EditorModel::Lock::tuning, true); // a preset or an import elsewhere
    EXPECT_FALSE(padlock.getToggleState());
    toolbar.timerCallback();
    EXPECT_TRUE(padlock.getToggleState());
}

TEST_F(Toolbar, IconsTakeTheTextColourAndTheBrowserIconOpensNothingYet)
{
    auto& toolbar = openToolbar();
    EXPECT_EQ(toolbar.browserButton().getNormalColour(), settings().textColour);
    EXPECT_EQ(toolbar.saveButton().getNormalColour(), settings().textColour);
    EXPECT_TRUE(toolbar.browserButton().hasIcon() && toolbar.saveButton().hasIcon());
    EXPECT_TRUE(toolbar.browserButton().momentary && toolbar.saveButton().momentary);

    auto& browser = toolbar.browserButton();
    browser.mouseDown(guiprobe::mouseAtCentre(browser));
    browser.mouseUp(guiprobe::mouseAtCentre(browser));
    EXPECT_EQ(toolbar.getNumChildComponents(), 9);
    EXPECT_TRUE(dialogs.choosers.empty() && dialogs.menus.empty());
}

TEST_F(Toolbar, ClicksPassThroughWhereItHasNoChild)
{
    auto& toolbar = openToolbar();
    for (const auto& point : {juce::Point<int>{5, 20}, {720, 20}, {568, 450}, {1100, 880}})
    {
        auto* hit = panel().getComponentAt(point);
        EXPECT_TRUE(hit != &toolbar && !toolbar.isParentOf(hit)) << point.toString();
    }
    EXPECT_EQ(panel().getComponentAt(600, 20), &toolbar.textButton(2));
}
} // namespace
