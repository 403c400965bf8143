/*
 * Builds the options menu anew at each opening and carries out the item chosen from it. createMenu
 * refreshes and reads the shared listing and fills idToPath with the preset item ids.
 * optionsMenuCallback must therefore get ids from the menu built most recently: it maps preset ids
 * through that table, turns cable ids into an alpha and switches on the rest. Dialogs and the
 * folder opener are used through pointers that start at owned defaults and can be swapped; the
 * colour dialog is owned outright.
 */
#include "gui/presets/QuibPresetPopupMenu.h"

#include "gui/mainpanel/QuibColourComponent.h"
#include "gui/presets/ColourDialog.h"
#include "gui/presets/CurrentPresetFile.h"
#include "gui/presets/TuningFileImport.h"
#include "gui/widgets/QuibAudioProcessorEditor.h"
#include "processor/ParameterIds.h"
#include "processor/QuibAudioProcessor.h"
#include "processor/QuibProperties.h"

#include <algorithm>

namespace
{
// Eleven steps, 0 % to 100 % in tens, on ids firstCableAlpha (10) to fullCableAlpha (20).
constexpr int kNumCableAlphaSteps = 11;

float cableAlphaOf(int step)
{
    // Step 3 gives 0.3, which is id 13.
    return static_cast<float>(step) / 10.0f;
}
} // namespace

void setCableAlpha(QuibProperties& settings, float value)
{
    // Stored as text in the settings and kept in cableAlpha, which createMenu reads back for the
    // tick.
    settings.setValue(ParameterIds::cablealpha, juce::String(value));
    settings.cableAlpha = value;
}

QuibPresetPopupMenu::QuibPresetPopupMenu(QuibAudioProcessor& processorToUse, QuibAudioProcessorEditor* editorToUse,
                                         juce::Component& toolbarToUse, QuibColourComponent* colourComponentToUse,
                                         PresetListing& presetListing)
    : processor(processorToUse), editor(editorToUse), toolbar(toolbarToUse),
      colourDialog(std::make_unique<ColourDialog>(toolbarToUse, colourComponentToUse, processorToUse)),
      colourComponent(colourComponentToUse), listing(presetListing)
{}

QuibPresetPopupMenu::~QuibPresetPopupMenu()
{
    // The chooser goes first, then the colour dialog.
    systemDialogs.reset();
    colourDialog.reset();
}

juce::PopupMenu QuibPresetPopupMenu::createMenu()
{
    auto& model = processor.getEditorModel();
    // Cleared at each opening, so a result maps through the table of the menu built last.
    idToPath.clear();
    currentPath = model.presetPath();

    juce::PopupMenu tuning;
    tuning.addItem(loadTuningFile, "Load *.tun file...");
    tuning.addItem(mtsSwitch, "MTS", true, model.mtsStatus().enabled);
    tuning.addItem(resetTuning, "Reset tuning");

    juce::PopupMenu cables;
    const float alpha = model.settings().cableAlpha;
    // The tick needs exact float equality with step / 10, so a stored alpha between steps ticks no
    // item.
    for (int step = 0; step < kNumCableAlphaSteps; ++step)
        cables.addItem(firstCableAlpha + step, juce::String(step * 10) + " %", true, alpha == cableAlphaOf(step));

    juce::PopupMenu menu;
    menu.addSubMenu("Microtuning", tuning);
    menu.addSubMenu("Cable Transparency", cables);
    menu.addSeparator();
    menu.addItem(changeColours, "Change UI Colors...");
    menu.addItem(showPresetsFolder, "Show Presets Folder...");
    menu.addItem(reduceSize, "Reduce plug-in size");
    menu.addItem(restoreSize, "Restore original plug-in size");
    menu.addItem(compatibilityMode, "Compatibility mode (< v1.3.6)", true, model.legacyMode());
    menu.addSeparator();

    listing.refresh();
    // With no listing yet, a single disabled item stands in for the tree.
    if (const auto current = listing.current())
    {
        // A restored preset without a path is ticked by its name.
        if (currentPath.isEmpty())
            if (const int index = CurrentPresetFile::indexIn(current->files, {}, model.presetName()); index >= 0)
                currentPath = current->files.getReference(index).getFullPathName();
        // Both counters start at zero at each opening, so preset ids run from 100 upward, depth
        // first.
        int folderCounter = 0, idCounter = 0;
        buildPresetMenu(menu, idToPath, current->tree, currentPath, folderCounter, idCounter);
    }
    else
    {
        menu.addItem(presetsBeingRead, presetsBeingReadText, false);
    }
    return menu;
}

