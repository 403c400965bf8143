/*
 * Lays out the bar: the preset component with its menu, the browser and save icons, four text
 * buttons bound to parameters, the tuning label and the tuning padlock. It owns the presets
 * folder's listing, which the menu and the browser share by reference. The listing is therefore
 * made before both and closed in the destructor. A timer syncs the label and the padlock with the
 * model on every tick, and refreshes the listing every kTicksPerListingRefresh ticks.
 */
#include "gui/presets/ToolbarComponent.h"

#include "BinaryData.h"
#include "gui/widgets/QuibLookAndFeel.h"
#include "processor/ParameterIds.h"
#include "processor/QuibAudioProcessor.h"
#include "processor/QuibProperties.h"

namespace
{
// One text button: its caption, the parameter its attachment binds, its width, and its gap after
// the previous child in pixels.
struct TextButtonRow
{
    const char* caption;
    const char* parameter;
    int width;
    int gapBefore;
    bool flashes;
};
// Left to right after the save icon.
constexpr TextButtonRow kTextButtons[] = {
    {"MPE", ParameterIds::mpeEnabled, 60, 8, false},
    {"MIDI LEARN", ParameterIds::midilearn, 100, 8, false},
    {"CLEAR", ParameterIds::midiclear, 50, 2, true},
    {"LOCK", ParameterIds::midilock, 50, 2, false},
};

constexpr juce::uint32 kIconOnColour = 0xff797979, kIconOffColour = 0xffaaaaaa;
// Every text button, the label and the padlock share this top edge; the icons are placed
// separately.
constexpr int kRowY = 8, kRowHeight = 26;

juce::String iconText(const char* data, int size)
{
    // The SVG bytes as UTF-8 text, the form the icon buttons take.
    return juce::String::fromUTF8(data, size);
}

// The next x of the chain: the previous child's right edge plus a gap.
int after(const juce::Component& previous, float gap)
{
    // Truncates: a right edge of 100 and a gap of 5.5 give 105.
    return static_cast<int>(static_cast<float>(previous.getRight()) + gap);
}
} // namespace

ToolbarComponent::ToolbarComponent(QuibAudioProcessor& processorToUse, QuibAudioProcessorEditor* editor,
                                   QuibColourComponent* colourComponent)
    : processor(processorToUse)
{
    auto& model = processor.getEditorModel();
    auto& settings = model.settings();

    // Asked on the listing's thread at every refresh: the settings file has its own lock, and
    // the processor outlives its editors.
    listing = std::make_unique<PresetListing>(
        [&settings] {
            // Read again at each refresh, so a changed presets folder is picked up.
            const auto folder = settings.getPresetsDirectory();
            // A relative or empty setting gives the default File.
            return juce::File::isAbsolutePath(folder) ? juce::File(folder) : juce::File();
        },
        settings.presetExtension);
    // A first refresh before the menu and the browser take the listing.
    listing->refresh();

    presetComponent = std::make_unique<PresetComponent>(processor, editor, *this, colourComponent, *listing);
    presetBrowser = std::make_unique<QuibPresetBrowserComponent>(
        *this, model.presetBrowser(), settings, settings.getPresetsDirectory(), settings.presetExtension);
    presetBrowser->useListing(*listing);
    // The menu and the browser share the toolbar's opener until useFolderOpener replaces it.
    presetComponent->menu().useFolderOpener(*folderOpener);
    presetBrowser->useFolderOpener(*folderOpener);
    addAndMakeVisible(*presetComponent);

    openBrowserButton = std::make_unique<QuibIconButtonComponent>(
        iconText(BinaryData::insert_drive_file24px_svg, BinaryData::insert_drive_file24px_svgSize),
        juce::Colour(kIconOnColour), juce::Colour(kIconOffColour), true);
    savePresetButton =
        std::make_unique<QuibIconButtonComponent>(iconText(BinaryData::save24px_svg, BinaryData::save24px_svgSize),
                                                  juce::Colour(kIconOnColour), juce::Colour(kIconOffColour), true);
    for (auto* icon : {openBrowserButton.get(), savePresetButton.get()})
    {
        icon->addListener(this);
        addAndMakeVisible(*icon);
    }

    for (size_t i = 0; i < textButtons.size(); ++i)
    {
        auto& button = textButtons[i];
        // kTextButtons is indexed by the positions of textButtons and attachments, so all three
        // hold the same count in the same order.
        button = std::make_unique<QuibTextButton>(kTextButtons[i].caption);
        button->setToggleState(false, juce::dontSendNotification);
        button->flashOnClick = kTextButtons[i].flashes;
        button->addListener(this);
        addAndMakeVisible(*button);
    }

    tuningLabel.setName("microtuning");
    tuningLabel.setText("Label", juce::dontSendNotification);
    tuningLabel.setFont(juce::Font("Verdana", 16.0f, juce::Font::plain));
    tuningLabel.setJustificationType(juce::Justification::centredRight);
    tuningLabel.setEditable(false, false, false);
    addAndMakeVisible(tuningLabel);

    tuningLockButton.setToggleState(model.isLocked(EditorModel::Lock::tuning), juce::dontSendNotification);
    tuningLockButton.addListener(this);
    addAndMakeVisible(tuningLockButton);

    // Clicks on the bar itself pass through; its children still get them.
    setInterceptsMouseClicks(false, true);

    // Made last, once every button exists; each attachment keeps its button's state in step with
    // its parameter.
    for (size_t i = 0; i < attachments.size(); ++i)
        attachments[i] =
            std::make_unique<ButtonAttachment>(model.parameterState(), kTextButtons[i].parameter, *textButtons[i]);

    startTimer(kTimerMilliseconds);
}

