// The options menu behind the preset bar: micro-tuning (a ".tun" file, the MTS switch, a
// reset), the modulation cables' transparency, the colour dialog, the presets folder, the
// editor size, the compatibility mode and, below them, a tree of every preset file. The
// menu is built as data at each opening; the chosen item id comes back to
// optionsMenuCallback. The object owns the colour dialog and the tuning file chooser.
//
// The tree is the shared listing's as it stands at the opening (never read from the disk
// then); each opening asks the listing for a refresh, so files added outside the program show
// from a later opening on. Before the first listing exists the tree is a single disabled item.
#pragma once

#include "gui/presets/Dialogs.h"
#include "gui/presets/FolderOpener.h"
#include "gui/presets/PresetFileList.h"
#include "gui/presets/PresetListing.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <memory>

class ColourDialog;
class QuibAudioProcessor;
class QuibAudioProcessorEditor;
class QuibColourComponent;
class QuibProperties;

class QuibPresetPopupMenu
{
public:
    enum ItemId
    {
        dismissed = 0,
        presetsBeingRead = 1, // disabled: stands for the tree until the first listing exists
        loadTuningFile = 2,
        resetTuning = 3,
        showPresetsFolder = 4,
        restoreSize = 5,
        changeColours = 7,
        reduceSize = 8,
        compatibilityMode = 9,
        firstCableAlpha = 10, // "0 %"; id 10 + k stands for k x 10 %
        fullCableAlpha = 20,  // "100 %"
        mtsSwitch = 21,
        firstPreset = 100 // the preset tree, depth first
    };

    // Folders beyond this many (the presets folder counts) appear in the tree without items.
    static constexpr int kMaxFoldersWithItems = 1001;
    static constexpr const char* presetsBeingReadText = "Reading the presets folder...";

    // toolbar: where the colour dialog opens; editor: resized by the size items (may be
    // null); colourComponent: the main panel, told after every result; listing: the presets
    // folder's shared listing. All outlive the menu.
    QuibPresetPopupMenu(QuibAudioProcessor& processor, QuibAudioProcessorEditor* editor, juce::Component& toolbar,
                        QuibColourComponent* colourComponent, PresetListing& listing);
    ~QuibPresetPopupMenu();

    // The menu as it stands now, with the preset tree of the presets folder; rebuilds the
    // table of preset ids.
    juce::PopupMenu createMenu();

    // Carries out the item with this id (0: the menu was dismissed); afterwards the main
    // panel re-applies the colour scheme.
    void optionsMenuCallback(int result);

    // The preset tree's items under menu for one folder of the listing: the folder's files,
    // then a sub-menu per sub-folder. Ticks the current file and every folder on its path.
    // folderCounter and idCounter carry on across the recursion.
    static void buildPresetMenu(juce::PopupMenu& menu, std::map<int, juce::String>& idToPath,
                                const PresetFiles::Folder& folder, const juce::String& currentPath, int& folderCounter,
                                int& idCounter);

    const std::map<int, juce::String>& presetIds() const { return idToPath; }
    ColourDialog& getColourDialog() { return *colourDialog; }

    void useDialogs(Dialogs& replacement) { dialogs = &replacement; }
    void useFolderOpener(FolderOpener& replacement) { folderOpener = &replacement; }
    Dialogs& getDialogs() { return *dialogs; }

private:
    void chooseTuningFile();
    void flipMts();
    void reducePluginSize();
    void restorePluginSize();
    void resizeEditor(float scale);

    std::map<int, juce::String> idToPath;
    juce::String currentPath;
    QuibAudioProcessor& processor;
    QuibAudioProcessorEditor* editor;
    juce::Component& toolbar;
    std::unique_ptr<ColourDialog> colourDialog;
    QuibColourComponent* colourComponent;
    PresetListing& listing;
    std::unique_ptr<Dialogs> systemDialogs = std::make_unique<SystemDialogs>();
    Dialogs* dialogs = systemDialogs.get();
    std::unique_ptr<FolderOpener> xdgOpener = std::make_unique<XdgFolderOpener>();
    FolderOpener* folderOpener = xdgOpener.get();

    JUCE_DECLARE_WEAK_REFERENCEABLE(QuibPresetPopupMenu)
    JUCE_DECLARE_NON_COPYABLE(QuibPresetPopupMenu)
};

// Sets the modulation cables' transparency and stores it in the settings.
void setCableAlpha(QuibProperties& settings, float value);
