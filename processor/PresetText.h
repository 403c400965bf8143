// Turns the text of a preset file or of a host-state block into an element. Texts come
// from outside (files, hosts, other programs), so the framework's parser only sees texts it
// is known to finish on.
#pragma once

#include <juce_core/juce_core.h>
#include <memory>

namespace PresetText
{
// The element of a document text, or none when the text does not parse or would stall the
// parser: the framework's parser loops for ever on a processing instruction ("<?...?>")
// followed by text inside an element, so a processing instruction after the start of the
// root element makes the text count as not parsing.
std::unique_ptr<juce::XmlElement> parse(const juce::String& text);

// The same for a whole file; a missing or unreadable file gives none.
std::unique_ptr<juce::XmlElement> parse(const juce::File& file);

// The element of a host-state block: the magic "VC2!", a 32-bit little-endian byte count
// and that many bytes of UTF-8 text (fewer when the block ends early). None for blocks of
// 8 bytes or less, another magic or a count of 0 or below.
std::unique_ptr<juce::XmlElement> parseStateBlock(const void* data, int sizeInBytes);
} // namespace PresetText
