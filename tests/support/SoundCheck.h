// Plays a preset through a whole processor and measures what comes out, for the factory
// bank's test and the bank-levels tool: a note or chord held long enough for a slow attack
// to rise, then released into its tail, at the processor's own 120 BPM when no host clock runs.
#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace soundcheck
{
struct Take
{
    std::vector<int> notes;
    float velocity = 0.9f;
    double holdSeconds = 2.0;
    double tailSeconds = 1.0;
};

struct Levels
{
    bool loaded = false;
    bool finite = true;
    double peak = 0.0; // largest |sample| of both channels
    double rms = 0.0;  // over both channels and the whole take
};

// A fresh processor at 44100 Hz loads the preset file and plays the take.
Levels play(const juce::File& preset, const Take& take);

double toDb(double gain);
} // namespace soundcheck
