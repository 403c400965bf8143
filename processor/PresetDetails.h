// A preset's details: the "author", "soundbank", "tags" and "description" attributes on the
// root of its document, which the preset browser shows and edits. They say nothing about the
// sound. The processor keeps those of the preset it loaded, so that a save under a new name and
// the host state carry them on, while a save over a file keeps the file's own.
#pragma once

#include "processor/KeptText.h"
#include "processor/ParameterIds.h"

#include <juce_core/juce_core.h>

namespace PresetDetails
{
inline constexpr const char* names[] = {ParameterIds::author, ParameterIds::soundbank, ParameterIds::tags,
                                        ParameterIds::description};

// How many characters of the detail are kept (KeptText).
inline int longest(const char* name)
{
    return juce::String(name) == ParameterIds::description ? KeptText::kLongestDescription : KeptText::kLongest;
}

// The details the element carries, in the order of names, each kept to its bound; those it lacks
// are left out.
inline juce::StringPairArray read(const juce::XmlElement& root)
{
    juce::StringPairArray details(false);
    for (const auto* name : names)
        if (root.hasAttribute(name))
            details.set(name, KeptText::shortened(root.getStringAttribute(name), longest(name)));
    return details;
}

// Sets each detail there is on the element.
inline void write(juce::XmlElement& root, const juce::StringPairArray& details)
{
    for (const auto* name : names)
        if (details.containsKey(name))
            root.setAttribute(name, details[name]);
}
} // namespace PresetDetails
