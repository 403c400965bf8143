/*
 * Carries out the browser's metadata save and preset rename. writeToFile parses the file, lets
 * applyEdit set the edited attributes (tags pass through normaliseTags), renders the text and
 * reads it back, and replaces the file only after all of that has succeeded. rename runs check
 * again and then asks FileRename to move the file. The describe overloads turn each result into
 * the text the user sees.
 */
#include "gui/presets/PresetMetadata.h"

#include "processor/DocumentText.h"
#include "processor/FileWriter.h"
#include "processor/ParameterIds.h"
#include "processor/PresetText.h"

namespace PresetMetadata
{
juce::String normaliseTags(const juce::String& typed)
{
    // Commas and semicolons become blanks before splitting, so a text of only separators and
    // blanks, such as ", ;", returns empty here.
    const auto text = typed.replace(",", " ").replace(";", " ").trim();
    if (text.isEmpty())
        return {};

    juce::StringArray pieces;
    // Splits on blanks only, so "a,,b", turned into "a  b", can leave an empty piece. A tab stays
    // inside its piece until the trim below.
    pieces.addTokens(text, " ", "");
    juce::StringArray tags;
    for (auto piece : pieces)
    {
        piece = piece.trim();
        if (piece.isNotEmpty() && !tags.contains(piece, true))
            tags.add(piece);
    }
    return tags.joinIntoString(" ");
}

void applyEdit(juce::XmlElement& root, const Edit& edit)
{
    // A field is written only when it is set. An unset one leaves the element's attribute as it
    // is, including when the file lacks that attribute.
    if (edit.author)
        root.setAttribute(ParameterIds::author, edit.author->trim());
    if (edit.soundbank)
        root.setAttribute(ParameterIds::soundbank, edit.soundbank->trim());
    // Written whenever it is set, so typing only separators stores an empty tags attribute instead
    // of keeping the old one.
    if (edit.tags)
        root.setAttribute(ParameterIds::tags, normaliseTags(*edit.tags));
    if (edit.description)
        root.setAttribute(ParameterIds::description, *edit.description);
}

WriteResult writeToFile(const juce::File& file, const Edit& edit)
{
    // Tested before parsing so that a missing path gets its own result instead of notParsed.
    if (!file.existsAsFile())
        return WriteResult::missing;
    const auto document = PresetText::parse(file);
    if (document == nullptr)
        return WriteResult::notParsed;

    // Only the parsed copy changes here. The file on disk is not touched before
    // FileWriter::replace below.
    applyEdit(*document, edit);

    // In the text form preset files are saved in; whole or not at all, and only as a file that
    // loads again.
    const auto text = DocumentText::fileText(*document, static_cast<size_t>(PresetText::kLargestFile));
    if (!text)
        return WriteResult::tooLarge;
    // A file read at the reader's limits of attributes and names can pass them with an edited
    // attribute it did not have.
    if (!PresetText::documentTextOf(text->data(), text->size()))
        return WriteResult::notReadBack;
    return FileWriter::replace(file, *text) ? WriteResult::written : WriteResult::writeFailed;
}

namespace
{
bool holdsPath(const juce::String& name)
{
    // Any slash or backslash counts as a path, and so does ".." anywhere in the name, including
    // inside "a..b".
    return name.containsChar('/') || name.containsChar('\\') || name.contains("..");
}
} // namespace

Rename check(const juce::File& preset, const juce::String& newName, FileRename::FileSystem& fileSystem)
{
    // Starts as the answer for a vanished file. Every later branch overwrites result, and only
    // renamed changes file.
    Rename outcome{RenameResult::sourceMissing, preset};
    if (!preset.existsAsFile())
        return outcome;

    // Example: newName "  Pad 2 " for Lead.brenor gives the name "Pad 2" and the target "Pad
    // 2.brenor" in the same folder.
    const auto name = newName.trim();
    const auto fileName = name + preset.getFileExtension();
    const auto target = preset.getParentDirectory().getChildFile(fileName);
    // The comparison is case-sensitive, so "lead" for Lead.brenor is not unchanged and goes on to
    // the target test.
    if (name == preset.getFileNameWithoutExtension())
        outcome.result = RenameResult::unchanged;
    else if (name.isEmpty())
        outcome.result = RenameResult::emptyName;
    else if (holdsPath(name))
        outcome.result = RenameResult::pathInName;
    else if (juce::File::createLegalFileName(fileName) != fileName)
        outcome.result = RenameResult::illegalName;
    // In a folder that ignores letter case, a name that differs only in case finds the preset
    // itself: that is a rename, not another file.
    else if (fileSystem.finds(target) && !FileRename::isSameEntry(fileSystem, preset, target))
        outcome.result = RenameResult::targetExists;
    else
    {
        outcome.result = RenameResult::renamed;
        outcome.file = target;
    }
    return outcome;
}

Rename rename(const juce::File& preset, const juce::String& newName, FileRename::FileSystem& fileSystem)
{
    // The name is checked again here, so a file that has gone or a name taken since an earlier
    // check is still caught.
    auto outcome = check(preset, newName, fileSystem);
    if (outcome.result != RenameResult::renamed)
        return outcome;

    switch (FileRename::rename(preset, outcome.file, fileSystem))
    {
        case FileRename::FileSystem::Result::renamed:
            return outcome;
        case FileRename::FileSystem::Result::targetExists: // made since the check
            return {RenameResult::targetExists, preset};
        case FileRename::FileSystem::Result::failed:
            break;
    }
    // A failed move ends here and reports the old file.
    return {RenameResult::moveFailed, preset};
}

juce::String describe(RenameResult result)
{
    switch (result)
    {
        case RenameResult::renamed:
        case RenameResult::unchanged:
            return {};
        case RenameResult::emptyName:
            return "The preset needs a name.";
        case RenameResult::pathInName:
            return "A preset name cannot hold \"/\", \"\\\" or \"..\".";
        case RenameResult::illegalName:
            return "A preset name cannot hold any of \" # @ , ; : < > * ^ | ? or be that long.";
        case RenameResult::targetExists:
            return "Another preset in this folder already has that name.";
        case RenameResult::sourceMissing:
            return "The preset file is gone.";
        case RenameResult::moveFailed:
            return "The preset file could not be renamed.";
    }
    return {};
}

juce::String describe(WriteResult result)
{
    switch (result)
    {
        case WriteResult::written:
            return {};
        case WriteResult::missing:
            return "The preset file is gone.";
        case WriteResult::notParsed:
            return "The file does not hold a preset that can be read.";
        case WriteResult::tooLarge:
            return "Written back, the preset file would be larger than 4 MiB and could not be read again; it was "
                   "left as it was.";
        case WriteResult::notReadBack:
            return "Written back, the preset file would hold more attributes or names than a preset file is "
                   "read with, and could not be read again; it was left as it was.";
        case WriteResult::writeFailed:
            return "The preset file could not be written.";
    }
    return {};
}
} // namespace PresetMetadata
