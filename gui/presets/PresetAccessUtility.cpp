/*
 * Builds the save chooser's request from the current preset path, the remembered save folder and
 * the presets root, then carries the chosen file through the extension check, a replace question
 * when needed, and the write. Each dialog answer arrives later through a weak reference, so an
 * answer arriving after this utility is gone does nothing. A failed write is reported through the
 * same dialogs.
 */
#include "gui/presets/PresetAccessUtility.h"

#include "engine/OutsideText.h"
#include "processor/IQuibLoadPresetBrowser.h"
#include "processor/QuibProperties.h"

namespace
{
const juce::String kDialogTitle{"Save preset."};

// The settings come from outside: a folder remembered there counts only by a usable path.
juce::File existingFolder(const juce::String& path)
{
    // A path failing the outside-text absolute check, or naming no existing folder, gives File(),
    // which startFolder takes as nothing remembered.
    if (!outsidetext::isAbsolutePath(path))
        return {};
    const juce::File folder(path);
    return folder.isDirectory() ? folder : juce::File();
}
} // namespace

PresetAccessUtility::PresetAccessUtility(juce::Component& parent, IQuibLoadPresetBrowser& presets,
                                         QuibPropertiesBase& settings, const juce::String& root,
                                         const juce::String& extension)
    : presetInterface(presets), parentComponent(parent), properties(settings), presetsRoot(root),
      fileExtension(extension)
{}

PresetAccessUtility::~PresetAccessUtility() = default;

juce::File PresetAccessUtility::startFolder() const
{
    const auto current = presetInterface.getCurrentPresetPath();
    // A relative current path is never turned into a File; a missing file falls through to the
    // remembered folder.
    if (juce::File::isAbsolutePath(current) && juce::File(current).existsAsFile())
        return juce::File(current).getParentDirectory();
    if (const auto remembered = existingFolder(properties.getValue(saveFolderKey, {})); remembered != juce::File())
        return remembered;
    // A relative presets root gives File() as the start.
    return juce::File::isAbsolutePath(presetsRoot) ? juce::File(presetsRoot) : juce::File();
}

juce::File PresetAccessUtility::proposedFile() const
{
    auto name = juce::File::createLegalFileName(presetInterface.getCurrentPresetName()).trim();
    // createLegalFileName drops characters a file name cannot hold, so a name made only of such
    // characters or of spaces ends up empty here.
    if (name.isEmpty())
        name = "Untitled";
    return startFolder().getChildFile(name + "." + fileExtension);
}

PresetAccessUtility::Target PresetAccessUtility::targetFor(const juce::File& chosen, const juce::String& extension)
{
    // With extension "brenor": "Pad.BRENOR" is kept as is, while "Pad.txt" becomes
    // "Pad.txt.brenor" with extensionAppended set.
    if (chosen.getFileExtension().equalsIgnoreCase("." + extension))
        return {chosen, false};
    return {juce::File(chosen.getFullPathName() + "." + extension), true};
}

void PresetAccessUtility::savePreset()
{
    Dialogs::FileRequest request;
    request.title = kDialogTitle;
    request.start = proposedFile();
    request.pattern = "*." + fileExtension;
    request.save = true;
    request.systemDialog = true;
    request.parent = &parentComponent;

    juce::WeakReference<PresetAccessUtility> self(this);
    dialogs->chooseFile(request, [self](const juce::File& chosen) {
        if (self != nullptr)
            self->saveChosen(chosen);
    });
}

void PresetAccessUtility::saveChosen(const juce::File& chosen)
{
    // A cancelled chooser answers File(): nothing is asked or written.
    if (chosen == juce::File())
        return;
    const auto target = targetFor(chosen, fileExtension);
    // The dialog asked about the name as typed; a file found only under the appended name
    // has not been asked about yet.
    if (target.extensionAppended && target.file.exists())
    {
        juce::WeakReference<PresetAccessUtility> self(this);
        const auto file = target.file;
        dialogs->ask(kDialogTitle, "\"" + file.getFileName() + "\" already exists. Do you want to replace it?",
                     "Replace", [self, file](bool replace) {
                         if (replace && self != nullptr)
                             self->write(file);
                     });
        return;
    }
    write(target.file);
}

void PresetAccessUtility::write(const juce::File& target)
{
    if (!presetInterface.savePreset(target.getFullPathName()))
    {
        dialogs->tell(kDialogTitle, "The preset could not be written to\n" + target.getFullPathName());
        return;
    }
    if (onPresetWritten)
        onPresetWritten(target);
    // Stored only after a successful write, and after onPresetWritten has run.
    properties.setValue(saveFolderKey, target.getParentDirectory().getFullPathName());
}
