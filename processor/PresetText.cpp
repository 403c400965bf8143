#include "processor/PresetText.h"

#include "engine/Utf8Check.h"
#include "processor/TextDecoding.h"
#include "processor/XmlStructure.h"

#include <string_view>

namespace PresetText
{
namespace
{
constexpr juce::uint32 kStateMagic = 0x21324356; // "VC2!"

// Whether a processing instruction follows the root element's start, the first "<" that
// opens neither a processing instruction nor a comment or declaration. Scanned as bytes:
// the parser's UTF-8 reading never folds an ASCII byte into a multi-byte character, so it
// meets every "<?" this scan meets.
bool hasInstructionInsideRoot(std::string_view bytes)
{
    size_t root = bytes.find('<');
    while (root != std::string_view::npos && root + 1 < bytes.size() &&
           (bytes[root + 1] == '?' || bytes[root + 1] == '!'))
        root = bytes.find('<', root + 1);
    return root != std::string_view::npos && bytes.find("<?", root) != std::string_view::npos;
}
} // namespace

std::optional<juce::String> textOf(const void* data, size_t size, const XmlStructure::Limits& limits)
{
    if (data == nullptr)
        return std::nullopt;
    std::string_view bytes(static_cast<const char*>(data), size);
    bytes = bytes.substr(0, bytes.find('\0'));
    if (bytes.substr(0, 3) == "\xef\xbb\xbf")
        bytes.remove_prefix(3);

    if (!utf8::isWellFormed(bytes.data(), bytes.size()) || hasInstructionInsideRoot(bytes) ||
        !XmlStructure::isSafeToParse(bytes, limits))
        return std::nullopt;
    return juce::String::fromUTF8(bytes.data(), static_cast<int>(bytes.size()));
}

std::optional<juce::String> documentTextOf(const void* data, size_t size)
{
    if (data == nullptr || textdecoding::holdsZero(data, size))
        return std::nullopt;
    const auto utf8 = textdecoding::toUtf8(data, size);
    // Decoding can double the text (Latin-1 beyond ASCII), and every later step costs what the
    // text does: the cap on a preset file's bytes holds for its text too.
    if (utf8.size() > static_cast<size_t>(kLargestFile))
        return std::nullopt;
    return textOf(utf8.data(), utf8.size());
}

std::unique_ptr<juce::XmlElement> parse(const void* data, size_t size, const XmlStructure::Limits& limits)
{
    if (const auto text = textOf(data, size, limits))
        return juce::parseXML(*text);
    return nullptr;
}

std::unique_ptr<juce::XmlElement> parseDocument(const void* data, size_t size)
{
    if (const auto text = documentTextOf(data, size))
        return juce::parseXML(*text);
    return nullptr;
}

std::unique_ptr<juce::XmlElement> parse(const juce::String& text)
{
    return parse(text.toRawUTF8(), text.getNumBytesAsUTF8());
}

std::unique_ptr<juce::XmlElement> parse(const juce::File& file)
{
    OutsideFile::Outcome ignored;
    return parse(file, ignored);
}

std::unique_ptr<juce::XmlElement> parse(const juce::File& file, OutsideFile::Outcome& outcome)
{
    const auto contents = OutsideFile::read(file, kLargestFile);
    outcome = contents.outcome;
    if (outcome != OutsideFile::Outcome::read)
        return nullptr;
    return parseDocument(contents.bytes.getData(), contents.bytes.getSize());
}

std::unique_ptr<juce::XmlElement> parseStateBlock(const void* data, int sizeInBytes, size_t largestText)
{
    if (data == nullptr || sizeInBytes <= 8 || juce::ByteOrder::littleEndianInt(data) != kStateMagic)
        return nullptr;
    const auto length = static_cast<int>(juce::ByteOrder::littleEndianInt(juce::addBytesToPointer(data, 4)));
    const auto textSize = static_cast<size_t>(juce::jmin(sizeInBytes - 8, length));
    if (length <= 0 || textSize > largestText)
        return nullptr;
    return parse(static_cast<const char*>(data) + 8, textSize);
}
} // namespace PresetText
