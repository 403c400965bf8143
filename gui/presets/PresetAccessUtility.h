// Saves the current sound as a preset file under a name and folder the user picks in a save
// dialog. The dialog starts in the current preset's folder (or where the last save went) and
// proposes the preset's name; a name typed without the preset extension gets it appended,
// and the folder is remembered once the file is written.
#pragma once

#include "gui/presets/Dialogs.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class IQuibLoadPresetBrowser;
class QuibPropertiesBase;

class PresetAccessUtility
{
public:
    // parent: the component the dialog belongs to; extension without the dot ("brenor"). All
    // references outlive the utility.
    PresetAccessUtility(juce::Component& parentComponent, IQuibLoadPresetBrowser& presetInterface,
                        QuibPropertiesBase& properties, const juce::String& presetsRoot,
                        const juce::String& fileExtension);
    ~PresetAccessUtility();

    // Opens the save dialog and returns at once; the file is written when the dialog closes.
    void savePreset();

    // The folder the dialog starts in: the current preset file's folder while that file
    // exists, else the folder of the last save while it exists, else the presets folder.
    juce::File startFolder() const;
    // The file the dialog proposes: the current name, made a legal file name ("Untitled" when
    // nothing is left), with the extension, in the start folder.
    juce::File proposedFile() const;

    // The file a chosen name is saved to: as chosen when its extension is the preset
    // extension in any letter case, else with ".extension" appended.
    struct Target
    {
        juce::File file;
        bool extensionAppended = false;
    };
    static Target targetFor(const juce::File& chosen, const juce::String& extension);

    // Completes the dialog with the chosen file (File() when cancelled). A target that
    // exists only because the extension was appended is replaced only after the user agreed;
    // a failed write is reported and changes neither the preset's name, its path nor the
    // remembered folder.
    void saveChosen(const juce::File& chosen);

    void useDialogs(Dialogs& replacement) { dialogs = &replacement; }

    // Told of every file written, right after it was written.
    std::function<void(const juce::File&)> onPresetWritten;

    const juce::String saveFolderKey{"PreviousSampleSavePathKey"};

private:
    void write(const juce::File& target);

    std::unique_ptr<Dialogs> systemDialogs = std::make_unique<SystemDialogs>();
    Dialogs* dialogs = systemDialogs.get();
    IQuibLoadPresetBrowser& presetInterface;
    juce::Component& parentComponent;
    QuibPropertiesBase& properties;
    const juce::String presetsRoot;
    const juce::String fileExtension;

    JUCE_DECLARE_WEAK_REFERENCEABLE(PresetAccessUtility)
    JUCE_DECLARE_NON_COPYABLE(PresetAccessUtility)
};
