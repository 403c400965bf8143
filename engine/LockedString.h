// A text shared between non-audio threads (the editor's timers, the host's state calls,
// preset loading). Copies out under a lock; the audio thread never touches it. Every set
// counts as a change, so views can tell that it changed without comparing texts.
#pragma once

#include <atomic>
#include <cstdint>
#include <juce_core/juce_core.h>

class LockedString
{
public:
    LockedString() = default;
    explicit LockedString(const juce::String& initial) : text(initial) {}

    juce::String get() const
    {
        const juce::ScopedLock lock(mutex);
        return text;
    }

    void set(const juce::String& newText)
    {
        const juce::ScopedLock lock(mutex);
        text = newText;
        changes.fetch_add(1, std::memory_order_release);
    }

    // The number of sets so far (any thread).
    uint32_t version() const { return changes.load(std::memory_order_acquire); }

    LockedString& operator=(const juce::String& newText)
    {
        set(newText);
        return *this;
    }

    operator juce::String() const { return get(); }

private:
    juce::CriticalSection mutex;
    juce::String text;
    std::atomic<uint32_t> changes{0};
};
