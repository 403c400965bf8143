// The toolbar layer: a transparent layer over the whole main panel that lets clicks through
// except on its own children. Along the top edge: the preset bar with the options menu, the
// browser and save icons, the MPE and MIDI-learn buttons, the micro-tuning status and the
// padlock that keeps the tuning when a preset loads. A 200 ms timer keeps the status and the
// padlock current.
//
// The layer keeps the one listing of the presets folder that the preset bar, the options menu
// and the browser share: started when the layer is made, refreshed in the background every
// couple of seconds, at every press that reads it, and by the browser's RELOAD; saves and
// renames made here are put into it at once.
#pragma once

#include "gui/presets/FolderOpener.h"
#include "gui/presets/PresetComponent.h"
#include "gui/presets/PresetListing.h"
#include "gui/presets/QuibPresetBrowserComponent.h"
#include "gui/widgets/QuibIconButtonComponent.h"
#include "gui/widgets/QuibLockButton.h"
#include "gui/widgets/QuibTextButton.h"
#include "processor/EditorModel.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <memory>

class QuibAudioProcessor;
class QuibAudioProcessorEditor;
class QuibColourComponent;

class ToolbarComponent : public juce::Component, public juce::Button::Listener, public juce::Timer
{
public:
    static constexpr int kTimerMilliseconds = 200;
    // Ticks between background refreshes of the presets listing (2 s).
    static constexpr int kTicksPerListingRefresh = 10;

    // The panel gives the layer its whole area and owns it. editor and colourComponent (the
    // main panel, which applies new user colours) outlive it and are handed on to the
    // options menu and the colour dialog.
    ToolbarComponent(QuibAudioProcessor& processor, QuibAudioProcessorEditor* editor,
                     QuibColourComponent* colourComponent);
    ~ToolbarComponent() override;

    void resized() override;
    // The icons take the text colour; the other children read the colours as they paint.
    void colourChanged() override;
    void buttonClicked(juce::Button* button) override;
    // The tuning status text and the padlock follow the engine; every few ticks the presets
    // listing is refreshed.
    void timerCallback() override;

    // The status text: the tuning master's scale while MTS tuning is on and a master is
    // connected, a warning while it is on without one, else the tuning's name.
    static juce::String tuningStatusText(const EditorModel::MtsStatus& status, const juce::String& tuningName);

    // Replace the system's dialogs and the file manager (of the options menu and the
    // browser), for tests.
    void useDialogs(Dialogs& dialogs);
    void useFolderOpener(FolderOpener& opener);

    PresetComponent& presetBar() { return *presetComponent; }
    PresetListing& presetListing() { return *listing; }
    PresetAccessUtility& saveUtility() { return *presetBrowser->presetAccessUtility; }
    QuibPresetBrowserComponent& browser() { return *presetBrowser; }
    QuibIconButtonComponent& browserButton() { return *openBrowserButton; }
    QuibIconButtonComponent& saveButton() { return *savePresetButton; }
    juce::Label& tuningStatus() { return tuningLabel; }
    QuibLockButton& tuningLock() { return tuningLockButton; }
    // "MPE", "MIDI LEARN", "CLEAR", "LOCK".
    QuibTextButton& textButton(int index) { return *textButtons[static_cast<size_t>(index)]; }

private:
    using ButtonAttachment = juce::AudioProcessorValueTreeState::ButtonAttachment;

    void openBrowser();

    // Shared by the options menu and the browser; made first, gone last.
    std::unique_ptr<FolderOpener> folderOpener = std::make_unique<XdgFolderOpener>();
    // Before the bar and the browser, which read it (the browser's scan job too): gone after them.
    std::unique_ptr<PresetListing> listing;
    std::unique_ptr<QuibIconButtonComponent> openBrowserButton;
    std::unique_ptr<QuibIconButtonComponent> savePresetButton;
    std::array<std::unique_ptr<QuibTextButton>, 4> textButtons; // mpe, midiLearn, midiClear, midiLock
    std::unique_ptr<PresetComponent> presetComponent;
    // Built hidden; a child only while open.
    std::unique_ptr<QuibPresetBrowserComponent> presetBrowser;
    QuibAudioProcessor& processor;
    juce::Label tuningLabel;
    QuibLockButton tuningLockButton;
    std::array<std::unique_ptr<ButtonAttachment>, 4> attachments;
    int ticksToListingRefresh = kTicksPerListingRefresh;

    JUCE_DECLARE_NON_COPYABLE(ToolbarComponent)
};
