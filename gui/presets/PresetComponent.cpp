/*
 * Drives the preset bar. The arrows step through the shared listing's files and load the first one
 * that takes. The timer replays arrow presses made before a listing existed, and copies the
 * processor's preset name whenever its version changes. A press elsewhere opens the options menu,
 * whose result is handed on only while the bar still exists.
 */
#include "gui/presets/PresetComponent.h"

#include "gui/presets/CurrentPresetFile.h"
#include "gui/widgets/QuibLookAndFeel.h"
#include "processor/QuibAudioProcessor.h"

#include <cstdlib>
#include <utility>

PresetComponent::PresetComponent(QuibAudioProcessor& processorToUse, QuibAudioProcessorEditor* editor,
                                 juce::Component& toolbar, QuibColourComponent* colourComponent,
                                 PresetListing& presetListing)
    : popupMenu(std::make_unique<QuibPresetPopupMenu>(processorToUse, editor, toolbar, colourComponent, presetListing)),
      processor(processorToUse), listing(presetListing),
      // Shows "Default" until the first tick, which then takes whatever the processor holds.
      shownVersion(processorToUse.getEditorModel().presetVersion() - 1)
{
    previousButton.pointsLeft = true;
    for (auto* arrow : {&previousButton, &nextButton})
    {
        arrow->flashOnClick = true;
        arrow->setClickingTogglesState(true);
        arrow->setToggleState(false, juce::dontSendNotification);
        arrow->addListener(this);
        addAndMakeVisible(*arrow);
    }
    startTimer(kTimerMilliseconds);
}

PresetComponent::~PresetComponent()
{
    stopTimer();
    popupMenu.reset();
}

void PresetComponent::resized()
{
    previousButton.setBounds(0, 0, kHeight, kHeight);
    nextButton.setBounds(kWidth - kHeight, 0, kHeight, kHeight);
}

void PresetComponent::stepPreset(int direction)
{
    // Files added outside the program show up at a later press.
    listing.refresh();
    const auto current = listing.current();
    if (current == nullptr)
    {
        // Presses add up with their signs: two "next" and one "previous" leave pendingSteps at 1.
        pendingSteps += direction;
        return;
    }
    stepThrough(current->files, direction);
}

void PresetComponent::stepThrough(const juce::Array<juce::File>& files, int direction)
{
    // The loop ends at the first successful load or at either end of the list; it never wraps
    // around.
    auto& model = processor.getEditorModel();
    // Without a match the first target is direction - 1: "next" takes the first file. A file
    // that holds no preset is stepped over, so one broken file cannot block the way.
    for (int target = CurrentPresetFile::indexIn(files, model.presetPath(), model.presetName()) + direction;
         juce::isPositiveAndBelow(target, files.size()); target += direction)
        if (model.presetBrowser().loadPreset(files.getReference(target).getFullPathName()))
            return;
}

void PresetComponent::buttonClicked(juce::Button* button)
{
    if (button == &nextButton)
        stepPreset(1);
    else if (button == &previousButton)
        stepPreset(-1);
    else
        return;
    // Running the tick at once shows the new name without waiting up to one timer period.
    timerCallback();
}

void PresetComponent::timerCallback()
{
    if (pendingSteps != 0)
        if (const auto current = listing.current())
        {
            // pendingSteps is cleared before stepping. The steps are then taken one at a time, and
            // each stepThrough call looks up the model's current preset again, so 3 pending steps
            // become three single "next" steps.
            const int steps = std::exchange(pendingSteps, 0);
            for (int i = 0; i < std::abs(steps); ++i)
                stepThrough(current->files, steps > 0 ? 1 : -1);
        }

    auto& model = processor.getEditorModel();
    const auto version = model.presetVersion();
    // The version alone decides whether the name is looked at. The constructor set shownVersion
    // one below the current version, so the first tick always gets past this point; with a version
    // of 0 the unsigned subtraction wraps to the largest value, which still differs.
    if (version == shownVersion)
        return;
    shownVersion = version;
    if (auto name = model.presetName(); name != shownPresetName)
    {
        shownPresetName = std::move(name);
        repaint();
    }
}

void PresetComponent::mouseDown(const juce::MouseEvent&)
{
    // The SafePointer becomes null if the bar is deleted before the menu answers, and menuResult
    // checks for that.
    juce::Component::SafePointer<PresetComponent> bar(this);
    popupMenu->getDialogs().showMenu(popupMenu->createMenu(), *this, getWidth(),
                                     [bar](int result) { menuResult(result, bar.getComponent()); });
}

void PresetComponent::menuResult(int result, PresetComponent* bar)
{
    // The editor may have closed while the menu was open.
    if (bar != nullptr)
        bar->popupMenu->optionsMenuCallback(result);
}

void PresetComponent::paint(juce::Graphics& g)
{
    const auto w = getWidth(), h = getHeight();
    const auto text = findColour(QuibLookAndFeel::textColourId);
    g.setColour(text.interpolatedWith(findColour(QuibLookAndFeel::backgroundColourId), 0.8f));
    // Only the strip between the two square arrows is filled, in the text colour moved 80% of the
    // way toward the background.
    g.fillRect(h, 0, w - 2 * h, h);

    g.setColour(text);
    g.setFont(juce::Font("Verdana", 18.0f, juce::Font::bold).withHorizontalScale(0.8f));
    g.drawText(shownPresetName, getLocalBounds().toFloat(), juce::Justification::centred, false);
}
