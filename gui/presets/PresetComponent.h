// The preset bar: the current preset's name between a "previous" and a "next" arrow. The
// arrows load the neighbouring file of the presets folder's listing (no wrapping at either
// end); a press anywhere else on the bar opens the options menu. A 10 ms timer keeps the name
// in step with the processor, however the preset changed (browser, menu, arrows, host).
//
// The arrows read the shared listing the toolbar keeps (never the disk) and ask it for a
// refresh. A press made before the first listing exists is kept and carried out by the timer
// as soon as the listing arrives.
#pragma once

#include "gui/presets/PresetListing.h"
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

    // toolbar, editor and colourComponent are handed on to the options menu; listing is the
    // toolbar's, shared with the menu and the browser. All outlive the bar.
    PresetComponent(QuibAudioProcessor& processor, QuibAudioProcessorEditor* editor, juce::Component& toolbar,
                    QuibColourComponent* colourComponent, PresetListing& listing);
    ~PresetComponent() override;

    // Loads the file direction (+1 or -1) places away from the current preset in the listing,
    // or the next one beyond that holds a preset; without a current preset in the listing,
    // "next" loads the first file and "previous" nothing. Before the first listing exists the
    // step waits for it (see timerCallback).
    void stepPreset(int direction);

    // Builds the options menu and shows it below the bar.
    void mouseDown(const juce::MouseEvent& event) override;
    void paint(juce::Graphics& g) override;
    void resized() override;
    void buttonClicked(juce::Button* button) override;
    // Carries out the steps pressed before the first listing once it exists, then takes over
    // the processor's preset name when it changed.
    void timerCallback() override;

    QuibArrowButtonComponent& previous() { return previousButton; }
    QuibArrowButtonComponent& next() { return nextButton; }
    QuibPresetPopupMenu& menu() { return *popupMenu; }
    const juce::String& shownName() const { return shownPresetName; }
    // Arrow presses waiting for the first listing (+ next, - previous).
    int waitingSteps() const { return pendingSteps; }

private:
    static void menuResult(int result, PresetComponent* bar);
    void stepThrough(const juce::Array<juce::File>& files, int direction);

    QuibArrowButtonComponent previousButton, nextButton;
    std::unique_ptr<QuibPresetPopupMenu> popupMenu;
    QuibAudioProcessor& processor;
    PresetListing& listing;
    juce::String shownPresetName{"Default"};
    uint32_t shownVersion;
    int pendingSteps = 0;

    JUCE_DECLARE_NON_COPYABLE(PresetComponent)
};
