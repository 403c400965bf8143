// Binds a knob or fader to a parameter through the framework's slider attachment and
// reports the control to the parameter display: its value changes, and the mouse entering
// it. Create it after its control and delete it before.
#pragma once

#include "gui/widgets/QuibDisplayCallbacks.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <type_traits>

class QuibSliderAttachment : private juce::Slider::Listener, private QuibShowOnDisplayCallback
{
public:
    // Control is a slider that reports the mouse entering it (QuibKnob,
    // QuibSliderComponent); anything else does not compile.
    template <typename Control>
    QuibSliderAttachment(juce::AudioProcessorValueTreeState& state, const juce::String& id,
                         QuibDisplayParemterChangedCallback& displayToUse, Control& control)
        : QuibSliderAttachment(state, id, displayToUse, static_cast<juce::Slider&>(control),
                               static_cast<QuibSetOnDisplay&>(control))
    {
        static_assert(std::is_base_of_v<juce::Slider, Control> && std::is_base_of_v<QuibSetOnDisplay, Control>,
                      "the control must be a slider that reports to the display");
    }

    ~QuibSliderAttachment() override;

    const juce::String& getParameterId() const { return parameterId; }

private:
    QuibSliderAttachment(juce::AudioProcessorValueTreeState& state, const juce::String& id,
                         QuibDisplayParemterChangedCallback& displayToUse, juce::Slider& control,
                         QuibSetOnDisplay& reporterToUse);

    void sliderValueChanged(juce::Slider*) override;
    void sliderDragStarted(juce::Slider*) override { dragging = true; }
    void sliderDragEnded(juce::Slider*) override { dragging = false; }
    void showOnDisplay(juce::Slider*) override;

    // Null when the state has no such parameter: the control then stays unbound.
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> attachment;
    juce::RangedAudioParameter* parameter = nullptr;
    // A drag holds the parameter's change gesture open until the mouse is released.
    bool dragging = false;
    const juce::String parameterId;
    QuibDisplayParemterChangedCallback& display;
    juce::Slider& slider;
    QuibSetOnDisplay& reporter;

    JUCE_DECLARE_NON_COPYABLE(QuibSliderAttachment)
};
