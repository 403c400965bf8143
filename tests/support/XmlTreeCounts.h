// What a parsed XML tree holds in all, the quantities the scan before the parser bounds: nodes
// (elements and text), attributes, and the bytes of the names of elements and attributes, each
// counted every time it stands; and, when asked, the distinct names. For the tests and the XML
// bench.
#pragma once

#include <juce_core/juce_core.h>

#include <set>

namespace xmltree
{
struct Counts
{
    int nodes = 0;
    int attributes = 0;
    int nameBytes = 0;
};

inline void count(const juce::XmlElement& element, Counts& counts, std::set<juce::String>* names = nullptr)
{
    ++counts.nodes;
    if (element.isTextElement())
        return;
    counts.attributes += element.getNumAttributes();
    counts.nameBytes += static_cast<int>(element.getTagName().getNumBytesAsUTF8());
    if (names != nullptr)
        names->insert(element.getTagName());
    for (int i = 0; i < element.getNumAttributes(); ++i)
    {
        counts.nameBytes += static_cast<int>(element.getAttributeName(i).getNumBytesAsUTF8());
        if (names != nullptr)
            names->insert(element.getAttributeName(i));
    }
    for (const auto* child : element.getChildIterator())
        count(*child, counts, names);
}
} // namespace xmltree
