// Host-state blocks whose text has an exact size, at the edge of the largest text the plug-in
// reads: a document of ours padded with one comment just inside its root's closing tag, so a
// block that loads shows in the values the document sets, and the document has no more nodes
// than it had. Plain C++, for the CLAP, VST2 and render host tests.
#pragma once

#include "support/HostileFiles.h"

#include <cstddef>
#include <string>

namespace stateofsize
{
// The largest host-state text the plug-in reads, in every format: 64 MiB.
constexpr size_t kLargestText = size_t{64} << 20;

// The text of a state block as the plug-in writes it: after the 8-byte header, before the zero.
template <typename Bytes> std::string textOf(const Bytes& block)
{
    if (block.size() < 9)
        return {};
    return {block.begin() + 8, block.end() - 1};
}

// "VC2!", the text's 32-bit little-endian byte count, the text of exactly textSize bytes and,
// unless left out, a zero byte. The document must end with its root's closing tag and be at
// least 7 bytes (an empty comment) shorter than textSize; otherwise the block is empty.
inline std::string block(const std::string& document, size_t textSize, bool closingZero = true)
{
    const std::string open = "<!--", close = "-->";
    const auto rootEnd = document.rfind("</");
    if (rootEnd == std::string::npos || document.size() + open.size() + close.size() > textSize)
        return {};

    std::string text = document.substr(0, rootEnd) + open;
    text.append(textSize - document.size() - open.size() - close.size(), 'x');
    text += close;
    text.append(document, rootEnd);
    auto bytes = hostilefiles::stateBlock(text);
    if (!closingZero)
        bytes.pop_back();
    return bytes;
}

// The block of the document with its preset name lengthened to make the text exactly textSize
// bytes: still a document as the plug-in writes it, so the block it saves again is the same.
// Empty when the document has no "presetName" or is longer than textSize.
inline std::string blockWithLongName(const std::string& document, size_t textSize)
{
    const std::string name = "presetName=\"";
    const auto at = document.find(name);
    if (at == std::string::npos || document.size() > textSize)
        return {};
    auto text = document;
    text.insert(at + name.size(), textSize - document.size(), 'x');
    return hostilefiles::stateBlock(text);
}
} // namespace stateofsize
