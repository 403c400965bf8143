// A scan of our own over an XML text before the framework's parser sees it. That parser recurses
// once per nested element on the calling thread's stack (a host's worker thread may have far less
// than 8 MB; a 210 KB document of nested elements overflows even that), expands entities of a
// document type declaration without bound (and reads a file the declaration names, when parsing a
// file), and turns an unknown entity whose name holds "<" into elements. Its time also grows
// with the square of two things a short text can hold many of: distinct names and attributes on
// one element (see the limits below). Our documents are a few levels deep, carry no declaration
// and are small in both, so a text is refused unless it keeps to the plain XML the framework
// writes, within those limits, read the way the framework's parser reads it.
#pragma once

#include <cstddef>
#include <string_view>

namespace XmlStructure
{
// Far deeper than any document of ours (a preset is three levels, the factory bank four).
constexpr int kDeepestNesting = 64;

// Far more attributes on one element than any of ours carries (the root of a host state, the
// widest, has under 200: the parameters, the details, the preset's path). The parser keeps them
// as a list that every lookup walks, and the processor looks up each parameter on the root.
constexpr int kMostAttributes = 1024;

// Far more distinct names, of elements and attributes together, than any document of ours holds
// (the factory bank has about 210). The parser enters each new name into the framework's
// process-wide name pool, a sorted array that makes room for a name by moving every one after
// it, so distinct names cost the square of their number.
constexpr int kMostNames = 2048;

// Whether the text, read as the framework's parser reads it, keeps to: a root element, before it
// only ASCII white space, comments and processing instructions (the XML declaration), no document
// type declaration, entity references only the five predefined ones and character references,
// every tag complete (names of ASCII letters, digits, "_", "-", ":" and ".", starting with a
// letter, "_" or ":"; attribute values quoted), elements nested at most deepestNesting deep, at
// most kMostAttributes attributes on an element (the same name repeated counts each time) and at
// most kMostNames distinct names. What follows the root element's end is not read, as the
// parser does not read it. A text that ends inside the root element is refused.
bool isSafeToParse(std::string_view text, int deepestNesting = kDeepestNesting);
} // namespace XmlStructure
