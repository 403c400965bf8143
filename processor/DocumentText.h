// A document in the text form our files hold (the framework's default: the XML declaration,
// elements indented by two spaces, attributes wrapped after 60 columns under the first one, CR LF
// line ends), within a limit on its size: the limit of the reader that will take the file back.
//
// The text can be far longer than the document that was read: every quote, line end, "<", "&"
// and letter beyond ASCII is written as a reference of up to ten bytes, and each wrapped
// attribute line starts with as many blanks as the element's tag name is long, so a document of
// long tag names within a preset file's limit would be written as gigabytes. The text is made in a
// stream that stops keeping bytes at the limit and counts runs of blanks without making them:
// what it costs stays within what the document holds.
#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <string>

namespace DocumentText
{
// The document's text in the file form, or none when it would be longer than largest bytes.
std::optional<std::string> fileText(const juce::XmlElement& document, size_t largest);
} // namespace DocumentText
