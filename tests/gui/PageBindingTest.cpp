// Every parameter control of the three pages, both ways: a parameter change moves its
// control, a change of the control moves its parameter and no other. Pressing a knob makes
// its parameter the MIDI-learn target and the mouse entering it shows it on the display;
// buttons and combo boxes do neither.
#include "gui/pages/FreeEnvelopeComponent.h"
#include "gui/pages/FxComponent.h"
#include "gui/pages/SequencerComponent.h"
#include "processor/ParameterIds.h"
#include "support/ControlChecks.h"
#include "support/PageFixture.h"

#include <gtest/gtest.h>

#include <functional>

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
