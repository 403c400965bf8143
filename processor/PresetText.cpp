#include "processor/PresetText.h"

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

std::unique_ptr<juce::XmlElement> parse(const juce::String& text)
{
    if (hasInstructionInsideRoot(text.toRawUTF8()))
        return nullptr;
    return juce::parseXML(text);
}

std::unique_ptr<juce::XmlElement> parse(const juce::File& file)
{
    if (!file.existsAsFile())
        return nullptr;
    return parse(file.loadFileAsString());
}

std::unique_ptr<juce::XmlElement> parseStateBlock(const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 8 || juce::ByteOrder::littleEndianInt(data) != kStateMagic)
        return nullptr;
    const auto length = static_cast<int>(juce::ByteOrder::littleEndianInt(juce::addBytesToPointer(data, 4)));
    if (length <= 0)
        return nullptr;
    return parse(juce::String::fromUTF8(static_cast<const char*>(data) + 8, juce::jmin(sizeInBytes - 8, length)));
}
} // namespace PresetText
