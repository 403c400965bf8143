// One column of the sequencer's step row: a number button that lights while its step is
// the one that played last and opens the step menu, slide "S" and pause "P" toggles, a
// velocity fader with the note offset over it, and "+" / "-" for the offset. Drawn faded
// while the step lies beyond the active step count, yet still editable.
#pragma once

#include "engine/sequencing/SequencerStep.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>

class EditorModel;
class QuibSliderComponent;
class QuibTextButton;

class QuibSequencerStep : public juce::Component, private juce::Button::Listener, private juce::Slider::Listener
{
public:
    static constexpr float kInactiveAlpha = 0.3f;
    static constexpr int kFaderDragPixels = 26;
    // Presses at most this far down open the step menu (the number button's height).
    static constexpr int kMenuPressDepth = 29;
    // "+" and "-" keep an offset within four octaves either way: the step is taken first,
    // then held at the edge. An offset already beyond it (from a preset or "Random Notes 5
    // Octave") lands on the edge when stepped further out and moves by one when stepped back
    // in: on 60, "+" gives 48 and "-" gives 59. Only the buttons keep to this range.
    static constexpr int kButtonOffsetReach = 48;
    static int32_t offsetAfterPlus(int32_t offset);
    static int32_t offsetAfterMinus(int32_t offset);

    QuibSequencerStep(EditorModel& model, int index);
    ~QuibSequencerStep() override;

    int getIndex() const { return index; }

    // Shows the step's values, without notifications.
    void refresh(const SequencerStep::Values& values);
    void setLit(bool lit);
    void setInactive(bool inactive);
    bool isInactive() const { return inactive; }

    void resized() override;
    void paint(juce::Graphics& g) override;
    // Opens the step menu from the number button.
    void mouseDown(const juce::MouseEvent& event) override;

    // What the menu hands its result to: bound to this column, so that a column deleted
    // while its menu is open gets its result as null and ignores it.
    juce::ModalComponentManager::Callback* createMenuCallback();
    // Applies a menu result for the column; nothing when the column is gone.
    static void menuItemChosen(int result, QuibSequencerStep* column);
    // The same with a given generator for the random patterns.
    static void menuItemChosen(int result, QuibSequencerStep* column, juce::Random& random);

    QuibTextButton& getNumberButton() { return *numberButton; }
    QuibTextButton& getSlideButton() { return *slideButton; }
    QuibTextButton& getPauseButton() { return *pauseButton; }
    QuibTextButton& getPlusButton() { return *plusButton; }
    QuibTextButton& getMinusButton() { return *minusButton; }
    QuibSliderComponent& getVelocityFader() { return *velocityFader; }
    juce::Label& getNoteLabel() { return *noteLabel; }

private:
    void buttonClicked(juce::Button* button) override;
    void sliderValueChanged(juce::Slider* slider) override;
    SequencerStep::Values values() const;
    void store(const SequencerStep::Values& values);

    EditorModel& model;
    const int index;
    bool inactive = false;

    std::unique_ptr<QuibTextButton> numberButton, slideButton, pauseButton;
    std::unique_ptr<QuibSliderComponent> velocityFader;
    std::unique_ptr<juce::Label> noteLabel;
    std::unique_ptr<QuibTextButton> plusButton, minusButton;

    JUCE_DECLARE_NON_COPYABLE(QuibSequencerStep)
};
