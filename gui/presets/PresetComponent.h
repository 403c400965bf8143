// The preset bar: the current preset's name between a "previous" and a "next" arrow. The
// arrows load the neighbouring file of the presets folder's listing (no wrapping at either
// end); a press anywhere else on the bar opens the options menu. A 10 ms timer keeps the name
// in step with the processor, however the preset changed (browser, menu, arrows, host).
#pragma once

#include "gui/presets/QuibPresetPopupMenu.h"
#include "gui/widgets/QuibArrowButtonComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <memory>

class QuibAudioProcessor;
class QuibAudioProcessorEditor;
class QuibColourComponent;

class PresetComponent : public juce::Component, public juce::Button::Listener, public juce::Timer
{
public:
    static constexpr int kWidth = 332, kHeight = 26;
    static constexpr int kTimerMilliseconds = 10;

    // toolbar, editor and colourComponent are handed on to the options menu.
    PresetComponent(QuibAudioProcessor& processor, QuibAudioProcessorEditor* editor, juce::Component& toolbar,
                    QuibColourComponent* colourComponent);
    ~PresetComponent() override;

    // Loads the file direction (+1 or -1) places away from the current preset in the listing,
    // or the next one beyond that holds a preset; without a current preset in the listing,
    // "next" loads the first file and "previous" nothing.
    void stepPreset(int direction);

    // Builds the options menu and shows it below the bar.
    void mouseDown(const juce::MouseEvent& event) override;
    void paint(juce::Graphics& g) override;
    void resized() override;
    void buttonClicked(juce::Button* button) override;
    // Takes over the processor's preset name when it changed.
    void timerCallback() override;

    QuibArrowButtonComponent& previous() { return previousButton; }
    QuibArrowButtonComponent& next() { return nextButton; }
    QuibPresetPopupMenu& menu() { return *popupMenu; }
    const juce::String& shownName() const { return shownPresetName; }

private:
    static void menuResult(int result, PresetComponent* bar);

    QuibArrowButtonComponent previousButton, nextButton;
    std::unique_ptr<QuibPresetPopupMenu> popupMenu;
    QuibAudioProcessor& processor;
    juce::String shownPresetName{"Default"};
    uint32_t shownVersion;

    JUCE_DECLARE_NON_COPYABLE(PresetComponent)
};
