// A list of MIDI keys, each at most once: the keys held for the arpeggiator or the sequencer
// (most recent first), or the keys the sustain pedal holds (in release order). Fixed capacity, so the audio thread
// never allocates while keys come and go.
#pragma once

#include <array>

class HeldNoteList
{
public:
    // One entry per MIDI key.
    static constexpr int capacity = 128;

    bool contains(int note) const { return indexOf(note) >= 0; }

    // Inserts the key at the front unless it is already held (or the list is full).
    // Returns whether the key was inserted.
    bool addToFront(int note)
    {
        if (contains(note) || count >= capacity)
            return false;
        for (int i = count; i > 0; --i)
            notes[static_cast<size_t>(i)] = notes[static_cast<size_t>(i - 1)];
        notes[0] = note;
        ++count;
        return true;
    }

    // Appends the key unless it is already held (or the list is full). Returns whether the
    // key is held afterwards.
    bool addToBack(int note)
    {
        if (contains(note))
            return true;
        if (count >= capacity)
            return false;
        notes[static_cast<size_t>(count++)] = note;
        return true;
    }

    // Removes the key if held, keeping the order of the rest. Returns whether it was held.
    bool remove(int note)
    {
        const int index = indexOf(note);
        if (index < 0)
            return false;
        for (int i = index; i + 1 < count; ++i)
            notes[static_cast<size_t>(i)] = notes[static_cast<size_t>(i + 1)];
        --count;
        return true;
    }

    void clear() { count = 0; }
    int size() const { return count; }
    bool isEmpty() const { return count == 0; }
    int operator[](int index) const { return notes[static_cast<size_t>(index)]; }
    const int* begin() const { return notes.data(); }
    const int* end() const { return notes.data() + count; }

private:
    int indexOf(int note) const
    {
        for (int i = 0; i < count; ++i)
            if (notes[static_cast<size_t>(i)] == note)
                return i;
        return -1;
    }

    std::array<int, capacity> notes{};
    int count = 0;
};
