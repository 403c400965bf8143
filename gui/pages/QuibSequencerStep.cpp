/*
 * One editable column of the step sequencer, backed by one entry of the editor model's step array.
 * Each edit reads the step's current values from the model, changes one field and writes them back
 * through store(), which then shows what the model holds, so the widgets never keep a copy of
 * their own. refresh() sets the widgets without notifications, so showing values never loops back
 * into the listeners. The step menu runs asynchronously through a static callback that gets the
 * column pointer. It applies the result to a copy of all 16 steps and writes back only the steps
 * that changed.
 */
#include "gui/pages/QuibSequencerStep.h"

#include "gui/pages/StepMenu.h"
#include "gui/widgets/QuibLookAndFeel.h"
#include "gui/widgets/QuibSliderComponent.h"
#include "gui/widgets/QuibTextButton.h"
#include "processor/EditorModel.h"

#include <algorithm>

QuibSequencerStep::QuibSequencerStep(EditorModel& modelToUse, int stepIndex) : model(modelToUse), index(stepIndex)
{
    numberButton = std::make_unique<QuibTextButton>(juce::String(index + 1));
    numberButton->setInterceptsMouseClicks(false, true); // a press goes to the column
    addAndMakeVisible(*numberButton);

    slideButton = std::make_unique<QuibTextButton>("S");
    pauseButton = std::make_unique<QuibTextButton>("P");
    for (auto* toggle : {slideButton.get(), pauseButton.get()})
    {
        addAndMakeVisible(*toggle);
        // The toggle state has already flipped by the time buttonClicked reads it with
        // getToggleState().
        toggle->setClickingTogglesState(true);
        toggle->addListener(this);
    }

    velocityFader = std::make_unique<QuibSliderComponent>();
    addAndMakeVisible(*velocityFader);
    velocityFader->addListener(this);

    noteLabel = std::make_unique<juce::Label>();
    addAndMakeVisible(*noteLabel);
    noteLabel->setFont(juce::Font(14.0f, juce::Font::bold));
    noteLabel->setJustificationType(juce::Justification::centred);
    noteLabel->setInterceptsMouseClicks(false, false); // presses reach the fader below

    plusButton = std::make_unique<QuibTextButton>("+");
    minusButton = std::make_unique<QuibTextButton>("-");
    for (auto* button : {plusButton.get(), minusButton.get()})
    {
        addAndMakeVisible(*button);
        button->flashOnClick = true;
        button->setToggleState(false, juce::dontSendNotification);
        button->addListener(this);
    }

    // Shows the model's values at once instead of waiting for the first outside refresh().
    refresh(values());
}

QuibSequencerStep::~QuibSequencerStep()
{
    // Listeners come off before the unique_ptr members are destroyed, so no callback can reach a
    // half-destroyed column.
    for (auto* button : {slideButton.get(), pauseButton.get(), plusButton.get(), minusButton.get()})
        button->removeListener(this);
    velocityFader->removeListener(this);
}

SequencerStep::Values QuibSequencerStep::values() const
{
    return model.sequencerSteps()[static_cast<size_t>(index)];
}

void QuibSequencerStep::store(const SequencerStep::Values& v)
{
    model.setSequencerStep(index, v);
    // Shows the values read back from the model, not v, so the widgets display what was actually
    // stored.
    refresh(values());
}

void QuibSequencerStep::refresh(const SequencerStep::Values& v)
{
    // dontSendNotification keeps these updates out of buttonClicked and sliderValueChanged, which
    // would otherwise store the same values again.
    pauseButton->setToggleState(v.pause, juce::dontSendNotification);
    noteLabel->setText(juce::String(v.noteoffset), juce::dontSendNotification);
    slideButton->setToggleState(v.slide, juce::dontSendNotification);
    velocityFader->setValue(v.velocity, juce::dontSendNotification);
}

void QuibSequencerStep::setLit(bool lit)
{
    numberButton->setToggleState(lit, juce::dontSendNotification);
}

void QuibSequencerStep::setInactive(bool isInactive)
{
    // The row calls this on every layout pass, so an unchanged state returns without setting alpha
    // or repainting.
    if (inactive == isInactive)
        return;
    inactive = isInactive;
    // Only the children fade; the background filled in paint() stays opaque.
    for (auto* child : getChildren())
        child->setAlpha(inactive ? kInactiveAlpha : 1.0f);
    repaint();
}

