// Reading a source of unknown length (a file, a host's stream) whole, but never more than a
// limit: the block grows by doubling, so a long source is not copied again at every piece, and
// at most one byte past the limit is ever asked for, so a source larger than the limit is told
// apart without reading the rest of it.
#pragma once

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cstdint>

namespace BoundedRead
{
enum class Outcome
{
    complete,
    tooLarge,
    failed // the source reported an error, or gave more than it was asked for
};

// Fills block from readSome(into, room), which gives the bytes it wrote (at most room), 0 at the
// end or below 0 on an error. The block starts at firstSize bytes; it holds the source when
// complete and is empty otherwise.
template <typename ReadSome>
Outcome read(juce::MemoryBlock& block, size_t firstSize, size_t largest, ReadSome&& readSome)
{
    const size_t limit = largest + 1;
    block.setSize(std::clamp<size_t>(firstSize, 1, limit));
    size_t filled = 0;
    for (;;)
    {
        if (filled == block.getSize())
        {
            if (filled >= limit)
                break;
            block.setSize(std::min(limit, filled * 2));
        }
        const auto room = block.getSize() - filled;
        const auto got = readSome(static_cast<char*>(block.getData()) + filled, room);
        if (got == 0)
            break;
        if (got < 0 || static_cast<uint64_t>(got) > room)
        {
            block.reset();
            return Outcome::failed;
        }
        filled += static_cast<size_t>(got);
    }
    if (filled > largest)
    {
        block.reset();
        return Outcome::tooLarge;
    }
    block.setSize(filled);
    return Outcome::complete;
}
} // namespace BoundedRead
