// Every parameter control of the three pages, both ways: a parameter change moves its
// control, a change of the control moves its parameter and no other. Pressing a knob makes
// its parameter the MIDI-learn target and the mouse entering it shows it on the display;
// buttons and combo boxes do neither. In the editor, every switch is drawn lit exactly while
// its parameter is on, whatever changed it: a click, a preset, the host's state or automation.
#include "gui/mainpanel/PanelIndex.h"
#include "gui/pages/FreeEnvelopeComponent.h"
#include "gui/pages/FxComponent.h"
#include "gui/pages/SequencerComponent.h"
#include "processor/ParameterIds.h"
#include "support/ControlChecks.h"
#include "support/MainPanelFixture.h"
#include "support/PageFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

using PageControls::Kind;

namespace
{
struct PageCase
{
    const char* name;
    int tab; // in the editor's tab area
    std::function<PageControls::ControlSet&(juce::Component&)> controls;
    std::function<std::unique_ptr<juce::Component>(QuibAudioProcessor&, QuibDisplay&)> make;
    size_t boundParameters;
};

template <typename Page> PageCase pageCase(const char* name, int tab, size_t boundParameters)
{
    return {name, tab,
            [](juce::Component& page) -> PageControls::ControlSet& { return dynamic_cast<Page&>(page).getControls(); },
            [](QuibAudioProcessor& processor, QuibDisplay& display) -> std::unique_ptr<juce::Component> {
                return std::make_unique<Page>(processor, display);
            },
            boundParameters};
}

const PageCase kPages[] = {
    pageCase<FreeEnvelopeComponent>("FreeEnvelope", 0, 8),
    pageCase<SequencerComponent>("Sequencer", 1, 10),
    pageCase<FxComponent>("Effects", 2, 23),
};

void PrintTo(const PageCase& c, std::ostream* os)
{
    *os << c.name;
}

bool isKnob(Kind kind)
{
    return kind == Kind::knob || kind == Kind::bipolarKnob;
}

} // namespace

class PageBinding : public PageFixture, public testing::WithParamInterface<PageCase>
{
protected:
    PageBinding() { page = GetParam().make(*processor, display); }

    PageControls::ControlSet& controls() { return GetParam().controls(*page); }
};

TEST_P(PageBinding, EveryControlAndItsParameterFollowEachOther)
{
    size_t bound = 0;
    for (size_t i = 0; i < controls().size(); ++i)
    {
        const auto& row = controls().row(i);
        if (row.parameter == nullptr)
            continue;
        SCOPED_TRACE(row.parameter);
        ++bound;
        controlcheck::expectBoundBothWays(controls().child(i), *processor, row.parameter);
    }
    EXPECT_EQ(bound, GetParam().boundParameters);
}

TEST_P(PageBinding, OnlyKnobsBecomeTheLearnTargetAndReportToTheDisplay)
{
    for (size_t i = 0; i < controls().size(); ++i)
    {
        const auto& row = controls().row(i);
        if (row.parameter == nullptr)
            continue;
        SCOPED_TRACE(row.parameter);
        auto& control = controls().child(i);
        processor->touchedParameterId.set(ParameterIds::noisePan);
        display.setText("nothing", "");
        display.timerCallback();
        const auto shownBefore = display.getNameText();

        control.mouseEnter(guiprobe::mouseAtCentre(control));
        control.mouseDown(guiprobe::mouseAtCentre(control));
        control.mouseUp(guiprobe::mouseAtCentre(control));
        display.timerCallback();

        const auto* parameter = processor->params->getParameter(juce::String(row.parameter));
        ASSERT_NE(parameter, nullptr);
        if (isKnob(row.kind))
        {
            EXPECT_EQ(processor->touchedParameterId.get(), row.parameter);
            EXPECT_TRUE(display.getNameText().startsWith(parameter->getName(50))) << display.getNameText();
        }
        else
        {
            EXPECT_EQ(processor->touchedParameterId.get(), ParameterIds::noisePan);
            EXPECT_EQ(display.getNameText(), shownBefore);
        }
    }
}

TEST_P(PageBinding, NoControlMovesWhenThePageIsGivenOtherBounds)
{
    std::vector<juce::Rectangle<int>> before;
    for (size_t i = 0; i < controls().size(); ++i)
        before.push_back(controls().child(i).getBounds());
    page->setBounds(5, 29, 1126, 138); // the tab area's content
    for (size_t i = 0; i < controls().size(); ++i)
        EXPECT_EQ(controls().child(i).getBounds(), before[i]) << i;
}

INSTANTIATE_TEST_SUITE_P(Pages, PageBinding, testing::ValuesIn(kPages));

