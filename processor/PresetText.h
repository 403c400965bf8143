// Turns the text of a preset file, of a host-state block or of the factory bank into an
// element. Texts come from outside (files, hosts, other programs), so the framework's parser
// only sees well-formed UTF-8 that it is known to read safely and to finish on.
#pragma once

#include "processor/OutsideFile.h"
#include "processor/XmlStructure.h"

#include <juce_core/juce_core.h>
#include <memory>
#include <optional>

namespace PresetText
{
// The text of bytes that this program wrote as UTF-8 (the host state, the factory bank, the
// settings), up to the first zero byte (a host-state block ends with one; a text cut short inside
// its root element is refused below) and without a UTF-8 byte-order mark, or none when the
// framework's parser cannot take it: bytes that are not well-formed UTF-8 (its UTF-8 reading
// runs past the end of a truncated sequence), a processing instruction ("<?...?>") after
// the start of the root element (it loops for ever on one followed by text inside an element),
// or a text outside what processor/XmlStructure.h lets through within the limits (elements nested
// deeper than they allow, a document type declaration, other entities, more attributes on an
// element or more distinct names than it allows, which the parser would take the square of their
// number to read, more nodes, attributes or bytes of names in all than they allow, which the
// parser would make an object of or look up each). The factory bank is read with
// XmlStructure::kFactoryBank, every other text with the limits for documents from outside.
std::optional<juce::String> textOf(const void* data, size_t size, const XmlStructure::Limits& limits = {});

// The text of a document a user brings (a preset file): UTF-16 by its byte-order mark, UTF-8,
// or Latin-1 when the bytes are not well-formed UTF-8, then checked as above. A document holding
// a zero character anywhere is refused: read up to it, it would be written back short. So is one
// whose text in UTF-8 is longer than kLargestFile.
std::optional<juce::String> documentTextOf(const void* data, size_t size);

// The element of our own bytes or text, or none when the text does not parse or is refused.
std::unique_ptr<juce::XmlElement> parse(const void* data, size_t size, const XmlStructure::Limits& limits = {});
std::unique_ptr<juce::XmlElement> parse(const juce::String& text);

// The element of a user's document (documentTextOf), or none.
std::unique_ptr<juce::XmlElement> parseDocument(const void* data, size_t size);

// The largest preset file that is read. Preset files are about 10 KB; a larger file is refused
// from its size before it is read, so a huge file named like a preset is never held whole.
constexpr juce::int64 kLargestFile = 4 << 20;

// The element of a preset file, read as a user's document; a missing, unreadable or too large
// file, or one that is no regular file (a FIFO, a device), gives none.
std::unique_ptr<juce::XmlElement> parse(const juce::File& file);
// The same, telling how the file was read.
std::unique_ptr<juce::XmlElement> parse(const juce::File& file, OutsideFile::Outcome& outcome);

// The largest host-state text that is read, in every format. Ours are a few hundred kilobytes;
// the parser's time grows with the text, so a larger one, which no project of ours holds, would
// keep the host waiting for minutes.
constexpr size_t kLargestStateText = size_t{64} << 20;

// The largest host-state block: that text behind its 8-byte header and before its closing zero.
// Limits on the bytes of a state (a host's stream, a state file) start here, so that the text's
// size, not its envelope, decides what loads.
constexpr size_t kLargestStateBlock = 8 + kLargestStateText + 1;

// The element of a host-state block: the magic "VC2!", a 32-bit little-endian byte count
// and that many bytes of UTF-8 text (fewer when the block ends early). None for blocks of
// 8 bytes or less, another magic, a count of 0 or below, or a text past largestText (a host
// state's is kLargestStateText; blocks that carry a state inside, as a VST3 host's does, are
// larger).
std::unique_ptr<juce::XmlElement> parseStateBlock(const void* data, int sizeInBytes,
                                                  size_t largestText = kLargestStateText);
} // namespace PresetText
