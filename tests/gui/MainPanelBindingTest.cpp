// The main panel's 123 bindings both ways, found from the controls themselves: a parameter
// change moves its control(s), a change of a control moves its parameter and no other; and
// the MIDI-learn targets that a press on a knob or fader sets.
#include "gui/mainpanel/PanelBindings.h"
#include "gui/widgets/QuibComboBox.h"
#include "processor/ParameterIds.h"
#include "support/ControlChecks.h"
#include "support/MainPanelFixture.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

using namespace MainPanel;

namespace
{
// True for exactly the four kinds whose controls carry a parameter value; rows of every other kind
// are skipped by the round-trip and learn tests.
bool bindsAValue(Kind kind)
{
    return kind == Kind::knob || kind == Kind::fader || kind == Kind::textButton || kind == Kind::comboBox;
}
} // namespace

class MainPanelBinding : public MainPanelFixture
{};

TEST_F(MainPanelBinding, EveryBindingRoundTripsAndMovesOnlyItsOwnParameter)
{
    auto& p = open();
    // A multiset rather than a set, so a parameter bound to two controls counts twice toward the
    // total of 123.
    std::multiset<juce::String> boundIds;
    for (int index = 1; index <= kNumChildren; ++index)
    {
        const auto& r = row(index);
        if (!bindsAValue(r.kind))
            continue;
        SCOPED_TRACE(juce::String(index) + " " + r.parameter);
        boundIds.insert(r.parameter);
        controlcheck::expectBoundBothWays(*p.getChild(index), *processor, r.parameter);
    }
    EXPECT_EQ(boundIds.size(), 123u);
}

TEST_F(MainPanelBinding, TheTwoButtonsOfAFilterOneSourceFollowEachOther)
{
    auto& p = open();
    // Each entry holds the parameter, then the child index of its button in the parallel row, then
    // the index of its button in the centred row.
    const std::tuple<const char*, int, int> pairs[] = {{ParameterIds::filter1Osc1, 204, 216},
                                                       {ParameterIds::filter1Osc2, 205, 217},
                                                       {ParameterIds::filter1Osc3, 206, 218},
                                                       {ParameterIds::filter1Noise, 207, 219}};
    for (const auto& [id, parallel, centred] : pairs)
    {
        SCOPED_TRACE(id);
        auto& a = p.getChildAs<juce::Button>(parallel);
        auto& b = p.getChildAs<juce::Button>(centred);
        EXPECT_TRUE(a.getToggleState() && b.getToggleState()) << "on by default";
        // Starting with both on, the clicks a, b, b, a give off, on, off, on. Each button thus
        // both clears and sets the pair, and the pair ends at its default.
        for (auto* clicked : {&a, &b, &b, &a})
        {
            clicked->triggerClick();
            // Pending messages run before each check, so an update that was posted to the message
            // queue has landed.
            guiprobe::runPendingMessages();
            EXPECT_EQ(a.getToggleState(), b.getToggleState());
            EXPECT_EQ(value(id), a.getToggleState() ? 1.0f : 0.0f);
        }
    }
}

TEST_F(MainPanelBinding, ComboBoxItemsMapToTheParameterValues)
{
    auto& p = open();
    struct Case
    {
        int index;
        const char* id;
        std::vector<const char*> items;
    };
    const std::vector<const char*> filterModes{"LP 4P", "LP 3P", "LP 2P",    "LP 1P",   "HP 2P",
                                               "HP 3P", "BP 4P", "Notch 2P", "All Pass"};
    const std::vector<const char*> lfoWaveforms{"TRIANGLE", "SINE", "SQUARE", "SAW", "SH", "NOISE"};
    const Case cases[] = {{54, ParameterIds::filter1Mode, filterModes},
                          {107, ParameterIds::filter2Mode, filterModes},
                          {278, ParameterIds::lfo1Waveform, lfoWaveforms},
                          {279, ParameterIds::lfo2Waveform, lfoWaveforms},
                          {166, ParameterIds::portamentoMode, {"OFF", "AUTO", "ON"}},
                          {273, ParameterIds::velocityScale, {"EXP", "LINEAR", "CUBIC", "ROOT"}}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.id);
        auto& box = p.getChildAs<QuibComboBox>(c.index);
        ASSERT_EQ(box.getNumItems(), static_cast<int>(c.items.size()));
        // Item i stands for the normalised value i / (n - 1). With nine filter modes, steps is 8,
        // and "All Pass" is item 8 at 8 / 8 = 1.0. With three portamento modes, "ON" is 2 / 2.
        const auto steps = static_cast<float>(c.items.size() - 1);
        for (int i = 0; i < box.getNumItems(); ++i)
        {
            EXPECT_EQ(box.getItemText(i), c.items[static_cast<size_t>(i)]);
            // Item ids start at 1 because a combo box keeps id 0 for no selection.
            EXPECT_EQ(box.getItemId(i), i + 1);
            // The host sets the whole value i: the item i shows.
            set(c.id, static_cast<float>(i) / steps);
            EXPECT_EQ(box.getText(), c.items[static_cast<size_t>(i)]);
        }
        // A synchronous pick of index 1 must write 1 / steps: 0.125 for the filter modes, 0.5 for
        // portamento.
        box.setSelectedItemIndex(1, juce::sendNotificationSync);
        EXPECT_FLOAT_EQ(value(c.id) * steps, 1.0f);
    }
}

