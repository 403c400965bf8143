// The one way a file from outside is read: presets, the settings, the favourites, tuning files
// and the command-line tools' inputs. Any of them may be a FIFO, a device or a link to one (a
// FIFO's open blocks until a writer comes, /dev/zero never ends), or far larger than such a file
// can be. So a file is opened without blocking, taken only when the open descriptor is a regular
// file, refused from its size before it is read, and never read past its limit plus one byte,
// even when it grows meanwhile.
#pragma once

#include <juce_core/juce_core.h>

namespace OutsideFile
{
enum class Outcome
{
    read,
    missing,    // nothing under that name (a broken link included)
    notAFile,   // a folder, FIFO, device or socket, or a link to one
    tooLarge,   // larger than the limit the caller gave
    unreadable, // no permission, or a read failed
};

struct Contents
{
    Outcome outcome = Outcome::missing;
    juce::MemoryBlock bytes; // empty unless read
};

// The whole file when it is a regular file of at most `largest` bytes.
Contents read(const juce::File& file, juce::int64 largest);

// Whether the name is a regular file, through links; without opening it.
bool isRegularFile(const juce::File& file);
} // namespace OutsideFile
