// The editor's panel until the full main panel exists: a few sections of real controls
// bound to their parameters, and the parameter display, at the 1136 x 900 design size.
#pragma once

#include "gui/widgets/QuibComboBox.h"
#include "gui/widgets/QuibDisplay.h"
#include "gui/widgets/QuibKnob.h"
#include "gui/widgets/QuibSliderAttachment.h"
#include "gui/widgets/QuibSliderComponent.h"
#include "gui/widgets/QuibTextButton.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <vector>

class QuibAudioProcessor;
class QuibAudioProcessorEditor;

class WidgetKitPanel : public juce::Component
{
public:
    // Where the volume knob sits, in design pixels (the window test drags it).
    static inline const juce::Rectangle<int> kVolumeKnobBounds{56, 120, 96, 96};

    WidgetKitPanel(QuibAudioProcessor& processor, QuibAudioProcessorEditor& editor);
    ~WidgetKitPanel() override;

    void paint(juce::Graphics& g) override;

private:
    using ButtonAttachment = juce::AudioProcessorValueTreeState::ButtonAttachment;
    using ComboBoxAttachment = juce::AudioProcessorValueTreeState::ComboBoxAttachment;

    QuibAudioProcessor& processor;
    QuibDisplay display;
    std::vector<std::unique_ptr<QuibKnob>> knobs;
    std::vector<std::unique_ptr<QuibSliderComponent>> faders;
    std::vector<std::unique_ptr<QuibTextButton>> buttons;
    QuibComboBox lfoWaveform;

    // Declared after the controls, so they go first.
    std::vector<std::unique_ptr<QuibSliderAttachment>> sliderAttachments;
    std::vector<std::unique_ptr<ButtonAttachment>> buttonAttachments;
    std::unique_ptr<ComboBoxAttachment> lfoWaveformAttachment;

    JUCE_DECLARE_NON_COPYABLE(WidgetKitPanel)
};
