#include "HostedState.h"
#include "InputFile.h"

#include "processor/PresetText.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace render
{
namespace
{
// VST2 bank files and the VST3 wrapper's compatibility header are big-endian.
void appendBigEndian(juce::MemoryOutputStream& out, juce::uint32 value)
{
    out.writeIntBigEndian(static_cast<int>(value));
}

juce::uint32 readBigEndian(const juce::MemoryBlock& block, size_t offset)
{
    return juce::ByteOrder::bigEndianInt(static_cast<const char*>(block.getData()) + offset);
}

bool hasMagic(const juce::MemoryBlock& block, size_t offset, const char* magic)
{
    return block.getSize() >= offset + 4 &&
           std::memcmp(static_cast<const char*>(block.getData()) + offset, magic, 4) == 0;
}

// An fxb bank of one opaque chunk: the 28-byte set header, 128 reserved bytes, the chunk
// size, then the chunk.
constexpr size_t kChunkBankHeader = 160;

juce::MemoryBlock chunkFromBank(const juce::MemoryBlock& bank, size_t offset)
{
    if (!hasMagic(bank, offset, "CcnK") || !hasMagic(bank, offset + 8, "FBCh") ||
        bank.getSize() < offset + kChunkBankHeader)
        return {};
    const auto size = std::min<size_t>(readBigEndian(bank, offset + kChunkBankHeader - 4),
                                       bank.getSize() - offset - kChunkBankHeader);
    return {static_cast<const char*>(bank.getData()) + offset + kChunkBankHeader, size};
}

// The JUCE VST3 wrapper appends its own private data (bypass) after the plug-in's block:
// a zero 64-bit word, the data, its 64-bit size and the text "JUCEPrivateData".
juce::MemoryBlock withoutWrapperTrailer(const juce::MemoryBlock& block)
{
    static constexpr char marker[] = "JUCEPrivateData";
    const size_t markerSize = sizeof(marker) - 1;
    const auto* data = static_cast<const char*>(block.getData());
    auto size = block.getSize();
    if (size < markerSize + 16 || std::memcmp(data + size - markerSize, marker, markerSize) != 0)
        return block;

    juce::uint64 privateSize = 0;
    std::memcpy(&privateSize, data + size - markerSize - 8, 8);
    privateSize = juce::ByteOrder::swapIfBigEndian(privateSize);
    const auto trailer = privateSize + markerSize + 16;
    if (trailer > size)
        return block;
    return {data, static_cast<size_t>(size - trailer)};
}

// The wrapper's base64 of the largest block (with room for its own headers and data), and its
// XML around it.
constexpr size_t kLargestWrapperText = (PresetText::kLargestStateBlock + 4096) / 3 * 4 + 4096;
} // namespace

bool presetFileToStateBlock(const juce::File& file, juce::MemoryBlock& block, std::string& error)
{
    // Read as the plug-in reads a preset file: in any of its encodings, and only as text the
    // framework's parser is known to read safely.
    OutsideFile::Outcome outcome;
    const auto xml = PresetText::parse(file, outcome);
    if (outcome != OutsideFile::Outcome::read)
    {
        error = refusal(outcome, "preset", file, PresetText::kLargestFile);
        return false;
    }
    if (xml == nullptr)
    {
        error = "preset file is not an XML document: " + file.getFullPathName().toStdString();
        return false;
    }
    juce::AudioProcessor::copyXmlToBinary(*xml, block);
    return true;
}

juce::MemoryBlock wrapForHost(const juce::String& formatName, const juce::MemoryBlock& pluginState)
{
    // A CLAP host hands the plug-in its own bytes.
    if (formatName == "CLAP")
        return pluginState;

    if (formatName == "VST3")
    {
        // The wrapper passes a component state that is neither a VST2 bank nor a preset file
        // straight to the plug-in.
        juce::XmlElement state("VST3PluginState");
        state.createNewChildElement("IComponent")->addTextElement(pluginState.toBase64Encoding());
        juce::MemoryBlock result;
        juce::AudioProcessor::copyXmlToBinary(state, result);
        return result;
    }

    juce::MemoryOutputStream out;
    out.write("CcnK", 4);
    appendBigEndian(out, static_cast<juce::uint32>(kChunkBankHeader - 8 + pluginState.getSize()));
    out.write("FBCh", 4);
    appendBigEndian(out, 1); // bank format version: JUCE's loader refuses anything newer than 1
    appendBigEndian(out, 0); // plug-in id: the loader does not check it
    appendBigEndian(out, 0); // plug-in version
    appendBigEndian(out, 1); // programs
    out.writeRepeatedByte(0, 128);
    appendBigEndian(out, static_cast<juce::uint32>(pluginState.getSize()));
    out.write(pluginState.getData(), pluginState.getSize());
    return out.getMemoryBlock();
}

juce::MemoryBlock unwrapFromHost(const juce::String& formatName, const juce::MemoryBlock& hostState)
{
    if (formatName == "CLAP")
        return hostState;
    if (formatName != "VST3")
        return chunkFromBank(hostState, 0);

    // The wrapper's state is a framework XML block that holds the component state in base64, so
    // its text is a third larger than the plug-in's: bounded by the largest block the plug-in
    // writes, not by the plug-in's own text limit, and read as the plug-in reads its text.
    const auto xml =
        PresetText::parseStateBlock(hostState.getData(), static_cast<int>(hostState.getSize()), kLargestWrapperText);
    if (xml == nullptr)
        return {};
    juce::MemoryBlock component;
    if (auto* element = xml->getChildByName("IComponent"))
        component.fromBase64Encoding(element->getAllSubText());

    // With VST2-compatible ids the wrapper puts a "VstW" header and a chunk bank around
    // the plug-in's block.
    if (hasMagic(component, 0, "VstW") && component.getSize() >= 8)
        return withoutWrapperTrailer(chunkFromBank(component, readBigEndian(component, 4) + 8));
    return withoutWrapperTrailer(component);
}

} // namespace render
