/*
 * Builds the free-envelope page: an envelope editor view sized to a fixed editing area, then the
 * controls from the row table, which the control set creates, stacks above the editor and binds to
 * their parameters. RESET has no parameter, so the page listens to it itself and asks the editor
 * model to reset the envelope. A 50 ms timer polls the step-mode parameter to show or hide
 * UNIPOLAR. The destructor stops the timer and drops the listener before the members go.
 */
#include "gui/pages/FreeEnvelopeComponent.h"

#include "gui/pages/EnvelopeEditorView.h"
#include "processor/EditorModel.h"
#include "processor/QuibAudioProcessor.h"

using namespace PageControls;

namespace
{
namespace Id = ParameterIds;

// The name given to the editor view and to every control except the SMOOTH caption and the
// time-mode box.
constexpr const char* kComponentName = "new component";
// The editor sits at (16, 4), so its area ends at x 940 and y 136: just left of the smoothing
// column at x 944 and inside the 150-px-high page.
constexpr int kAreaWidth = 924, kAreaHeight = 132;

// Item k stands for the parameter value k - 1; the engine plays 8/1 to 1/16 at the time
// factors 0.5 to 64, and "-", "D", "T" at 1, 2/3 and 0.75 of the time.
const char* const kTimes[] = {"8/1", "4/1", "2/1", "1/1", "1/2", "1/4", "1/8", "1/16"};
const char* const kTimeModes[] = {"-", "D", "T"};

// clang-format off
// In the order of FreeEnvelopeComponent::Control; the buttons stack 2 px apart below the time box.
const Row kControls[] = {
    {Kind::comboBox, "", {1018, 2, 56, 24}, Id::freeEnvelopeTime, kComponentName, kTimes, count(kTimes)},
    {Kind::button, "FIX SPEED", {1018, 28, 90, 24}, Id::freeEnvelopeFixTempo, kComponentName},
    {Kind::button, "ONE SHOT", {1018, 106, 90, 24}, Id::freeEnvelopeOneShot, kComponentName},
    {Kind::button, "STEP MODE", {1018, 80, 90, 24}, Id::freeEnvelopeStepMode, kComponentName},
    {Kind::button, "RESET", {1018, 54, 90, 24}, nullptr, kComponentName},
    {Kind::knob, "", {952, 8, 56, 56}, Id::freeEnvelopeSmooth, kComponentName},
    {Kind::caption, "SMOOTH", {944, 60, 72, 16}, nullptr, "new label"}, // its top covers the knob's bottom
    {Kind::button, "TRIGGER", {944, 106, 72, 24}, Id::freeEnvelopeTrigger, kComponentName},
    {Kind::button, "UNIPOLAR", {944, 80, 72, 24}, Id::freeEnvelopeUnipolar, kComponentName},
    {Kind::comboBox, "", {1076, 2, 32, 24}, Id::freeEnvelopeTimeSpecial, "freeEnvelopeTimeSpecial", kTimeModes,
     count(kTimeModes)},
};
// clang-format on
} // namespace

FreeEnvelopeComponent::FreeEnvelopeComponent(QuibAudioProcessor& processor, QuibDisplay& display)
    : model(processor.getEditorModel()), controls({})
{
    setInterceptsMouseClicks(false, true);

    editorView = std::make_unique<EnvelopeEditorView>(processor);
    editorView->setName(kComponentName);
    addAndMakeVisible(*editorView);
    // Added after the editor view, so the controls lie above it.
    controls.add(*this, kControls);
    editorView->setEditingArea(kAreaWidth, kAreaHeight);
    editorView->setBounds(16, 4, kAreaWidth, kAreaHeight);

    reset().addListener(this);
    setSize(1136, 150);
    controls.bind(processor, display);
    startTimer(kTimerMilliseconds);
}

FreeEnvelopeComponent::~FreeEnvelopeComponent()
{
    stopTimer();
    reset().removeListener(this);
}

juce::Button& FreeEnvelopeComponent::reset()
{
    return dynamic_cast<juce::Button&>(getControl(resetButton));
}

void FreeEnvelopeComponent::timerCallback()
{
    // A value below 0.5 counts as step mode off; because the check runs each tick, a change from
    // the host or a preset shows within about 50 ms.
    getControl(unipolarButton).setVisible(model.parameterValue(ParamId::freeEnvelopeStepMode) < 0.5f);
}

void FreeEnvelopeComponent::buttonClicked(juce::Button* button)
{
    if (button != &reset())
        return;
    model.resetEnvelope();
    button->setToggleState(false, juce::dontSendNotification); // never stays lit
}
