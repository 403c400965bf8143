// The small LCD-style box of the editor: the current preset's name, and the name and value
// text of the parameter whose control the mouse last entered. Calls only mark it; its
// 100 ms timer looks the texts up and repaints, at most once per tick.
#pragma once

#include "gui/widgets/QuibDisplayCallbacks.h"

#include <juce_gui_basics/juce_gui_basics.h>

class EditorModel;
class QuibAudioProcessor;

class QuibDisplay : public QuibDisplayParemterChangedCallback, public juce::Component, private juce::Timer
{
public:
    static constexpr int kTimerMilliseconds = 100;

    explicit QuibDisplay(QuibAudioProcessor& processor);
    ~QuibDisplay() override;

    // Show this parameter from now on, with this normalised value.
    void parameterTouched(juce::String parameterId, float value) override;
    // Show these texts and forget the shown parameter.
    void setText(juce::String name, juce::String text) override;
    // Takes the value only for the parameter shown.
    void parameterValueChanged(juce::String parameterId, float value) override;

    void paint(juce::Graphics& g) override;
    void timerCallback() override;

    const juce::String& getPresetNameText() const { return shownPresetName; }
    const juce::String& getNameText() const { return nameText; }
    const juce::String& getValueText() const { return valueText; }

private:
    void paintShade(juce::Graphics& g);

    juce::String valueText;
    juce::String nameText;
    juce::String shownPresetName;
    bool dirty = false;
    juce::String shownParameterId;
    float shownValue = 0.0f;
    EditorModel& model;

    JUCE_DECLARE_NON_COPYABLE(QuibDisplay)
};
