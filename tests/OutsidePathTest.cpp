// Which paths from outside (the environment, the password database, the settings, a host's
// state) name a place: those that begin with "/" and have no "." or ".." segment. The framework's
// own home folder follows the same rule, since it expands "~" from it.
#include "engine/OutsideText.h"
#include "support/ScopedVariable.h"

#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

namespace
{
struct PathCase
{
    const char* what;
    const char* path;
    bool usable;
};

const PathCase kPathCases[] = {
    {"the root", "/", true},
    {"a plain path", "/home/ada", true},
    {"a trailing separator", "/home/ada/", true},
    // Empty segments climb nowhere: the system reads "//" as "/".
    {"doubled separators", "//home//ada//", true},
    {"names made of or ending in dots", "/home/.../.ada/ada./..x", true},
    {"a tilde inside", "/home/~/ada~", true},
    {"empty", "", false},
    {"relative", "home/ada", false},
    {"dot first", "./home", false},
    {"a tilde", "~", false},
    {"below a tilde", "~/x", false},
    {"another user's tilde", "~ada", false},
    {"the parent of the root", "/..", false},
    {"above the root, then a folder", "/../x", false},
    {"above the root, then a tilde", "/../~", false},
    {"above the root, then below a tilde", "/../~/x", false},
    {"above the root, then another user's tilde", "/../~root", false},
    {"climbing back into a folder", "/home/../home/ada", false},
    {"climbing at the end", "/home/ada/..", false},
    {"a dot segment", "/home/./ada", false},
    {"a dot at the end", "/home/ada/.", false},
    {"a dot segment after a doubled separator", "/home//./ada", false},
};

TEST(OutsidePath, NamesAPlaceOnlyFromTheRootWithoutDotSegments)
{
    for (const auto& c : kPathCases)
        EXPECT_EQ(outsidetext::isAbsolutePath(juce::String::fromUTF8(c.path)), c.usable) << c.what << ": " << c.path;
}

// The system takes no path longer than 4096 bytes, counted as UTF-8, so none names a place.
TEST(OutsidePath, NamesAPlaceOnlyWithinTheSystemsLengthLimit)
{
    const auto repeated = [](const juce::String& piece, int times) {
        return juce::String::repeatedString(piece, times);
    };
    const auto e = juce::String::fromUTF8("\xc3\xa9"); // two bytes, one character
    const struct
    {
        const char* what;
        juce::String path;
        bool usable;
    } cases[] = {
        {"4096 bytes", repeated("/a", 2048), true},
        {"4097 bytes", repeated("/a", 2048) + "/", false},
        {"4096 bytes of 2049 characters", "/" + repeated(e, 2047) + "a", true},
        {"4097 bytes of 2049 characters", "/" + repeated(e, 2048), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(outsidetext::isAbsolutePath(c.path), c.usable) << c.what;
}

// The framework takes HOME under the same rule and otherwise the password database's home: an
// unusable HOME never becomes a path that is expanded from HOME again (a stack overflow) or taken
// from the working folder.
TEST(OutsidePath, TheFrameworksHomeFollowsTheSameRule)
{
    const passwd* entry = getpwuid(getuid());
    const juce::String databaseHome =
        entry != nullptr && outsidetext::isAbsolutePath(entry->pw_dir) ? juce::String(entry->pw_dir) : juce::String();
    for (const auto& c : kPathCases)
    {
        SCOPED_TRACE(std::string(c.what) + ": " + c.path);
        const testsupport::ScopedVariable home("HOME", std::string(c.path));
        const auto expected = c.usable                 ? juce::File(c.path)
                              : databaseHome.isEmpty() ? juce::File()
                                                       : juce::File(databaseHome);
        EXPECT_EQ(juce::File::getSpecialLocation(juce::File::userHomeDirectory).getFullPathName(),
                  expected.getFullPathName());
    }
}
} // namespace
