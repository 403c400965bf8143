/*
 * Runs two ladder filters per voice lane, several lanes at once in SIMD vectors, at four times the
 * sample rate. process picks the AVX2 or SSE2 path and walks the active lanes in vector-width
 * groups. Each group upsamples its input through half-band filters, steps four ladders (each
 * filter, left and right) four times, and downsamples into filtered. In parallel routing both
 * filters take their own input and are mixed by balance. In serial routing, filter 2 takes filter
 * 1's oversampled output from the previous sample.
 */
#include "engine/filters/FilterLanes.h"

#include "engine/filters/LadderMath.h"

#include <algorithm>

namespace
{
using dsp::load;
using dsp::MaskOf;
using dsp::store;
using dsp::storeMasked;

template <typename V> using Quad = std::array<V, 4>; // the four oversampled steps of a sample

template <typename V> BRENOR_INLINE Quad<V> loadQuad(const float (&q)[4][FilterLanes::numLanes], int lane0)
{
    return {load<V>(q[0] + lane0), load<V>(q[1] + lane0), load<V>(q[2] + lane0), load<V>(q[3] + lane0)};
}

template <typename V>
BRENOR_INLINE void storeQuad(float (&q)[4][FilterLanes::numLanes], int lane0, const Quad<V>& v, MaskOf<V> m)
{
    // Only masked lanes are written, so other voices in the group keep their state.
    for (size_t i = 0; i < 4; ++i)
        storeMasked<V>(q[i] + lane0, v[i], m);
}

// One output sample of the voices in the lanes from lane0 on (only the masked lanes change).
template <typename V>
BRENOR_INLINE void processGroup(FilterLanes& f, int lane0, MaskOf<V> m, bool parallel, float gain1, float gain2)
{
    const V jitter = load<V>(f.jitter + lane0);
    ladder::Coefficients<V> c[2];
    ladder::Weights<V> w[2];
    for (size_t i = 0; i < 2; ++i)
    {
        // Coefficients are recomputed on every sample from the lane's cutoff, its jitter and the
        // rate.
        const V fn = ladder::normalisedCutoff<V>(load<V>(f.cutoffX[i] + lane0), jitter, f.inverseSampleRate);
        const V g = ladder::cutoffCoefficient<V>(fn);
        storeMasked<V>(f.g[i] + lane0, g, m);
        c[i] = ladder::coefficients<V>(g, ladder::resonanceFeedback<V>(fn, load<V>(f.resonance[i] + lane0)));
        const auto& t = f.weights[i];
        // Five tap weights that setModes copied for this filter's mode.
        w[i] = {load<V>(t[0] + lane0), load<V>(t[1] + lane0), load<V>(t[2] + lane0), load<V>(t[3] + lane0),
                load<V>(t[4] + lane0)};
    }

    // Ladder inputs at 4x: filter 1 left and right, then filter 2 left and right (in serial
    // routing filter 1's outputs of the previous sample).
    Quad<V> in[4];
    halfband::upsample<V>(f.halfbandA.channel[0], lane0, m, load<V>(f.input[0][0] + lane0), in[0]);
    halfband::upsample<V>(f.halfbandA.channel[1], lane0, m, load<V>(f.input[0][1] + lane0), in[1]);
    if (parallel)
    {
        halfband::upsample<V>(f.halfbandB.channel[0], lane0, m, load<V>(f.input[1][0] + lane0), in[2]);
        halfband::upsample<V>(f.halfbandB.channel[1], lane0, m, load<V>(f.input[1][1] + lane0), in[3]);
    }
    else
    {
        // Serial input is already at 4x, so it skips upsampling.
        in[2] = loadQuad<V>(f.serialInput[0], lane0);
        in[3] = loadQuad<V>(f.serialInput[1], lane0);
    }

    // The four ladders are independent chains: interleaved, each hides the others' latency.
    ladder::State<V> s[4];
    for (size_t ch = 0; ch < 4; ++ch)
    {
        const auto& l = f.ladders[ch];
        s[ch] = {load<V>(l.s1 + lane0), load<V>(l.s2 + lane0), load<V>(l.s3 + lane0), load<V>(l.s4 + lane0),
                 load<V>(l.previousInput + lane0)};
    }
    Quad<V> y[4];
    // ch / 2 picks the filter: channels 0 and 1 use filter 1, and channels 2 and 3 use filter 2.
    for (size_t i = 0; i < 4; ++i)
        for (size_t ch = 0; ch < 4; ++ch)
            y[ch][i] = ladder::step<V>(s[ch], in[ch][i], c[ch / 2], w[ch / 2]);
    for (size_t ch = 0; ch < 4; ++ch)
    {
        auto& l = f.ladders[ch];
        storeMasked<V>(l.s1 + lane0, s[ch].s1, m);
        storeMasked<V>(l.s2 + lane0, s[ch].s2, m);
        storeMasked<V>(l.s3 + lane0, s[ch].s3, m);
        storeMasked<V>(l.s4 + lane0, s[ch].s4, m);
        storeMasked<V>(l.previousInput + lane0, s[ch].previousInput, m);
        // Keeps the last of the four oversampled steps.
        storeMasked<V>(l.output + lane0, y[ch][3], m);
    }

    V left, right;
    if (parallel)
    {
        Quad<V> mixLeft, mixRight;
        for (size_t i = 0; i < 4; ++i)
        {
            // Balance gains are applied at 4x, before the shared downsampler.
            mixLeft[i] = gain1 * y[0][i] + gain2 * y[2][i];
            mixRight[i] = gain1 * y[1][i] + gain2 * y[3][i];
        }
        left = halfband::downsample<V>(f.halfbandC.channel[0], lane0, m, mixLeft);
        right = halfband::downsample<V>(f.halfbandC.channel[1], lane0, m, mixRight);
    }
    else
    {
        // Filter 2 takes filter 1's output one sample later.
        left = halfband::downsample<V>(f.halfbandA.channel[0], lane0, m, y[2]);
        right = halfband::downsample<V>(f.halfbandA.channel[1], lane0, m, y[3]);
        // Stored as filter 2's input for the next sample.
        storeQuad<V>(f.serialInput[0], lane0, y[0], m);
        storeQuad<V>(f.serialInput[1], lane0, y[1], m);
    }
    storeMasked<V>(f.filtered[0] + lane0, left, m);
    storeMasked<V>(f.filtered[1] + lane0, right, m);
}

template <typename V>
BRENOR_INLINE void processLanes(FilterLanes& f, uint32_t laneBits, bool parallel, float gain1, float gain2)
{
    constexpr int width = dsp::widthOf<V>;
    for (int lane0 = 0; lane0 < FilterLanes::numLanes; lane0 += width)
    {
        // With width 4 and laneBits 0x30, lane0 0 gives bits 0 and is skipped, while lane0 4 gives
        // bits 3, so only lanes 4 and 5 run.
        const uint32_t bits = (laneBits >> lane0) & ((1u << width) - 1u);
        if (bits != 0)
            processGroup<V>(f, lane0, dsp::laneMask<V>(bits), parallel, gain1, gain2);
    }
}

void processSse2(FilterLanes& f, uint32_t laneBits, bool parallel, float gain1, float gain2)
{
    processLanes<dsp::Vec4>(f, laneBits, parallel, gain1, gain2);
}

BRENOR_AVX2 void processAvx2(FilterLanes& f, uint32_t laneBits, bool parallel, float gain1, float gain2)
{
    processLanes<dsp::WideVec>(f, laneBits, parallel, gain1, gain2);
}
} // namespace

