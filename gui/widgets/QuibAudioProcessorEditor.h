// The editor window as the host sees it. It holds the one 1136 x 900 main panel, sizes the
// window by the stored scale and scales the panel as a whole, so every child keeps its
// design coordinates.
#pragma once

#include <algorithm>
#include <juce_audio_processors/juce_audio_processors.h>

class QuibAudioProcessor;
class QuibPropertiesBase;

class QuibAudioProcessorEditor : public juce::AudioProcessorEditor
{
public:
    static constexpr int kDesignWidth = 1136;
    static constexpr int kDesignHeight = 900;
    static constexpr float kMinimumScale = 0.1f;
    static constexpr float kMaximumScale = 6.0f;
    static constexpr int kMinimumWidth = 227, kMinimumHeight = 180, kMaximumSize = 8000;
    // The smallest scale whose window meets both minimum sides (0.2, at 227 x 180).
    static constexpr float kSmallestResizedScale =
        std::max(static_cast<float>(kMinimumWidth) / kDesignWidth, static_cast<float>(kMinimumHeight) / kDesignHeight);

    explicit QuibAudioProcessorEditor(QuibAudioProcessor& processor);
    ~QuibAudioProcessorEditor() override;

    // Takes width / 1136 as the scale, stores it and scales the panel by it.
    void resized() override;

    // Stores the scale, limited to 0.1..6, and saves the settings file when it has unsaved
    // changes. Shared by all instances; the options menu calls it too.
    static void saveScale(QuibPropertiesBase& settings, float scale);

    // The scale an editor opens at: the stored one, limited to 0.1..6; 0.75 when it is
    // missing or not a finite number.
    static float readScale(QuibPropertiesBase& settings);

    // A window side for a scale. The small addition keeps a width that was stored as
    // width / 1136 in single precision from reopening one pixel narrower.
    static int scaledSize(float scale, int designSize);

    juce::Component& getMainPanel() { return *mainPanel; }

private:
    QuibAudioProcessor& quibProcessor;
    std::unique_ptr<juce::Component> mainPanel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(QuibAudioProcessorEditor)
};
