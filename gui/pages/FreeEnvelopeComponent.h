// The free-envelope page of the main panel's tab area ("MOD ENV"): the envelope editor on
// the left; on the right the controls of the envelope's parameters (time and time mode,
// smoothing, FIX SPEED, STEP MODE, ONE SHOT, UNIPOLAR, TRIGGER) and RESET, which puts the
// shape back to its default. The page draws nothing of its own and lets clicks through to
// its children only.
#pragma once

#include "gui/pages/PageControls.h"

class EditorModel;
class EnvelopeEditorView;
class QuibAudioProcessor;
class QuibDisplay;

class FreeEnvelopeComponent : public juce::Component, private juce::Button::Listener, public juce::Timer
{
public:
    static constexpr int kTimerMilliseconds = 50;

    // The controls right of the editor, in creation order.
    enum Control
    {
        timeBox,
        fixSpeedButton,
        oneShotButton,
        stepModeButton,
        resetButton,
        smoothKnob,
        smoothLabel,
        triggerButton,
        unipolarButton,
        timeSpecialBox
    };

    // The tab area owns the page. The processor and the display outlive it.
    FreeEnvelopeComponent(QuibAudioProcessor& processor, QuibDisplay& display);
    ~FreeEnvelopeComponent() override;

    // Shows UNIPOLAR only while step mode is off.
    void timerCallback() override;

    EnvelopeEditorView& getEditorView() { return *editorView; }
    juce::Component& getControl(Control c) { return controls.child(static_cast<size_t>(c)); }
    PageControls::ControlSet& getControls() { return controls; }

private:
    void buttonClicked(juce::Button* button) override;
    juce::Button& reset();

    EditorModel& model;
    std::unique_ptr<EnvelopeEditorView> editorView;
    PageControls::ControlSet controls; // declared after the view, so released before it

    JUCE_DECLARE_NON_COPYABLE(FreeEnvelopeComponent)
};
