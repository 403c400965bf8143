/*
 * Turns the outcome of reading an outside file into a message for the user, and reads a
 * size-capped input file into a memory block, returning false with that message whenever the
 * outcome is not a successful read.
 */
#include "InputFile.h"

namespace render
{
std::string refusal(OutsideFile::Outcome outcome, const std::string& what, const juce::File& file, juce::int64 largest)
{
    const auto path = file.getFullPathName().toStdString();
    switch (outcome)
    {
        case OutsideFile::Outcome::read:
            return {};
        case OutsideFile::Outcome::missing:
            return what + " file not found: " + path;
        case OutsideFile::Outcome::notAFile:
            return what + " file is not a regular file: " + path;
        case OutsideFile::Outcome::tooLarge:
            // The cap shows in MiB when it is a whole number of them, so 16777216 reads "16 MiB"
            // and 1000000 reads "1000000 bytes".
            return what + " file is larger than " +
                   (largest % (1 << 20) == 0 ? std::to_string(largest >> 20) + " MiB"
                                             : std::to_string(largest) + " bytes") +
                   ": " + path;
        case OutsideFile::Outcome::unreadable:
            return "cannot read " + what + " file " + path;
    }
    // Reached only by an outcome value outside the listed cases.
    return {};
}

bool readInputFile(const juce::File& file, juce::int64 largest, const std::string& what, juce::MemoryBlock& bytes,
                   std::string& error)
{
    auto contents = OutsideFile::read(file, largest);
    if (contents.outcome != OutsideFile::Outcome::read)
    {
        error = refusal(contents.outcome, what, file, largest);
        return false;
    }
    bytes = std::move(contents.bytes);
    return true;
}
} // namespace render
