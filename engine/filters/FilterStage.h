// The filter section of a voice: cutoff and resonance from the modulated controls, drive,
// routing of the four sources into filter 1 and filter 2 (serial or parallel, or past both),
// 4x oversampling around the two ladder filters and the parallel balance.
#pragma once

#include "engine/filters/HalfbandFilter.h"
#include "engine/filters/VoiceFilter.h"

#include <array>

// The four voice sources in the order of the filter source switches ("filterNOsc1",
// "filterNOsc2", "filterNOsc3" = sub oscillator, "filterNNoise").
enum FilterSource
{
    osc1Source,
    osc2Source,
    subSource,
    noiseSource,
    numFilterSources
};

// Everything the stage reads for one sample besides the sources.
struct FilterSettings
{
    int mode1 = 0, mode2 = 0;
    float cutoff1 = 1.0f, cutoff2 = 1.0f;       // "Filter1Cutoff" / "Filter2Cutoff" target values
    float resonance1 = 0.0f, resonance2 = 0.0f; // 0..1, more is clamped
    float envelope1 = 0.0f, envelope2 = 0.0f;   // -1..1, times the filter envelope
    float link = 0.0f;                          // added to both cutoffs
    float keyFollow1 = 0.0f, keyFollow2 = 0.0f; // -1..1
    bool parallel = false;
    std::array<std::array<bool, numFilterSources>, 2> switches{}; // [filter][source]
    float balance = 0.5f;
    float drive = 1.0f;
};

struct FilterStageOutput
{
    float filteredLeft = 0.0f, filteredRight = 0.0f;
    float bypassLeft = 0.0f, bypassRight = 0.0f;
};

class FilterStage
{
public:
    using Sources = std::array<std::array<float, 2>, numFilterSources>; // [source][left, right]

    void setSampleRate(float sampleRate);

    // One output sample. pitch is the voice's pitch sum in semitones, envelope the filter
    // envelope's output, noise the shared noise value of this sample (a slight cutoff jitter).
    FilterStageOutput process(const FilterSettings& settings, float pitch, float envelope, float noise,
                              const Sources& sources);

    // Zeroes every filter and oversampler state (the filter trigger at a note start).
    void clear();

    // g = tan(pi * cutoff / (4 * sampleRate)) for fn = 2 * cutoff / sampleRate, 0..2, by
    // two short polynomials.
    static float cutoffCoefficient(float fn);

    // Resonance feedback for fn and the resonance control: up to 5.5, less at high cutoffs.
    static float resonanceFeedback(float fn, float resonance);

    std::array<float, 2> filterCoefficients{};
    std::array<std::array<float, 4>, 2> serialInput{}; // filter 1's last four outputs, [left, right]
    VoiceFilter filter;
    HalfbandFilter halfbandA, halfbandB, halfbandC;

private:
    float normalisedCutoff(float x, float jitter) const;

    float inverseSampleRate = 1.0f / 44100.0f;
};
