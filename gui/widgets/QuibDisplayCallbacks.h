// The three small interfaces between the continuous controls, their attachments and the
// parameter display.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The display's input: a parameter was touched, a value changed, or a caller shows its
// own texts.
class QuibDisplayParemterChangedCallback
{
public:
    virtual ~QuibDisplayParemterChangedCallback() = default;
    virtual void parameterTouched(juce::String parameterId, float value) = 0;
    virtual void setText(juce::String name, juce::String text) = 0;
    virtual void parameterValueChanged(juce::String parameterId, float value) = 0;
};

// Told when the mouse enters a control.
class QuibShowOnDisplayCallback
{
public:
    virtual ~QuibShowOnDisplayCallback() = default;
    virtual void showOnDisplay(juce::Slider* source) = 0;
};

// A control that reports the mouse entering it.
class QuibSetOnDisplay
{
public:
    virtual ~QuibSetOnDisplay() = default;
    // Not owned; null stops the reports.
    virtual void setOnDisplay(QuibShowOnDisplayCallback* callback) = 0;
};
