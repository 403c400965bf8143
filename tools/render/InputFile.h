// render's input files (--preset, --state, --midi), read as the plug-in reads any file from
// outside: a FIFO or a device given by mistake is refused instead of blocking or never ending.
#pragma once

#include "processor/OutsideFile.h"

#include <string>

namespace render
{
// The message for a file that was not read: "<what> file not found: <path>" and the like.
std::string refusal(OutsideFile::Outcome outcome, const std::string& what, const juce::File& file, juce::int64 largest);

// The file's bytes, or false with the message in error.
bool readInputFile(const juce::File& file, juce::int64 largest, const std::string& what, juce::MemoryBlock& bytes,
                   std::string& error);
} // namespace render
