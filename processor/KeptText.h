// The free texts that a preset or a project carries on from one document to the next: the preset's
// name, its details and the tuning's name. The writer spells out what XML needs spelt out, up to
// ten bytes for one character ("&quot;" for a quote, "&#1114111;" for the last code point), so a
// text read whole from a document at its size limit could be written back far past it, and the
// saved project or preset would never load again. Each text is kept to a bound instead: with every
// text at its bound and made of the costliest characters, our largest document stays under a
// quarter of the preset file's limit.
#pragma once

#include <juce_core/juce_core.h>

namespace KeptText
{
// Characters (code points) of a preset's name, author, sound bank, tags or tuning name: far more
// than any of them needs; a file name has at most 255 bytes.
constexpr int kLongest = 4096;
// Characters of a preset's description: pages of text.
constexpr int kLongestDescription = 65536;

// The text's first longest characters, and in cut whether there were more; the text itself when
// it is no longer. Counts no further than the bound, so a text of megabytes costs what its kept
// part does.
inline juce::String firstCharacters(const juce::String& text, int longest, bool& cut)
{
    auto end = text.getCharPointer();
    for (int i = 0; i < longest && !end.isEmpty(); ++i)
        ++end;
    cut = !end.isEmpty();
    return cut ? juce::String(text.getCharPointer(), end) : text;
}

inline juce::String shortened(const juce::String& text, int longest)
{
    bool cut = false;
    return firstCharacters(text, longest, cut);
}
} // namespace KeptText