namespace
{
// The ways a switch's parameter changes; each sets the normalised value `on ? 1 : 0`.
enum class Change
{
    click,
    presetLoad,
    hostStateRestore,
    automation
};

const char* nameOf(Change change)
{
    switch (change)
    {
        case Change::click:
            return "click";
        case Change::presetLoad:
            return "preset load";
        case Change::hostStateRestore:
            return "host-state restore";
        case Change::automation:
            return "automation";
    }
    return "";
}
} // namespace

class PageSwitchesInTheEditor : public MainPanelFixture, public testing::WithParamInterface<PageCase>
{
protected:
    PageSwitchesInTheEditor()
    {
        open();
        tabs().setCurrentTabIndex(GetParam().tab);
        guiprobe::runPendingMessages();
    }

    juce::TabbedComponent& tabs() { return panel().getChildAs<juce::TabbedComponent>(MainPanel::Index::tabs); }
    juce::Component& page() { return *tabs().getTabContentComponent(GetParam().tab); }
    PageControls::ControlSet& controls() { return GetParam().controls(page()); }

    void change(Change how, juce::Button& button, const char* id, bool on)
    {
        const float target = on ? 1.0f : 0.0f;
        switch (how)
        {
            case Change::click:
                if (button.getToggleState() != on)
                    button.triggerClick();
                break;
            case Change::presetLoad:
            case Change::hostStateRestore:
            {
                // Made with the parameter at the target, loaded with it back where it was.
                const float before = value(id);
                set(id, target);
                const auto preset = processor->createPresetXml();
                juce::MemoryBlock state;
                processor->getStateInformation(state);
                set(id, before);
                guiprobe::runPendingMessages();
                if (how == Change::presetLoad)
                    processor->loadPresetXml(preset.get());
                else
                    processor->setStateInformation(state.getData(), static_cast<int>(state.getSize()));
                break;
            }
            case Change::automation:
                std::thread([&] { set(id, target); }).join();
                break;
        }
        guiprobe::runPendingMessages();
        // The free-envelope page shows UNIPOLAR only outside step mode, on its own timer; run it
        // now, so the page follows the values just set and not a tick that fell while STEP MODE
        // was briefly on.
        if (auto* pageTimer = dynamic_cast<juce::Timer*>(&page()))
            pageTimer->timerCallback();
    }

    // The fill left of the caption, where only the button's body shows, as the editor draws
    // it with everything above the page.
    juce::Colour drawnFill(juce::Button& button)
    {
        const auto probe = editor->getLocalPoint(&button, juce::Point<float>(5.0f, button.getHeight() / 2.0f));
        const juce::Rectangle<int> pixel(juce::roundToInt(probe.x), juce::roundToInt(probe.y), 1, 1);
        return editor->createComponentSnapshot(pixel).getPixelAt(0, 0);
    }

    static juce::Colour fill(juce::Button& button, bool on)
    {
        return button.findColour(QuibLookAndFeel::textColourId)
            .interpolatedWith(button.findColour(QuibLookAndFeel::backgroundColourId), on ? 0.2f : 0.8f);
    }
};

TEST_P(PageSwitchesInTheEditor, EverySwitchShowsItsParameterAfterEachKindOfChange)
{
    size_t switches = 0;
    for (size_t i = 0; i < controls().size(); ++i)
    {
        const auto& row = controls().row(i);
        if (row.kind != Kind::button || row.parameter == nullptr)
            continue;
        ++switches;
        auto& button = dynamic_cast<juce::Button&>(controls().child(i));
        for (const auto how : {Change::click, Change::presetLoad, Change::hostStateRestore, Change::automation})
            for (const bool on : {true, false})
            {
                SCOPED_TRACE(juce::String(row.text) + " (" + row.parameter + ") " + (on ? "on" : "off") + " by " +
                             nameOf(how));
                change(how, button, row.parameter, on);
                ASSERT_EQ(value(row.parameter), on ? 1.0f : 0.0f);
                EXPECT_EQ(button.getToggleState(), on);
                const auto drawn = drawnFill(button);
                EXPECT_TRUE(guiprobe::near(drawn, fill(button, on), 6))
                    << "drawn " << drawn.toDisplayString(true) << ", lit " << fill(button, true).toDisplayString(true)
                    << ", unlit " << fill(button, false).toDisplayString(true);
            }
    }
    EXPECT_GT(switches, 0u);

    // Every switch lit, for a person to look at.
    for (size_t i = 0; i < controls().size(); ++i)
        if (controls().row(i).kind == Kind::button && controls().row(i).parameter != nullptr)
            dynamic_cast<juce::Button&>(controls().child(i)).triggerClick();
    guiprobe::runPendingMessages();
    const auto area = tabs().getBoundsInParent().transformedBy(panel().getTransform());
    guiprobe::writePicture(editor->createComponentSnapshot(area),
                           juce::String("page-switches-on-") + GetParam().name + ".png");
}

INSTANTIATE_TEST_SUITE_P(Pages, PageSwitchesInTheEditor, testing::ValuesIn(kPages));
