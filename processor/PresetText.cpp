#include "processor/PresetText.h"

namespace PresetText
{
namespace
{
constexpr juce::uint32 kStateMagic = 0x21324356; // "VC2!"

// The position of the root element's "<": the first "<" that opens neither a processing
// instruction nor a comment or declaration. -1 when there is none.
int rootStart(const juce::String& text)
{
    for (int i = text.indexOfChar('<'); i >= 0; i = text.indexOfChar(i + 1, '<'))
    {
        const auto next = text[i + 1];
        if (next != '?' && next != '!')
            return i;
    }
    return -1;
}
} // namespace

std::unique_ptr<juce::XmlElement> parse(const juce::String& text)
{
    const int root = rootStart(text);
    if (root < 0 || text.indexOf(root, "<?") >= 0)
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
