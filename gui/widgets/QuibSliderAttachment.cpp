#include "gui/widgets/QuibSliderAttachment.h"

QuibSliderAttachment::QuibSliderAttachment(juce::AudioProcessorValueTreeState& state, const juce::String& id,
                                           QuibDisplayParemterChangedCallback& displayToUse, juce::Slider& control,
                                           QuibSetOnDisplay& reporterToUse)
    : parameterId(id), display(displayToUse), slider(control), reporter(reporterToUse)
{
    // The framework attachment dereferences the parameter without a check.
    parameter = state.getParameter(parameterId);
    jassert(parameter != nullptr);
    if (parameter != nullptr)
        attachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment>(state, parameterId, slider);

    reporter.setOnDisplay(this);
    slider.addListener(this);
}

QuibSliderAttachment::~QuibSliderAttachment()
{
    slider.removeListener(this);
    // A control that outlives its binding must not call back into it.
    reporter.setOnDisplay(nullptr);
    attachment.reset();
    // The editor can close in the middle of a drag (the host closes the window): the host
    // must not be left with an edit that never ends.
    if (dragging && parameter != nullptr)
        parameter->endChangeGesture();
}

void QuibSliderAttachment::sliderValueChanged(juce::Slider*)
{
    display.parameterValueChanged(parameterId, static_cast<float>(slider.getValue()));
}

void QuibSliderAttachment::showOnDisplay(juce::Slider*)
{
    display.parameterTouched(parameterId, static_cast<float>(slider.getValue()));
}