// Members go in reverse order: the attachments (last made first) before the buttons they
// observe. The listing stops first, so that a browser scan waiting on it ends at once.
ToolbarComponent::~ToolbarComponent()
{
    // The timer stops before the listing closes, so no tick refreshes a closed listing.
    stopTimer();
    listing->close();
}

void ToolbarComponent::resized()
{
    presetComponent->setBounds(14, kRowY, PresetComponent::kWidth, PresetComponent::kHeight);
    openBrowserButton->setBounds(after(*presetComponent, 5.0f), 6, 30, 30);
    // The save icon sits right against the browser icon, one pixel higher and three pixels taller.
    savePresetButton->setBounds(openBrowserButton->getRight(), openBrowserButton->getY() - 1, 30, 33);

    const juce::Component* previous = savePresetButton.get();
    for (size_t i = 0; i < textButtons.size(); ++i)
    {
        textButtons[i]->setBounds(after(*previous, static_cast<float>(kTextButtons[i].gapBefore)), kRowY,
                                  kTextButtons[i].width, kRowHeight);
        previous = textButtons[i].get();
    }
    // A 58-pixel gap after the last text button.
    tuningLabel.setBounds(after(*previous, 8.0f + 50.0f), kRowY, 300, kRowHeight);
    tuningLockButton.setBounds(after(tuningLabel, 8.0f), kRowY, 24, 28);
}

void ToolbarComponent::colourChanged()
{
    const auto ink = findColour(QuibLookAndFeel::textColourId);
    openBrowserButton->setIconColour(ink);
    savePresetButton->setIconColour(ink);
}

void ToolbarComponent::buttonClicked(juce::Button* button)
{
    // The icons act on the press; their release reports the off state.
    if (button == openBrowserButton.get() && button->getToggleState())
        openBrowser();
    else if (button == savePresetButton.get() && button->getToggleState())
        presetBrowser->presetAccessUtility->savePreset();
    else if (button == &tuningLockButton)
        processor.getEditorModel().setLocked(EditorModel::Lock::tuning, tuningLockButton.getToggleState());
}

void ToolbarComponent::openBrowser()
{
    // The first opening lays the browser out and scans the folder; later ones only show it.
    if (presetBrowser->needsInitialLoad)
    {
        presetBrowser->resized();
        presetBrowser->reload();
        presetBrowser->needsInitialLoad = false;
    }
    // Each opening selects the row of the current preset; an unknown or empty path leaves the
    // selection alone.
    presetBrowser->presetListBox->selectRowForPath(processor.getEditorModel().presetPath());
    // Kept on top of its sibling children.
    presetBrowser->setAlwaysOnTop(true);
    addAndMakeVisible(*presetBrowser);
}

juce::String ToolbarComponent::tuningStatusText(const EditorModel::MtsStatus& status, const juce::String& tuningName)
{
    // An enabled MTS wins over the tuning name: connected shows the server's scale name,
    // unconnected shows a warning. Only with MTS off does the tuning name show, with a fallback
    // when it is empty.
    if (status.enabled && status.connected)
        return "MTS server connected: " + status.scaleName;
    if (status.enabled)
        return "MTS server not connected!";
    return tuningName.isEmpty() ? juce::String("Microtuning Disabled") : tuningName;
}

void ToolbarComponent::timerCallback()
{
    // Counts down each tick. At zero the listing refreshes and the count restarts at
    // kTicksPerListingRefresh.
    if (--ticksToListingRefresh <= 0)
    {
        ticksToListingRefresh = kTicksPerListingRefresh;
        listing->refresh();
    }

    auto& model = processor.getEditorModel();
    // Polled on every tick rather than notified.
    tuningLabel.setText(tuningStatusText(model.mtsStatus(), model.tuningName()), juce::dontSendNotification);
    // An import or a preset changes the lock too; the padlock never shows one not in force.
    tuningLockButton.setToggleState(model.isLocked(EditorModel::Lock::tuning), juce::dontSendNotification);
}

void ToolbarComponent::useDialogs(Dialogs& dialogs)
{
    // The menu and the browser switch together, so both use the same dialogs.
    presetComponent->menu().useDialogs(dialogs);
    presetBrowser->useDialogs(dialogs);
}

void ToolbarComponent::useFolderOpener(FolderOpener& opener)
{
    presetComponent->menu().useFolderOpener(opener);
    presetBrowser->useFolderOpener(opener);
}
