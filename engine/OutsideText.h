// The one way bytes from outside the program become framework strings: host text, file and
// folder names, names a library gives, environment variables. The framework's UTF-8 String
// constructor sizes its buffer by the characters it decodes but copies the raw bytes, so a
// malformed sequence that decodes shorter (an overlong form, an overlong NUL) writes past the
// buffer. Such bytes are refused here, before they reach it; documents a user brings (preset and
// tuning files) are decoded by processor/TextDecoding.h instead and then come through here too.
#pragma once

#include "engine/Utf8Check.h"

#include <juce_core/juce_core.h>
#include <limits>
#include <optional>
#include <string_view>

namespace outsidetext
{
// The text, or nothing when the bytes are not well-formed UTF-8.
inline std::optional<juce::String> fromUtf8(std::string_view bytes)
{
    if (!utf8::isWellFormed(bytes.data(), bytes.size()) || bytes.size() > size_t(std::numeric_limits<int>::max()))
        return std::nullopt;
    return juce::String::fromUTF8(bytes.data(), static_cast<int>(bytes.size()));
}

// A zero-terminated text; a null pointer reads as empty.
inline std::optional<juce::String> fromUtf8(const char* zeroTerminated)
{
    return fromUtf8(std::string_view(zeroTerminated != nullptr ? zeroTerminated : ""));
}

// The system's limit on a path (Linux's PATH_MAX, which counts the closing zero byte): no longer
// path names a place.
constexpr size_t kLongestPath = 4096;

// Whether a path from outside (the environment, the password database, the settings, a host's
// state) names a place by itself: it begins with "/", no segment is "." or "..", and it is at
// most kLongestPath bytes long. The framework counts a path that begins with "~" as absolute too
// and expands it from HOME, which may begin with "~" itself (the expansion then recurses until
// the stack overflows) or name another user's home; and it drops ".." segments above the root, so
// "/../x" reads as "x" below the working folder and "/../~" as "~". Empty segments ("//", a
// trailing "/") climb nowhere and are allowed. The length is checked first: a host state's path
// of 64 MiB ("/a/a/a...") took 2 GB to split into its segments.
inline bool isAbsolutePath(const juce::String& path)
{
    if (!path.startsWithChar('/') || path.getNumBytesAsUTF8() > kLongestPath)
        return false;
    juce::StringArray segments;
    segments.addTokens(path, "/", {});
    return !segments.contains(".") && !segments.contains("..");
}
} // namespace outsidetext
