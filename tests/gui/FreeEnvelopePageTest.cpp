// The free-envelope page: what its combo boxes show for each parameter value, UNIPOLAR
// hidden in step mode, and RESET.
#include "gui/pages/EnvelopeEditorView.h"
#include "gui/pages/FreeEnvelopeComponent.h"
#include "gui/widgets/QuibComboBox.h"
#include "processor/ParameterIds.h"
#include "support/ControlChecks.h"
#include "support/PageFixture.h"

#include <gtest/gtest.h>

using Control = FreeEnvelopeComponent::Control;

// Opens the free-envelope page and looks up its controls by enum; the reference dynamic_casts
// throw std::bad_cast when a control is of another type, which ends the test instead of letting it
// misread the control.
class FreeEnvelopePage : public PageFixture
{
protected:
    FreeEnvelopeComponent& envelopePage() { return opened<FreeEnvelopeComponent>(); }

    juce::ComboBox& box(Control c) { return dynamic_cast<juce::ComboBox&>(envelopePage().getControl(c)); }
    juce::Button& button(Control c) { return dynamic_cast<juce::Button&>(envelopePage().getControl(c)); }
};

TEST_F(FreeEnvelopePage, TheCombosShowTheTimeOfEachValueAndSetIt)
{
    struct ComboCase
    {
        Control control;
        const char* id;
        std::vector<const char*> texts; // for the values 0, 1, 2, ...
    };
    // Item i shows texts[i] for value i; with 8 entries the normalised value 4/7 picks item 4,
    // "1/2", which is the value the editor tests set for their grid.
    const ComboCase cases[] = {
        {Control::timeBox, ParameterIds::freeEnvelopeTime, {"8/1", "4/1", "2/1", "1/1", "1/2", "1/4", "1/8", "1/16"}},
        {Control::timeSpecialBox, ParameterIds::freeEnvelopeTimeSpecial, {"-", "D", "T"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.id);
        controlcheck::expectItemsForEachValue(box(c.control), parameter(c.id), c.texts);
    }
}

TEST_F(FreeEnvelopePage, UnipolarIsHiddenWhileStepModeIsOn)
{
    auto& unipolar = envelopePage().getControl(Control::unipolarButton);
    EXPECT_TRUE(unipolar.isVisible());
    // The sequence true, false, true checks hiding, showing again and hiding again, so a state
    // that changes only once is caught.
    for (const bool stepMode : {true, false, true})
    {
        set(ParameterIds::freeEnvelopeStepMode, stepMode ? 1.0f : 0.0f); // as the host or a preset would
        // Called by hand after each write; visibility is checked only after this tick, on which
        // the page follows the parameter.
        envelopePage().timerCallback();
        EXPECT_EQ(unipolar.isVisible(), !stepMode);
    }
    // The page's own switch takes the same road.
    button(Control::stepModeButton).triggerClick();
    guiprobe::runPendingMessages();
    envelopePage().timerCallback();
    EXPECT_TRUE(unipolar.isVisible());
}

TEST_F(FreeEnvelopePage, ResetGivesTheDefaultShapeAndZeroStepsAndNeverStaysLit)
{
    auto& view = envelopePage().getEditorView();
    for (const bool stepMode : {false, true})
    {
        SCOPED_TRACE(stepMode ? "step mode" : "curve mode");
        set(ParameterIds::freeEnvelopeStepMode, 0.0f);
        view.mouseDown(guiprobe::mouseAt(view, {300.0f, 20.0f})); // adds a selected point
        // Selecting the start point and dragging it to the top also lifts the end point, so the
        // reset below has heights other than 0.5 to restore.
        view.mouseDown(guiprobe::mouseAt(view, {0.0f, 66.0f}));   // selects the start point
        view.mouseDrag(guiprobe::mouseAt(view, {0.0f, 0.0f}, {0.0f, 66.0f}, true));
        for (int i = 0; i < 16; ++i)
            model().setEnvelopeStep(i, 0.5f);
        set(ParameterIds::freeEnvelopeStepMode, stepMode ? 1.0f : 0.0f);
        ASSERT_EQ(model().envelopePoints().size(), 3u);

        // A snapshot, so a change of version shows that the reset reached the model.
        const auto version = model().envelopeVersion();
        auto& reset = button(Control::resetButton);
        reset.triggerClick();
        guiprobe::runPendingMessages();
        EXPECT_FALSE(reset.getToggleState());
        EXPECT_NE(model().envelopeVersion(), version) << "the view redraws at its next tick";

        const auto points = model().envelopePoints();
        ASSERT_EQ(points.size(), 2u);
        for (const auto& p : points)
        {
            EXPECT_FLOAT_EQ(p.centerPointY, 0.5f);
            EXPECT_FALSE(p.selected);
        }
        // The default shape has the start point's right handle at 0.1 and the end point's left
        // handle at 0.9, both 0.1 inside the range.
        EXPECT_FLOAT_EQ(points[0].controlPointRightX, 0.1f);
        EXPECT_FLOAT_EQ(points[1].controlPointLeftX, 0.9f);
        for (const float step : model().envelopeSteps())
            EXPECT_EQ(step, 0.0f);

        // A second click on a button that is already off must not leave it toggled on.
        reset.triggerClick();
        guiprobe::runPendingMessages();
        EXPECT_FALSE(reset.getToggleState()) << "a second click leaves it off too";
    }
}
