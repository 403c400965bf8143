// Every parameter control of the three pages, both ways: a parameter change moves its
// control, a change of the control moves its parameter and no other. Pressing a knob makes
// its parameter the MIDI-learn target and the mouse entering it shows it on the display;
// buttons and combo boxes do neither.
#include "gui/pages/FreeEnvelopeComponent.h"
#include "gui/pages/FxComponent.h"
#include "gui/pages/SequencerComponent.h"
#include "processor/ParameterIds.h"
#include "support/PageFixture.h"

#include <gtest/gtest.h>

#include <map>

using PageControls::Kind;

namespace
{
struct PageCase
{
    const char* name;
    std::function<PageControls::ControlSet&(juce::Component&)> controls;
    std::function<std::unique_ptr<juce::Component>(QuibAudioProcessor&, QuibDisplay&)> make;
    size_t boundParameters;
};

template <typename Page> PageCase pageCase(const char* name, size_t boundParameters)
{
    return {name,
            [](juce::Component& page) -> PageControls::ControlSet& { return dynamic_cast<Page&>(page).getControls(); },
            [](QuibAudioProcessor& processor, QuibDisplay& display) -> std::unique_ptr<juce::Component> {
                return std::make_unique<Page>(processor, display);
            },
            boundParameters};
}

const PageCase kPages[] = {
    pageCase<FreeEnvelopeComponent>("FreeEnvelope", 8),
    pageCase<SequencerComponent>("Sequencer", 10),
    pageCase<FxComponent>("Effects", 23),
};

void PrintTo(const PageCase& c, std::ostream* os)
{
    *os << c.name;
}

bool isKnob(Kind kind)
{
    return kind == Kind::knob || kind == Kind::bipolarKnob;
}

// What a control shows, as a normalised parameter value.
float shown(juce::Component& control)
{
    if (auto* slider = dynamic_cast<juce::Slider*>(&control))
        return static_cast<float>(slider->getValue());
    if (auto* button = dynamic_cast<juce::Button*>(&control))
        return button->getToggleState() ? 1.0f : 0.0f;
    auto& box = dynamic_cast<juce::ComboBox&>(control);
    return static_cast<float>(box.getSelectedItemIndex()) / static_cast<float>(box.getNumItems() - 1);
}
} // namespace

class PageBinding : public PageFixture, public testing::WithParamInterface<PageCase>
{
protected:
    PageBinding() { page = GetParam().make(*processor, display); }

    PageControls::ControlSet& controls() { return GetParam().controls(*page); }

    std::map<juce::String, float> allValues()
    {
        std::map<juce::String, float> values;
        for (const auto& id : ids())
            values[id] = value(id);
        return values;
    }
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
        auto& control = controls().child(i);
        const bool isSwitch = row.kind == Kind::button;
        const bool isBox = row.kind == Kind::comboBox;

        const float before = value(row.parameter);
        const float target = (isSwitch || isBox) ? (before >= 0.5f ? 0.0f : 1.0f) : (before > 0.5f ? 0.123f : 0.877f);
        set(row.parameter, target);
        EXPECT_NEAR(shown(control), target, 1e-6) << "the parameter moves its control";

        const auto values = allValues();
        float expected = 0.0f;
        if (auto* slider = dynamic_cast<juce::Slider*>(&control))
        {
            expected = target > 0.5f ? 0.25f : 0.75f;
            slider->setValue(expected, juce::sendNotificationSync);
        }
        else if (auto* button = dynamic_cast<juce::Button*>(&control))
        {
            expected = target >= 0.5f ? 0.0f : 1.0f;
            button->triggerClick();
            guiprobe::runPendingMessages();
        }
        else
        {
            auto& box = dynamic_cast<juce::ComboBox&>(control);
            box.setSelectedItemIndex(1, juce::sendNotificationSync);
            expected = 1.0f / static_cast<float>(box.getNumItems() - 1);
        }
        EXPECT_NEAR(value(row.parameter), expected, 1e-6) << "the control moves its parameter";
        auto now = allValues();
        auto then = values;
        now.erase(row.parameter);
        then.erase(row.parameter);
        EXPECT_EQ(now, then) << "and no other";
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
