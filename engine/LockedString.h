// A text shared between non-audio threads (the editor's timers, the host's state calls,
// preset loading). Copies out under a lock; the audio thread never touches it.
#pragma once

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
    }

    LockedString& operator=(const juce::String& newText)
    {
        set(newText);
        return *this;
    }

    operator juce::String() const { return get(); }

private:
    juce::CriticalSection mutex;
    juce::String text;
};
