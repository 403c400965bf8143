// Pitch in semitones for each MIDI note (identity: note n plays at n). Voices read entries
// at note start on the audio thread while the editor or a preset writes them, so each
// entry is atomic.
#pragma once

#include "engine/DspHelpers.h"

#include <array>
#include <juce_core/juce_core.h>

class TuningTable
{
public:
    static constexpr int size = 128;

    TuningTable() { resetToIdentity(); }

    float operator[](int note) const { return entries[static_cast<size_t>(note)]; }

    // Sets an entry; values that are not finite are ignored.
    void set(int note, float semitones)
    {
        if (juce::isPositiveAndBelow(note, size) && std::isfinite(semitones))
            entries[static_cast<size_t>(note)] = semitones;
    }

    void resetToIdentity()
    {
        for (int note = 0; note < size; ++note)
            entries[static_cast<size_t>(note)] = static_cast<float>(note);
    }

private:
    std::array<dsp::Relaxed<float>, size> entries;
};
