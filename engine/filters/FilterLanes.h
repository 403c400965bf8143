// The filter sections of all voices, one voice per lane, so that one pass runs the filters
// of four voices (SSE2) or eight (AVX2) with the same instructions: cutoff and resonance
// from the modulated controls, drive, routing of the four sources into filter 1 and filter 2
// (serial or parallel, or past both), 4x oversampling around the two ladder filters of each
// voice and the parallel balance.
//
// Each voice fills its lane (prepare), then one process call runs every voice rendered in
// this sample; lanes of other voices keep their state untouched.
#pragma once

#include "engine/VoiceCount.h"
#include "engine/filters/HalfbandFilter.h"

#include <array>
#include <cstdint>

// The four voice sources in the order of the filter source switches ("filterNOsc1",
// "filterNOsc2", "filterNOsc3" = sub oscillator, "filterNNoise").
enum FilterSource
{
    osc1Source,
    osc2Source,
    subSource,
    noiseFilterSource, // not noiseSource: the modulation matrix has a source of that name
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

class FilterLanes
{
public:
    static constexpr int numLanes = kNumVoiceLanes;
    static constexpr int numModes = 9;
    using Sources = std::array<std::array<float, 2>, numFilterSources>; // [source][left, right]

    FilterLanes();

    void setSampleRate(float sampleRate);

    // One voice's part of a sample: its modes, its cutoff and resonance controls (pitch is
    // the voice's pitch sum in semitones, envelope the filter envelope's output, noise the
    // shared noise value of this sample, a slight cutoff jitter) and its sources, routed and
    // driven into the filter inputs and the bypass. settings.parallel must be the routing
    // that the next process call uses.
    void prepare(int lane, const FilterSettings& settings, float pitch, float envelope, float noise,
                 const Sources& sources);

    // The per-lane controls of prepareLanes.
    template <typename V> struct Controls
    {
        V cutoff1, cutoff2, resonance1, resonance2, envelope1, envelope2, link;
    };

    // The same as prepare for the voices in the lanes from lane0 on (as masked), with the
    // modes already set: the controls per lane, the key follows, switches, routing and drive
    // of settings for all of them. sources[source][side].
    template <typename V>
    BRENOR_INLINE void prepareLanes(int lane0, dsp::MaskOf<V> m, const FilterSettings& settings, const Controls<V>& c,
                                    V pitch, V envelope, V noise,
                                    const std::array<std::array<V, 2>, numFilterSources>& sources);

    // Rewrites a lane's tap weights when a filter's mode changed (modes outside 0..8 are
    // clamped).
    void setModes(int lane, int mode1, int mode2);

    // One output sample of every voice whose bit (1 << lane) is set: cutoff coefficients, 4x
    // up, four ladder steps, the balance (parallel), 4x down.
    void process(uint32_t laneBits, bool parallel, float balance);

    // The lane's result of the last process call, and the bypass of its last prepare.
    FilterStageOutput output(int lane) const;

    // The warped cutoff coefficients g of filter 1 and filter 2 computed last.
    std::array<float, 2> filterCoefficients(int lane) const { return {g[0][lane], g[1][lane]}; }

    // Zeroes the lane's filter, serial-input and oversampler states (the filter trigger).
    void clear(int lane);
    // Zeroes filter 1's outputs held for filter 2 (serial routing) at a note's onset.
    void clearSerialInput(int lane);

    // ---- per-lane state, laid out for the kernels ----
    using Lane = float[numLanes];
    // The four ladders: filter 1 left, filter 1 right, filter 2 left, filter 2 right.
    struct Ladder
    {
        alignas(64) Lane s1, s2, s3, s4, previousInput, output;
    };
    std::array<Ladder, 4> ladders{};
    alignas(64) float weights[2][5][numLanes]{}; // [filter][tap]: w0..w4, stored positive
    alignas(64) int32_t modes[2][numLanes]{};
    alignas(64) float cutoffX[2][numLanes]{}; // [filter] the cutoff in semitones, before the jitter
    alignas(64) float jitter[numLanes]{};
    alignas(64) float resonance[2][numLanes]{};
    alignas(64) float g[2][numLanes]{};              // [filter]
    alignas(64) float input[2][2][numLanes]{};       // [filter][side]
    alignas(64) float bypass[2][numLanes]{};         // [side]
    alignas(64) float filtered[2][numLanes]{};       // [side]
    alignas(64) float serialInput[2][4][numLanes]{}; // [side][oversampled step]: filter 1's last outputs
    halfband::Lanes halfbandA{}, halfbandB{}, halfbandC{};
    float inverseSampleRate = 1.0f / 44100.0f;
};

template <typename V>
BRENOR_INLINE void FilterLanes::prepareLanes(int lane0, dsp::MaskOf<V> m, const FilterSettings& s, const Controls<V>& c,
                                             V pitch, V envelope, V noise,
                                             const std::array<std::array<V, 2>, numFilterSources>& sources)
{
    dsp::storeMasked<V>(jitter + lane0, 1.0f + 0.002f * noise, m);
    const V keyTrack = (pitch - 36.0f) * 0.00625f * 160.0f;
    dsp::storeMasked<V>(cutoffX[0] + lane0,
                        180.0f * (c.envelope1 * envelope + c.cutoff1 + c.link) + s.keyFollow1 * keyTrack, m);
    dsp::storeMasked<V>(cutoffX[1] + lane0,
                        180.0f * (c.envelope2 * envelope + c.cutoff2 + c.link) + s.keyFollow2 * keyTrack, m);
    dsp::storeMasked<V>(resonance[0] + lane0, c.resonance1, m);
    dsp::storeMasked<V>(resonance[1] + lane0, c.resonance2, m);

    // Each source into the filters its switches name, or past both; summed in source order.
    std::array<std::array<V, 2>, 2> in{}; // [filter][side]
    std::array<V, 2> by{};
    for (size_t source = 0; source < numFilterSources; ++source)
    {
        const bool toFirst = s.switches[0][source];
        const bool toSecond = s.parallel && s.switches[1][source];
        for (size_t side = 0; side < 2; ++side)
        {
            const V x = sources[source][side] * s.drive;
            if (toFirst)
                in[0][side] += x;
            if (toSecond)
                in[1][side] += x;
            if (!toFirst && !toSecond)
                by[side] += x;
        }
    }
    for (size_t f = 0; f < 2; ++f)
        for (size_t side = 0; side < 2; ++side)
            dsp::storeMasked<V>(input[f][side] + lane0, in[f][side], m);
    for (size_t side = 0; side < 2; ++side)
        dsp::storeMasked<V>(bypass[side] + lane0, by[side], m);
}
