/*
 * Sends mouse entry to the parameter display and records the MIDI-learn target on a press; the
 * target is stored here and used on each press.
 */
#include "gui/widgets/DisplayReportingSlider.h"

void DisplayReportingSlider::setMidiLearnTarget(QuibAudioProcessor* processor, juce::String parameterId)
{
    midiLearn.processor = processor;
    midiLearn.parameterId = std::move(parameterId);
}

void DisplayReportingSlider::mouseEnter(const juce::MouseEvent&)
{
    if (displayCallback != nullptr)
        displayCallback->showOnDisplay(this);
}

void DisplayReportingSlider::mouseDown(const juce::MouseEvent& event)
{
    // Recorded before the slider handles the press.
    midiLearn.touch();
    juce::Slider::mouseDown(event);
}
