// The voice's ADSR envelope: exponential-like segments whose curvature is blended between
// a fast-start and a slow-start curve by a shape value per segment.
#pragma once

#include <cstdint>

class Adsr
{
public:
    enum Stage : int32_t
    {
        attack = 0,
        decay = 1,
        sustain = 2,
        release = 3,
        idle = 4
    };

    // Advances one sample and returns the level. Rates are per-sample steps (0 means only the
    // minimum rate acts), the sustain level and shapes are 0..1.
    float process(float attackRate, float decayRate, float sustainLevel, float releaseRate, float attackShape,
                  float decayShape, float releaseShape);

    void setSampleRate(float sampleRate) { minimumRate = 1.0f / (6.0f * sampleRate); }

    int32_t stage = idle; // any value above release behaves as idle
    float value = 0.0f;
    // Guarantees progress when a rate is 0: a full attack or release then lasts about 8.6 s.
    float minimumRate = 1.0f / (6.0f * 44100.0f);
};
