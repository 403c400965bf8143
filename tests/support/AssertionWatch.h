// Makes JUCE's assertions visible to a test. A Debug build reports a failed jassert on
// std::cerr ("JUCE Assertion failure in juce_Desktop.cpp:108") and goes on; while a watch
// lives, those lines are also collected (everything still reaches the real stream, and
// sanitizer reports, written straight to the file descriptor, are not touched).
#pragma once

#include <iostream>
#include <mutex>
#include <streambuf>
#include <string>
#include <vector>

namespace testsupport
{
class AssertionWatch : private std::streambuf
{
public:
    AssertionWatch() : original(std::cerr.rdbuf(this)) {}
    ~AssertionWatch() override { std::cerr.rdbuf(original); }

    // The assertion lines reported so far ("juce_Desktop.cpp:108").
    std::vector<std::string> failures() const
    {
        const std::lock_guard<std::mutex> lock(mutex);
        return found;
    }

    // One line per failure, for a test's message.
    std::string report() const
    {
        std::string text;
        for (const auto& failure : failures())
            text += failure + "\n";
        return text;
    }

private:
    int overflow(int c) override
    {
        if (c == traits_type::eof())
            return traits_type::not_eof(c);
        const std::lock_guard<std::mutex> lock(mutex);
        original->sputc(static_cast<char>(c));
        if (c == '\n')
        {
            static const std::string marker = "JUCE Assertion failure in ";
            if (const auto at = line.find(marker); at != std::string::npos)
                found.push_back(line.substr(at + marker.size()));
            line.clear();
        }
        else
        {
            line += static_cast<char>(c);
        }
        return c;
    }

    int sync() override { return original->pubsync(); }

    std::streambuf* original;
    mutable std::mutex mutex;
    std::string line;
    std::vector<std::string> found;
};
} // namespace testsupport
