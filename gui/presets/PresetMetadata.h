// Writing a preset's metadata attributes and renaming a preset file, for the browser's SAVE.
// Both check what they did and say what failed; neither touches anything but the files named.
#pragma once

#include "gui/presets/FileRename.h"

#include <juce_core/juce_core.h>

#include <optional>

namespace PresetMetadata
{
// "," and ";" count as blanks; pieces trimmed; duplicates ignoring case dropped (first stays);
// empty pieces dropped; joined by single blanks. "Bass,lead;bass  Pad" gives "Bass lead Pad".
juce::String normaliseTags(const juce::String& typed);

// The fields the user edited; the others stay as they are in each file.
struct Edit
{
    std::optional<juce::String> author;      // stored trimmed
    std::optional<juce::String> soundbank;   // stored trimmed
    std::optional<juce::String> tags;        // stored normalised, also when empty
    std::optional<juce::String> description; // stored exactly as typed
};

// Sets the edited attributes on a preset's root element, as writeToFile stores them.
void applyEdit(juce::XmlElement& root, const Edit& edit);

enum class WriteResult
{
    written,
    missing,     // no file at the path (a folder does not count)
    notParsed,   // not a document we can read; left unchanged
    tooLarge,    // written back it would be larger than a preset file may be; left unchanged
    notReadBack, // written back its reader would refuse it (more attributes or names); left unchanged
    writeFailed
};

// Sets the edited attributes on the file's root element (existing ones in place, new ones
// after them) and writes the whole document back in the preset text form (declaration,
// indented, attributes wrapped after 60 columns, CR LF). Written also when nothing was edited,
// unless the text would be past the size a preset file is read up to: quotes, line ends and
// letters beyond ASCII are written as references, several bytes each.
WriteResult writeToFile(const juce::File& file, const Edit& edit);

enum class RenameResult
{
    renamed,
    unchanged,    // the new name is the file's own name
    emptyName,    // nothing but white space
    pathInName,   // holds "/", "\" or ".."
    illegalName,  // a legal file name would differ (characters removed, too long)
    targetExists, // another file or folder already has that name
    sourceMissing,
    moveFailed // the system refused the move; nothing changed
};

struct Rename
{
    RenameResult result = RenameResult::sourceMissing;
    juce::File file; // the preset's file afterwards (the old one unless renamed)
};

// What renaming the preset file to newName (trimmed; the old extension is kept) would do,
// without touching anything: renamed, unchanged or the reason it is refused.
Rename check(const juce::File& preset, const juce::String& newName,
             FileRename::FileSystem& fileSystem = FileRename::systemCalls());

// Renames the preset file when check allows it. A name differing only in letter case renames,
// also in a folder that ignores letter case. A rename that fails leaves the file as it was.
Rename rename(const juce::File& preset, const juce::String& newName,
              FileRename::FileSystem& fileSystem = FileRename::systemCalls());

// A short English text for the user, empty for renamed and unchanged.
juce::String describe(RenameResult result);
juce::String describe(WriteResult result);
} // namespace PresetMetadata