void QuibSequencerStep::resized()
{
    const int w = getWidth();
    // Stacked top to bottom: number 0–20, S 20–40, P 40–60, fader 60–86, + 86–106, - 106–126. The
    // note label takes the fader's bounds and sits on top of it because it was added later.
    numberButton->setBounds(0, 0, w, 20);
    slideButton->setBounds(0, 20, w, 20);
    pauseButton->setBounds(0, 40, w, 20);
    velocityFader->setBounds(0, 60, w, 26);
    // A drag as long as the fader is tall (26 px) sweeps the whole velocity range.
    velocityFader->setMouseDragSensitivity(kFaderDragPixels);
    noteLabel->setBounds(0, 60, w, 26);
    plusButton->setBounds(0, 86, w, 20);
    minusButton->setBounds(0, 106, w, 20);
}

void QuibSequencerStep::paint(juce::Graphics& g)
{
    g.fillAll(findColour(QuibLookAndFeel::backgroundColourId));
}

// Examples: 47 gives 48, and 48 stays at 48.
int32_t QuibSequencerStep::offsetAfterPlus(int32_t offset)
{
    // In 64 bits: a stored offset may be the largest int32.
    return static_cast<int32_t>(std::min<int64_t>(int64_t{offset} + 1, kButtonOffsetReach));
}

int32_t QuibSequencerStep::offsetAfterMinus(int32_t offset)
{
    // Mirror of offsetAfterPlus: -47 gives -48 and -48 stays at -48. The lowest int32 minus one is
    // worked out in 64 bits and then held at -48.
    return static_cast<int32_t>(std::max<int64_t>(int64_t{offset} - 1, -kButtonOffsetReach));
}

void QuibSequencerStep::buttonClicked(juce::Button* button)
{
    // The edit starts from the model's current values, so only the clicked button's field changes.
    // Any other button stores the values unchanged.
    auto v = values();
    if (button == slideButton.get())
        v.slide = slideButton->getToggleState();
    else if (button == pauseButton.get())
        v.pause = pauseButton->getToggleState();
    else if (button == plusButton.get())
        v.noteoffset = offsetAfterPlus(v.noteoffset);
    else if (button == minusButton.get())
        v.noteoffset = offsetAfterMinus(v.noteoffset);
    store(v);
}

void QuibSequencerStep::sliderValueChanged(juce::Slider* slider)
{
    if (slider != velocityFader.get())
        return;
    auto v = values();
    v.velocity = static_cast<float>(velocityFader->getValue());
    store(v);
}

//==============================================================================
void QuibSequencerStep::mouseDown(const juce::MouseEvent& event)
{
    // The number button does not take presses, so a press on it arrives here. Only presses within
    // the top kMenuPressDepth pixels of the column open the menu.
    if (event.getPosition().y > kMenuPressDepth)
        return;
    // The menu opens asynchronously, anchored to the number button and at least as wide as the
    // column.
    StepMenu::build().showMenuAsync(
        juce::PopupMenu::Options().withTargetComponent(numberButton.get()).withMinimumWidth(getWidth()),
        createMenuCallback());
}

juce::ModalComponentManager::Callback* QuibSequencerStep::createMenuCallback()
{
    // menuItemChosen is overloaded, so the typed pointer selects the two-argument form that
    // forComponent expects.
    void (*chosen)(int, QuibSequencerStep*) = &QuibSequencerStep::menuItemChosen;
    return juce::ModalCallbackFunction::forComponent(chosen, this);
}

void QuibSequencerStep::menuItemChosen(int result, QuibSequencerStep* column)
{
    // Seeded from the clock, so each menu choice draws a new pattern.
    juce::Random random(juce::Time::currentTimeMillis());
    menuItemChosen(result, column, random);
}

void QuibSequencerStep::menuItemChosen(int result, QuibSequencerStep* column, juce::Random& random)
{
    if (column == nullptr)
        return;
    auto& model = column->model;
    // The copy before the change is kept so the changed steps can be found afterwards.
    const auto before = model.sequencerSteps();
    auto steps = before;
    int copied = model.copiedSequencerStep();
    StepMenu::apply(result, column->index, steps, model.sequencerStepCount(), copied, random);
    // Only steps that differ are written. Example: Delete Step on column 14 copies step 15 into
    // step 14, so at most step 14 is written. Copy Step writes no step at all, only the mark
    // below.
    for (int i = 0; i < StepMenu::kNumSteps; ++i)
        if (steps[static_cast<size_t>(i)] != before[static_cast<size_t>(i)])
            model.setSequencerStep(i, steps[static_cast<size_t>(i)]);
    if (copied != model.copiedSequencerStep())
        model.setCopiedSequencerStep(copied);
}
