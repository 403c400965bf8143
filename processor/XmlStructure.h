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

// Far more nodes (elements, text and CDATA sections) than a document of ours can have: a host
// state with every section at its capacity (256 MIDI-map entries, 806 matrix connections, 152
// envelope points, 16 envelope and 16 sequencer steps, 128 tuning entries) has 1,381 elements and
// no text. The parser makes an object of every node, and a few bytes make one ("<a/>", "x<a/>",
// an empty CDATA section): a 64 MiB text of them took gigabytes and half a minute to read, where
// one of a single text node takes a few hundred megabytes and seconds.
constexpr int kMostNodes = 16384;

// Far more attributes in all than a document of ours can have: the same host state has 6,175
// (most of them five on each matrix connection and eight on each envelope point). Each is an
// object too, four bytes make one, and kMostNodes elements of kMostAttributes each would be 16
// million of them.
constexpr int kMostAttributesInDocument = 65536;

// Far more bytes of names, each name counted every time it stands, than a document of ours can
// have: the same host state has 70,047. The parser looks every name up in the name pool,
// comparing it with a dozen of the names there, so names that share all but their ends cost a
// dozen times their length: a 64 MiB text of such names took three times as long to read as one
// of text. The pool also holds on to the names after the document is gone.
constexpr int kMostNameBytes = 1 << 20;

struct Limits
{
    int deepestNesting = kDeepestNesting;
    int mostNodes = kMostNodes;
    int mostAttributes = kMostAttributesInDocument; // in the whole document
    int mostNameBytes = kMostNameBytes;
};

// The factory bank is one document of every factory preset (70 now: 11,872 elements, 30,321
// attributes, 319,014 bytes of names), our own and embedded in the program. Its limits leave room
// for more than ten times as many presets instead of raising those for documents from outside.
constexpr Limits kFactoryBank{kDeepestNesting, 1 << 17, 1 << 19, 1 << 22};

// Whether the text, read as the framework's parser reads it, keeps to: a root element, before it
// only ASCII white space, comments and processing instructions (the XML declaration), no document
// type declaration, entity references only the five predefined ones and character references,
// every tag complete (names of ASCII letters, digits, "_", "-", ":" and ".", starting with a
// letter, "_" or ":"; attribute values quoted), elements nested at most limits.deepestNesting
// deep, at most kMostAttributes attributes on an element and kMostNames distinct names, and in
// all at most limits.mostNodes nodes, limits.mostAttributes attributes and limits.mostNameBytes
// bytes of names (a name counts every time it stands). Nodes are counted as the parser makes
// them, or more: every element, every CDATA section and every run of text between tags that holds
// anything but ASCII white space (the parser drops a run of white space, also of white space
// beyond ASCII, and makes one node of the runs on either side of a comment; here the first counts
// and a comment ends a run). What follows the root element's end is not read, as the parser does
// not read it. A text that ends inside the root element is refused.
bool isSafeToParse(std::string_view text, const Limits& limits = {});
} // namespace XmlStructure
