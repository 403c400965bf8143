// A scan of our own over an XML text before the framework's parser sees it. That parser recurses
// once per nested element on the calling thread's stack (a host's worker thread may have far less
// than 8 MB; a 210 KB document of nested elements overflows even that), expands entities of a
// document type declaration without bound (and reads a file the declaration names, when parsing a
// file), and turns an unknown entity whose name holds "<" into elements. Our documents are a few
// levels deep and carry no declaration, so a text is refused unless it keeps to the plain XML the
// framework writes, read the way the framework's parser reads it.
#pragma once

#include <string_view>

namespace XmlStructure
{
// Far deeper than any document of ours (a preset is three levels, the factory bank four).
constexpr int kDeepestNesting = 64;

// Whether the text, read as the framework's parser reads it, keeps to: a root element, before it
// only ASCII white space, comments and processing instructions (the XML declaration), no document
// type declaration, entity references only the five predefined ones and character references,
// every tag complete (names of ASCII letters, digits, "_", "-", ":" and ".", starting with a
// letter, "_" or ":"; attribute values quoted), and elements nested at most deepestNesting deep.
// What follows the root element's end is not read, as the parser does not read it. A text that
// ends inside the root element is refused.
bool isSafeToParse(std::string_view text, int deepestNesting = kDeepestNesting);
} // namespace XmlStructure
