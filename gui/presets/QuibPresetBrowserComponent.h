// The preset browser: an opaque panel over the whole toolbar layer while it is open. On the
// right the preset table with "-", "+", "RELOAD", "OPEN FOLDER..." and "CLOSE" under it; on
// the left the current preset's name (editing it offers SAVE, which renames the file), the
// metadata editor, the search field between its magnifier and the favourites toggle, and the
// sound-bank and tag chips. Every size is a design size times the browser scale (0.41..1.5,
// 0.75 by default, remembered under "BrowserScale"). The toolbar builds it once and adds it
// to itself while it is open; table, filters and scale stay as they are between openings.
#pragma once

#include "gui/presets/Dialogs.h"
#include "gui/presets/FolderOpener.h"
#include "gui/presets/PresetAccessUtility.h"
#include "gui/presets/PresetInfoComponent.h"
#include "gui/presets/PresetListing.h"
#include "gui/presets/QuibBrowserLookAndFeel.h"
#include "gui/presets/QuibFilterView.h"
#include "gui/presets/QuibPresetListBox.h"
#include "gui/widgets/QuibFileBrowserTextButtonComponent.h"
#include "gui/widgets/QuibIconButtonComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class IQuibLoadPresetBrowser;
class QuibPropertiesBase;

class QuibPresetBrowserComponent : public juce::Component,
                                   public juce::Button::Listener,
                                   public juce::ChangeListener,
                                   public juce::TextEditor::Listener,
                                   public juce::Timer
{
    // First made and last gone: every child draws with it.
    QuibBrowserLookAndFeel browserLookAndFeel;

public:
    static constexpr float kMinimumScale = 0.41f, kMaximumScale = 1.5f, kDefaultScale = 0.75f;
    static constexpr int kTimerMilliseconds = 200;

    // parent: the layer the browser covers (the toolbar); presetsRoot ends with a separator;
    // fileExtension without the dot. All references outlive the browser.
    QuibPresetBrowserComponent(juce::Component& parent, IQuibLoadPresetBrowser& presetInterface,
                               QuibPropertiesBase& properties, const juce::String& presetsRoot,
                               const juce::String& fileExtension);
    ~QuibPresetBrowserComponent() override;

    // Limits the scale, passes it to every child, stores it and lays the browser out again.
    void setScale(float newScale);
    // Rescans the presets folder; the table shows the new entries when the scan is done.
    void reload();
    // Removes the browser from the layer it covers.
    void close();

    void paint(juce::Graphics& g) override;
    void resized() override;
    void buttonClicked(juce::Button* button) override;
    void changeListenerCallback(juce::ChangeBroadcaster* source) override;
    void textEditorTextChanged(juce::TextEditor& editor) override;
    void timerCallback() override { updateFilterLists(); }

    // After a scan was taken over (and only while showing): new chip lists, then the current
    // preset's row selected.
    void updateFilterLists();
    // The sound-bank and tag chips of the entries, all unselected, into the two views.
    static void showChips(QuibFilterView& soundbankView, QuibFilterView& tagView,
                          const juce::Array<PresetEntry>& entries);
    // Takes the favourites toggle and the selected chips into the table's filters, filters,
    // and selects the current preset's row again.
    void applyFilterSelection();

    // The presets folder's shared listing (the toolbar's, which outlives the browser): RELOAD
    // lists through it, and renames and saves made here are put into it.
    void useListing(PresetListing& listing);

    // Reports of failed writes and renames go here (and the save dialog's choosers); the
    // folder opener, the toolbar's, shows the presets folder. Tests put stand-ins in place.
    void useDialogs(Dialogs& replacement);
    void useFolderOpener(FolderOpener& replacement) { folderOpener = &replacement; }

    // Where the left panel ends and the table starts.
    float getLeftPanelWidth() const { return leftPanelWidth; }
    float getScale() const { return scale; }

    bool needsInitialLoad = true;
    bool favouritesOnly = false;

    IQuibLoadPresetBrowser& presetInterface;
    juce::Component& parentComponent;
    QuibPropertiesBase& properties;

    std::unique_ptr<QuibPresetListBox> presetListBox;
    std::unique_ptr<juce::TextEditor> searchEditor;
    std::unique_ptr<QuibIconButtonComponent> favouritesButton;
    QuibFileBrowserTextButtonComponent closeButton, openFolderButton, reloadButton, saveButton, plusButton, minusButton;
    const juce::String presetsRoot;
    const juce::String fileExtension;
    std::unique_ptr<QuibFilterView> soundbankFilterView, tagFilterView;
    std::unique_ptr<PresetInfoComponent> presetInfo;
    std::unique_ptr<juce::Drawable> searchIcon;
    std::unique_ptr<PresetAccessUtility> presetAccessUtility;
    juce::TextEditor nameEditor;

    const juce::String scaleKey{"BrowserScale"};

private:
    // SAVE: the rename typed into the name field, then the edited fields into every
    // selected file, then the selected preset loaded again.
    void save();
    bool renameSelected(const PresetEntry& entry);
    void writeMetadataOfSelectedRows();
    void report(const juce::String& message);

    float margin = 20.0f;
    float soundbankFilterTop = 200.0f;
    float tagFilterTop = 440.0f;
    juce::Font browserFont{16.5f, juce::Font::bold};
    float scale = kDefaultScale;
    float leftPanelWidth = 0.0f;

    std::unique_ptr<Dialogs> systemDialogs = std::make_unique<SystemDialogs>();
    Dialogs* dialogs = systemDialogs.get();
    FolderOpener* folderOpener = nullptr;
    PresetListing* listing = nullptr;

    JUCE_DECLARE_NON_COPYABLE(QuibPresetBrowserComponent)
};