TEST_F(MainPanelBinding, AnEditorOpenedAfterAPresetShowsItsValuesAndNoParameter)
{
    set(ParameterIds::filterRouting, 1.0f);
    set(ParameterIds::filter1Mode, 8.0f / 8.0f);
    set(ParameterIds::osc1Volume, 0.3f);
    set(ParameterIds::portamentoMode, 1.0f);
    // The values are set before the editor exists, so the controls can only show them if
    // construction reads them.
    auto& p = open();
    EXPECT_TRUE(p.getChildAs<juce::Button>(208).getToggleState());
    EXPECT_EQ(p.getChildAs<QuibComboBox>(54).getText(), "All Pass");
    // The parameter stores a float, so the slider's double is compared with 0.3f widened, not with
    // 0.3.
    EXPECT_DOUBLE_EQ(p.getChildAs<juce::Slider>(62).getValue(), static_cast<double>(0.3f));
    EXPECT_EQ(p.getChildAs<QuibComboBox>(166).getText(), "ON");

    auto& display = p.getDisplay();
    // The display's timer is called by hand so it polls at once. An empty name afterwards means no
    // control reported a change while it was built.
    display.timerCallback();
    EXPECT_TRUE(display.getNameText().isEmpty()) << "building the panel reports no parameter";
}

TEST_F(MainPanelBinding, PressingAKnobOrFaderMakesItTheLearnTargetOtherControlsDoNot)
{
    auto& p = open();
    int targets = 0;
    for (int index = 1; index <= kNumChildren; ++index)
    {
        const auto& r = row(index);
        if (r.kind != Kind::knob && r.kind != Kind::fader && r.kind != Kind::textButton)
            continue;
        SCOPED_TRACE(juce::String(index) + " " + r.parameter);
        // The target is seeded with noisePan, which no control is bound to, so a press that sets a
        // target always changes it.
        processor->touchedParameterId.set(ParameterIds::noisePan);
        auto& control = *p.getChild(index);
        control.mouseDown(guiprobe::mouseAtCentre(control));
        control.mouseUp(guiprobe::mouseAtCentre(control));
        // Text buttons must leave the seeded target in place.
        if (r.kind == Kind::textButton)
        {
            EXPECT_EQ(processor->touchedParameterId.get(), ParameterIds::noisePan);
        }
        else
        {
            EXPECT_EQ(processor->touchedParameterId.get(), r.parameter);
            ++targets;
        }
    }
    // 84 is the 72 knobs plus the 12 faders.
    EXPECT_EQ(targets, 84);
}

TEST_F(MainPanelBinding, PressingAComboBoxLeavesTheLearnTargetAlone)
{
    auto& p = open();
    processor->touchedParameterId.set(ParameterIds::p3);
    for (int index : {54, 107, 166, 273, 278, 279})
    {
        auto& box = *p.getChild(index);
        box.mouseDown(guiprobe::mouseAtCentre(box));
        box.mouseUp(guiprobe::mouseAtCentre(box));
        EXPECT_EQ(processor->touchedParameterId.get(), ParameterIds::p3) << index;
    }
    // The boxes are gone before their popups could open on a screen there is not.
    editor.reset();
    // The queue is drained after the editor is gone, so callbacks posted by the destroyed boxes
    // run inside this test.
    guiprobe::runPendingMessages();
}

TEST_F(MainPanelBinding, ADoubleClickReturnsAKnobToItsDefaultAndTheDisplayFollows)
{
    auto& p = open();
    auto& pan = p.getChildAs<QuibKnob>(170);
    set(ParameterIds::pan, 0.9f);
    // Hovering the pan knob makes it the control the display describes.
    pan.mouseEnter(guiprobe::mouseAtCentre(pan));
    auto& display = p.getDisplay();
    display.timerCallback();
    const auto shownBefore = display.getValueText();

    EXPECT_TRUE(pan.isDoubleClickReturnEnabled());
    // A double-click is emulated by setting the knob's return value directly.
    pan.setValue(pan.getDoubleClickReturnValue(), juce::sendNotificationSync);
    // The pan's default is the centre, 0.5 normalised.
    EXPECT_FLOAT_EQ(value(ParameterIds::pan), 0.5f);
    display.timerCallback();
    EXPECT_NE(display.getValueText(), shownBefore);
    // The display shows the parameter's name, cut to at most 50 characters, followed by a colon.
    EXPECT_EQ(display.getNameText(), parameter(ParameterIds::pan).getName(50) + ":");
}