void QuibPresetPopupMenu::buildPresetMenu(juce::PopupMenu& menu, std::map<int, juce::String>& idToPath,
                                          const PresetFiles::Folder& folder, const juce::String& currentPath,
                                          int& folderCounter, int& idCounter)
{
    // A default folder returns before it is counted. The limit is checked against the count before
    // the increment, so folders 0 to 1000 get items. Later folders return here, and their caller
    // still adds them as empty sub-menus.
    if (folder.folder == juce::File() || folderCounter++ >= kMaxFoldersWithItems)
        return;

    // A relative or empty path makes current the default File, which ticks nothing.
    const juce::File current = juce::File::isAbsolutePath(currentPath) ? juce::File(currentPath) : juce::File();
    for (const auto& file : folder.files)
    {
        // Ids follow the order of addition across the whole tree, not per folder.
        const int id = firstPreset + idCounter++;
        menu.addItem(id, file.getFileNameWithoutExtension(), true, current != juce::File() && current == file);
        // Ids only grow: each goes in at the end.
        idToPath.emplace_hint(idToPath.end(), id, file.getFullPathName());
    }
    for (const auto& sub : folder.subFolders)
    {
        juce::PopupMenu subMenu;
        buildPresetMenu(subMenu, idToPath, sub, currentPath, folderCounter, idCounter);
        // isAChildOf checks every ancestor, so each folder on the way down to the current file is
        // ticked.
        const bool onCurrentPath = current != juce::File() && current.isAChildOf(sub.folder);
        // Moved in: a copy would copy every item below it once per level.
        menu.addSubMenu(sub.folder.getFileName(), std::move(subMenu), true, juce::Image(), onCurrentPath);
    }
}

void QuibPresetPopupMenu::optionsMenuCallback(int result)
{
    auto& model = processor.getEditorModel();
    auto& settings = model.settings();

    // Every id from 100 up is a preset. Dismissal (0) and the disabled item fall through to
    // default.
    if (result >= firstPreset)
    {
        // A file that vanished since the menu was built changes nothing.
        if (const auto found = idToPath.find(result); found != idToPath.end())
            model.presetBrowser().loadPreset(found->second);
    }
    else if (result >= firstCableAlpha && result <= fullCableAlpha)
        setCableAlpha(settings, cableAlphaOf(result - firstCableAlpha));
    else
        switch (result)
        {
            case loadTuningFile:
                chooseTuningFile();
                break;
            case resetTuning:
                model.resetTuning();
                break;
            case showPresetsFolder:
                // Only an existing directory is opened; a missing one does nothing.
                if (const juce::File folder(settings.getPresetsDirectory()); folder.isDirectory())
                    folderOpener->openFolder(folder);
                break;
            case restoreSize:
                restorePluginSize();
                break;
            case changeColours:
                colourDialog->open();
                break;
            case reduceSize:
                reducePluginSize();
                break;
            case compatibilityMode:
                model.setLegacyMode(!model.legacyMode());
                break;
            case mtsSwitch:
                flipMts();
                break;
            default:
                break;
        }

    // Runs for every result, a dismissal included.
    if (colourComponent != nullptr)
        colourComponent->colourChanged();
}

void QuibPresetPopupMenu::chooseTuningFile()
{
    auto& model = processor.getEditorModel();
    Dialogs::FileRequest request;
    request.title = "Please choose a tun file.";
    request.start = TuningFile::chooserStart(model.settings());
    request.pattern = "*.tun";
    request.save = false;
    request.systemDialog = false;

    // The chooser may answer after the menu is gone; the weak reference then turns the answer into
    // nothing.
    juce::WeakReference<QuibPresetPopupMenu> self(this);
    dialogs->chooseFile(request, [self](const juce::File& chosen) {
        if (self != nullptr)
        {
            auto& editorModel = self->processor.getEditorModel();
            const auto result = TuningFile::importTuningFile(editorModel, editorModel.settings(), chosen);
            // An empty description shows no message.
            if (const auto problem = TuningFile::describe(result, chosen); problem.isNotEmpty())
                self->dialogs->tell("Microtuning", problem);
        }
    });
}

void QuibPresetPopupMenu::flipMts()
{
    auto& model = processor.getEditorModel();
    // Sets the opposite of the current status and tells the host. A missing parameter leaves it
    // unchanged.
    if (auto* parameter = model.parameterState().getParameter(ParameterIds::mtsEnabled))
        parameter->setValueNotifyingHost(model.mtsStatus().enabled ? 0.0f : 1.0f);
}

void QuibPresetPopupMenu::reducePluginSize()
{
    auto& settings = processor.getEditorModel().settings();
    // No smaller than a corner drag allows: below it the menu itself could no longer be hit.
    // A smaller scale stored by hand ends at that size too.
    const float reduced = QuibAudioProcessorEditor::readScale(settings) * 0.75f;
    // Each use takes off a quarter: 1.0 gives 0.75, then 0.5625, until kSmallestResizedScale stops
    // it.
    QuibAudioProcessorEditor::saveScale(settings, std::max(reduced, QuibAudioProcessorEditor::kSmallestResizedScale));
    // The stored scale is read back, so the window follows what saveScale kept.
    resizeEditor(QuibAudioProcessorEditor::readScale(settings));
}

void QuibPresetPopupMenu::restorePluginSize()
{
    auto& settings = processor.getEditorModel().settings();
    // The scale an editor first opens at, so the stored scale and the window agree.
    QuibAudioProcessorEditor::saveScale(settings, settings.defaultGuiScale);
    resizeEditor(settings.defaultGuiScale);
}

void QuibPresetPopupMenu::resizeEditor(float scale)
{
    // Without an editor only the stored scale changes.
    if (editor == nullptr)
        return;
    // The position stays; only the size follows the scale.
    editor->setBounds(editor->getX(), editor->getY(),
                      QuibAudioProcessorEditor::scaledSize(scale, QuibAudioProcessorEditor::kDesignWidth),
                      QuibAudioProcessorEditor::scaledSize(scale, QuibAudioProcessorEditor::kDesignHeight));
}
