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

    // The voices turn entries into frequencies, so they are kept within an octave below MIDI
    // note 0 and a little above note 127.
    static constexpr float lowestPitch = -12.0f;
    static constexpr float highestPitch = 140.0f;

    // Sets an entry, limited to lowestPitch..highestPitch; NaN is ignored.
    void set(int note, float semitones)
    {
        if (juce::isPositiveAndBelow(note, size) && !std::isnan(semitones))
            entries[static_cast<size_t>(note)] = juce::jlimit(lowestPitch, highestPitch, semitones);
    }

    void resetToIdentity()
    {
        for (int note = 0; note < size; ++note)
            entries[static_cast<size_t>(note)] = static_cast<float>(note);
    }

private:
    std::array<dsp::Relaxed<float>, size> entries;
};