FilterLanes::FilterLanes()
{
    // Built here, not on the audio thread.
    halfband::design();
    dsp::simdLevel();
    for (int lane = 0; lane < numLanes; ++lane)
    {
        // -1 matches no mode, so setModes writes mode 0's weights into every lane.
        modes[0][lane] = modes[1][lane] = -1;
        setModes(lane, 0, 0);
    }
}

void FilterLanes::setSampleRate(float sampleRate)
{
    // Zero, negative and not-a-number rates all fail the comparison and fall back to 44100.
    inverseSampleRate = 1.0f / (sampleRate > 0.0f ? sampleRate : 44100.0f);
}

void FilterLanes::setModes(int lane, int mode1, int mode2)
{
    const int requested[2] = {mode1, mode2};
    for (size_t f = 0; f < 2; ++f)
    {
        // Out-of-range modes are clamped, and an unchanged mode skips copying its weights.
        const int mode = std::clamp(requested[f], 0, numModes - 1);
        if (mode == modes[f][lane])
            continue;
        modes[f][lane] = mode;
        for (size_t tap = 0; tap < 5; ++tap)
            weights[f][tap][lane] = ladder::kModeWeights[mode][tap];
    }
}

void FilterLanes::prepare(int lane, const FilterSettings& s, float pitch, float envelope, float noise,
                          const Sources& sources)
{
    using dsp::splat;
    using dsp::Vec4;
    setModes(lane, s.mode1, s.mode2);
    const Controls<Vec4> c{splat(s.cutoff1),   splat(s.cutoff2),   splat(s.resonance1), splat(s.resonance2),
                           splat(s.envelope1), splat(s.envelope2), splat(s.link)};
    std::array<std::array<Vec4, 2>, numFilterSources> lanesOfSources;
    for (size_t source = 0; source < numFilterSources; ++source)
        lanesOfSources[source] = {splat(sources[source][0]), splat(sources[source][1])};
    // Rounds down to the lane's group of four: lane 6 gives lane0 4 and mask bit 2, so only that
    // lane changes.
    const int lane0 = lane & ~3;
    prepareLanes<Vec4>(lane0, dsp::laneMask<Vec4>(1u << (lane - lane0)), s, c, splat(pitch), splat(envelope),
                       splat(noise), lanesOfSources);
}

void FilterLanes::process(uint32_t laneBits, bool parallel, float balance)
{
    // Balance 0 gives gains 1 and 0, 0.5 gives 1 and 1, 1 gives 0 and 1, and 0.25 gives 1 and 0.5.
    const float gain1 = std::min(1.0f, 2.0f * (1.0f - balance));
    const float gain2 = std::min(1.0f, 2.0f * balance);
    // The eight-wide path runs only when AVX2 is reported; otherwise the four-wide path runs.
    if (dsp::simdLevel() == dsp::SimdLevel::avx2)
        processAvx2(*this, laneBits, parallel, gain1, gain2);
    else
        processSse2(*this, laneBits, parallel, gain1, gain2);
}

FilterStageOutput FilterLanes::output(int lane) const
{
    return {filtered[0][lane], filtered[1][lane], bypass[0][lane], bypass[1][lane]};
}

void FilterLanes::clear(int lane)
{
    // Every ladder's state for this lane is zeroed, along with the serial input and all three
    // half-band sets, so the lane starts from silence.
    for (auto& l : ladders)
        for (auto* state : {&l.s1, &l.s2, &l.s3, &l.s4, &l.previousInput, &l.output})
            (*state)[lane] = 0.0f;
    clearSerialInput(lane);
    halfbandA.clear(lane);
    halfbandB.clear(lane);
    halfbandC.clear(lane);
}

void FilterLanes::clearSerialInput(int lane)
{
    for (auto& side : serialInput)
        for (auto& step : side)
            step[lane] = 0.0f;
}
