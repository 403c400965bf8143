// Import of AnaMark ".tun" tuning files into the plug-in's note tuning table: the table maps
// MIDI notes 0..127 to pitches in semitones, the file gives "note N = cents" lines.
#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <optional>

class EditorModel;
class QuibPropertiesBase;

namespace TuningFile
{
using Table = std::array<float, 128>;

// The table a file's text describes: the "[Exact Tuning]" section when there is one, else the
// "[Tuning]" section (headers in any letter case), each up to the next "[". Within it, lines
// (ended by CR, LF or CR LF) "note N = cents" (lower-case "note") set entry N to cents / 100;
// notes without a line keep their equal-tempered value and a later line for a note wins. Lines
// whose note is outside 0..127 or whose value is negative or not finite are skipped. No
// section: none.
std::optional<Table> parseTun(const juce::String& text);

enum class ImportResult
{
    imported,
    cancelled,
    unreadable,
    tooLarge,
    holdsZero, // a zero byte (a zero unit in UTF-16): not text that can be read whole
    noTuning   // no "[Tuning]" or "[Exact Tuning]" section
};

// Completes the tuning chooser with the chosen file (File() when cancelled: nothing
// happens). Remembers the file's folder for the next chooser, then, when the file holds a
// tuning, publishes it whole under the file's name and releases the tuning lock. A file that
// cannot be read, is far too large for a tuning file, holds a zero byte or holds no tuning
// section leaves the tuning as it was.
ImportResult importTuningFile(EditorModel& model, QuibPropertiesBase& settings, const juce::File& chosen);

// What the musician is told when the file was not imported, naming it and saying why; empty
// for an import and a cancelled chooser.
juce::String describe(ImportResult result, const juce::File& chosen);

// Where the next tuning chooser starts: the remembered location when it is a usable path
// (outsidetext::isAbsolutePath) and still exists, else the presets folder.
juce::File chooserStart(QuibPropertiesBase& settings);
} // namespace TuningFile
