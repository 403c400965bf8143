/*
 * Renders unison oscillator banks for many voices at once. Every core field is stored as an array
 * indexed by lane, so SIMD kernels can process four or eight voices with the same instructions.
 * The setters maintain each lane's unison layout and gains. render groups the requested lanes by
 * waveform, rotates each lane's ring and delay slots into step with the shared position, and
 * dispatches to the SSE2 or AVX2 instantiation of BankKernel. Inside the kernel, a lane whose
 * sample holds a wrap, edge, peak or sync is copied into the single scratch OscillatorCore,
 * rendered there and written back, while the other lanes advance with vector code that repeats
 * OscillatorCore's per-sample steps.
 */
#include "engine/oscillators/OscillatorBank.h"

#include "engine/LaneMath.h"

#include <algorithm>

// Building scratch from the tables means every copy that core() makes from it already carries the
// table pointers.
BankLanes::BankLanes(const BlepTables& t) : tables(&t), scratch(t)
{
    for (int lane = 0; lane < numLanes; ++lane)
    {
        // Stereo and mix start at -1, so a first setStereoAndMix with any other values gets past
        // its early return.
        phase[lane] = stereo[lane] = mix[lane] = -1.0f;
        for (auto& c : cores)
        {
            c.width[lane] = 0.5f;
            c.level[lane] = 1.0f;
            c.direction[lane] = 1.0f;
        }
        // With startPhase zero-initialised and width 0.5, each core starts at phase 0 with level
        // +1, its edge pending and a rising direction.
        for (int k = 0; k < maxVoices; ++k)
            resetCore(lane, k);
    }
    dsp::simdLevel(); // chosen here, not on the audio thread
}

OscillatorCore BankLanes::core(int lane, int k) const
{
    const auto& c = cores[static_cast<size_t>(k)];
    // Starting from scratch supplies the table pointers and any field not kept per lane; only the
    // per-lane fields are then overwritten.
    OscillatorCore out = scratch;
    out.phase = c.phase[lane];
    out.level = c.level[lane];
    out.direction = c.direction[lane];
    out.startPhase = c.startPhase[lane];
    out.lastIncrement = c.lastIncrement[lane];
    out.width = c.width[lane];
    out.gainLeft = c.gainLeft[lane];
    out.gainRight = c.gainRight[lane];
    out.wrapped = c.wrapped[lane] != 0;
    out.edgeDone = c.edgeDone[lane];
    // The lane's slots are those of its last position.
    out.ringIndex = static_cast<int32_t>(lanePosition[lane] & (ringSize - 1));
    out.delayIndex = static_cast<int32_t>(lanePosition[lane] & (delaySize - 1));
    for (size_t i = 0; i < ringSize; ++i)
        out.ring[i] = c.ring[i][lane];
    for (size_t i = 0; i < delaySize; ++i)
        out.delayLine[i] = c.delay[i][lane];
    return out;
}

// The inverse of core() apart from the slot indices: ring and delay are written back index for
// index, so the copy's advanced indices agree with the position + 1 that render records for the
// lane afterwards.
void BankLanes::storeCore(int lane, int k, const OscillatorCore& in)
{
    auto& c = cores[static_cast<size_t>(k)];
    c.phase[lane] = in.phase;
    c.level[lane] = in.level;
    c.direction[lane] = in.direction;
    c.startPhase[lane] = in.startPhase;
    c.lastIncrement[lane] = in.lastIncrement;
    c.width[lane] = in.width;
    c.gainLeft[lane] = in.gainLeft;
    c.gainRight[lane] = in.gainRight;
    c.wrapped[lane] = in.wrapped ? 1 : 0;
    c.edgeDone[lane] = in.edgeDone;
    for (size_t i = 0; i < ringSize; ++i)
        c.ring[i][lane] = in.ring[i];
    for (size_t i = 0; i < delaySize; ++i)
        c.delay[i][lane] = in.delayLine[i];
}

// Repeats OscillatorCore::reset for one lane. Pending corrections and delayed samples are cleared,
// and level, edge flag and direction follow from where startPhase lies against width and 0.5.
// Example: startPhase 0.6 with width 0.5 gives level -1, edgeDone 1 and direction -1.
void BankLanes::resetCore(int lane, int k)
{
    auto& c = cores[static_cast<size_t>(k)];
    const float p = c.startPhase[lane];
    c.phase[lane] = p;
    for (auto& slot : c.ring)
        slot[lane] = 0.0f;
    for (auto& slot : c.delay)
        slot[lane] = 0.0f;
    const float w = c.width[lane];
    c.level[lane] = p >= w ? -1.0f : 1.0f;
    c.edgeDone[lane] = p >= w ? 1 : 0;
    c.direction[lane] = p < 0.5f ? 1.0f : -1.0f;
}

void BankLanes::setUnison(int lane, int count, float newPhase)
{
    // A count outside 1..7 would address cores that do not exist.
    count = std::clamp(count, 1, maxVoices);
    if (count == voiceCount[lane] && newPhase == phase[lane])
        return;
    voiceCount[lane] = count;
    phase[lane] = newPhase;

    // Core 0 takes the requested phase, and cores 1 to count-1 are spaced 1/count apart from zero:
    // a count of 4 gives 0.25, 0.5 and 0.75. Cores at or above the count keep their state and are
    // not rendered.
    cores[0].startPhase[lane] = std::min(1.0f, newPhase);
    resetCore(lane, 0);
    const float spacing = 1.0f / static_cast<float>(count);
    for (int k = 1; k < count; ++k)
    {
        cores[static_cast<size_t>(k)].startPhase[lane] = std::min(1.0f, static_cast<float>(k) * spacing);
        resetCore(lane, k);
    }
    updateGains(lane);
}

void BankLanes::setStereoAndMix(int lane, float newStereo, float newMix)
{
    if (newStereo == stereo[lane] && newMix == mix[lane])
        return;
    stereo[lane] = newStereo;
    mix[lane] = newMix;
    updateGains(lane);
}

// The centre core's gain goes from 1 at mix 0 down to 0.25 at mix 1, and the other cores share the
// mix equally. Example: 3 voices, mix 0.6 and stereo 0.5 give the centre 0.55 on both sides, core
// 1 0.1 left and 0.3 right, and core 2 the mirror of core 1.
void BankLanes::updateGains(int lane)
{
    const int n = voiceCount[lane];
    auto& centre = cores[0];
    if (n == 1)
    {
        centre.gainLeft[lane] = centre.gainRight[lane] = 1.0f;
        return;
    }
    centre.gainLeft[lane] = centre.gainRight[lane] = (1.0f - mix[lane]) * 0.75f + 0.25f;
    const float share = mix[lane] / static_cast<float>(n);
    const bool spread = (n & 1) != 0; // an even count has no stereo spread
    for (int k = 1; k < n; ++k)
    {
        auto& c = cores[static_cast<size_t>(k)];
        if (!spread)
        {
            c.gainLeft[lane] = c.gainRight[lane] = share;
            continue;
        }
        const float narrow = (1.0f - stereo[lane]) * share, wide = (1.0f + stereo[lane]) * share;
        c.gainLeft[lane] = (k & 1) != 0 ? narrow : wide;
        c.gainRight[lane] = (k & 1) != 0 ? wide : narrow;
    }
}

void BankLanes::setWaveform(int lane, int newWaveform)
{
    // Repeating the current waveform returns here, so running cores are not restarted.
    if (newWaveform == waveform[lane])
        return;
    waveform[lane] = newWaveform;
    reset(lane);
}

void BankLanes::reset(int lane)
{
    for (int k = 0; k < maxVoices; ++k)
        resetCore(lane, k);
}

float BankLanes::coreIncrement(int k, float increment, float detuneAmount)
{
    // Modulation can drive the detune amount anywhere; the factor stays within 0..2 and the
    // result within 0..0.5, so no core runs backwards or beyond Nyquist.
    const float factor = detuneFactors[static_cast<size_t>(k)] * detuneAmount + 1.0f;
    const float bounded = factor > 0.0f ? (factor < 2.0f ? factor : 2.0f) : 0.0f; // NaN -> 0
    const float inc = bounded * increment;
    return inc > 0.0f ? (inc < 0.5f ? inc : 0.5f) : 0.0f;
}

void BankLanes::align(int lane)
{
    // Unsigned subtraction keeps the count right when position wraps around.
    const uint32_t missed = position - lanePosition[lane];
    if (missed == 0)
        return;
    // Every slot moves on by the samples the lane missed, so its pending corrections and
    // delayed values keep their distance from the slot in use.
    const uint32_t ringShift = missed & (ringSize - 1), delayShift = missed & (delaySize - 1);
    for (auto& c : cores)
    {
        // The lane's values are copied out first because the rotation writes into slots that have
        // not been read yet.
        float ring[ringSize], delay[delaySize];
        for (uint32_t i = 0; i < ringSize; ++i)
            ring[i] = c.ring[i][lane];
        for (uint32_t i = 0; i < delaySize; ++i)
            delay[i] = c.delay[i][lane];
        for (uint32_t i = 0; i < ringSize; ++i)
            c.ring[(i + ringShift) & (ringSize - 1)][lane] = ring[i];
        for (uint32_t i = 0; i < delaySize; ++i)
            c.delay[(i + delayShift) & (delaySize - 1)][lane] = delay[i];
    }
    lanePosition[lane] = position;
}

// The per-sample kernel over lanes of type V (a friend, to reach the scratch core).
struct BankKernel
{
    template <typename V> using I = lanes::I<V>;

    // Core k of the lanes from lane0 on, for the masked lanes, with waveform w.
    template <typename V>
    static BRENOR_INLINE void core(BankLanes& b, int k, int w, int lane0, I<V> active, const float* increment,
                                   const float* width, const float* detune, const float* syncOffset, float* left,
                                   float* right)
    {
        using dsp::load;
        using dsp::select;
        using dsp::splat;
        auto& c = b.cores[static_cast<size_t>(k)];

        // The same detune factor and clamps as coreIncrement, applied to every lane of the group
        // at once.
        const V factor = BankLanes::detuneFactors[static_cast<size_t>(k)] * load<V>(detune + lane0) + 1.0f;
        const V bounded = select<V>(factor > 0.0f, select<V>(factor < 2.0f, factor, splat<V>(2.0f)), V{});
        const V scaled = bounded * load<V>(increment + lane0);
        const V inc = select<V>(scaled > 0.0f, select<V>(scaled < 0.5f, scaled, splat<V>(0.5f)), V{});
        // OscillatorCore's own start of a sample: the increment kept below one cycle.
        const V begun = select<V>(inc > 0.0f, select<V>(inc < 1.0f, inc, splat<V>(1.0f)), V{});
        const V phase = load<V>(c.phase + lane0) + begun;

        // Samples that hold an event run through OscillatorCore; the rest here.
        I<V> events = load<V>(syncOffset + lane0) >= 0.0f;
        switch (w)
        {
            case BankLanes::saw:
            case BankLanes::sine:
                events |= phase >= 1.0f;
                break;
            case BankLanes::pulse:
                events |= (phase >= 1.0f) |
                          ((dsp::loadInts<V>(c.edgeDone + lane0) == 0) & (phase >= load<V>(c.width + lane0)));
                break;
            case BankLanes::triangle:
                events |= (phase >= 1.0f) | ((load<V>(c.direction + lane0) > 0.0f) & (phase >= 0.5f));
                break;
            default:
                break;
        }
        // Masking with active keeps lanes whose voice count does not reach core k out of both
        // paths.
        events &= active;
        const I<V> plain = active & ~events;

        V eventOut{};
        // Each event lane runs alone through the scratch core, which orders its events in time and
        // inserts the corrections. inc[i] goes in rather than begun, but begin applies the same
        // clamp, so the phase advance is identical.
        for (int i = 0; i < dsp::widthOf<V>; ++i)
        {
            if (events[i] == 0)
                continue;
            const int lane = lane0 + i;
            // The copy's slot indices are the lane's position; after the sample they have moved
            // on by one, as the lane's position does, so the slots are stored back as they are.
            auto& s = b.scratch;
            s = b.core(lane, k);
            const float sync = syncOffset[lane];
            eventOut[i] =
                sync >= 0.0f ? s.renderSynced(w, inc[i], width[lane], sync) : s.render(w, inc[i], width[lane]);
            b.storeCore(lane, k, s);
        }

        if (lanes::any<V>(plain))
        {
            // Every lane of the group was aligned to position, so one slot index serves all of
            // them, matching the ringIndex and delayIndex that core() gives a scalar copy.
            const uint32_t slot = b.position & (BankLanes::ringSize - 1);
            const uint32_t next = (slot + 1) & (BankLanes::ringSize - 1);
            const uint32_t delaySlot = b.position & (BankLanes::delaySize - 1);
            const uint32_t delayNext = (delaySlot + 1) & (BankLanes::delaySize - 1);

            // Naive values are taken from the advanced phase. Level and direction are used as
            // stored, since a plain sample holds no edge or peak that would change them.
            V naive;
            switch (w)
            {
                case BankLanes::saw:
                    naive = phase - 0.5f;
                    break;
                case BankLanes::pulse:
                    naive = 0.5f * load<V>(c.level + lane0);
                    break;
                case BankLanes::triangle:
                    naive = select<V>(load<V>(c.direction + lane0) > 0.0f, phase, 0.5f - (phase - 0.5f));
                    break;
                default:
                    naive = lanes::sinApprox<V>(lanes::timesInDouble<V>(phase, 6.283185307179586));
                    break;
            }
            // The slot just used is cleared, the next one read; the naive value goes in the
            // delay line and the one written seven samples ago comes out.
            const V zero{};
            dsp::storeMasked<V>(c.ring[slot] + lane0, zero, plain);
            const V correction = load<V>(c.ring[next] + lane0);
            dsp::storeMasked<V>(c.delay[delaySlot] + lane0, naive, plain);
            const V delayed = load<V>(c.delay[delayNext] + lane0);
            V out;
            // The output scaling repeats OscillatorCore's per-waveform formulas, so samples
            // rendered on either path join without a jump. For example, the triangle's naive
            // 0..0.5 maps to -0.5..0.5.
            switch (w)
            {
                case BankLanes::saw:
                    out = correction + delayed;
                    break;
                case BankLanes::pulse:
                    out = correction - delayed;
                    break;
                case BankLanes::triangle:
                    out = 2.0f * (delayed + correction) - 0.5f;
                    break;
                default:
                    out = 0.5f * (delayed + correction);
                    break;
            }
            // Only plain lanes are written here, because event lanes already stored their whole
            // state through storeCore. wrapped is cleared as begin clears it.
            dsp::storeMasked<V>(c.phase + lane0, phase, plain);
            dsp::storeMasked<V>(c.lastIncrement + lane0, begun, plain);
            dsp::storeIntsMasked<V>(c.wrapped + lane0, I<V>{}, plain);
            // Sine keeps the lane's current width, as renderSine does, so a later reset or a
            // switch to pulse starts from it.
            if (w == BankLanes::sine)
                dsp::storeMasked<V>(c.width + lane0, load<V>(width + lane0), plain);
            // Event lanes keep their scalar result and plain lanes take the vector one.
            eventOut = select<V>(events, eventOut, out);
        }

        // Outputs are added to left and right, not overwritten, so every core of every lane sums
        // into the caller's buffers.
        dsp::storeMasked<V>(left + lane0, load<V>(left + lane0) + load<V>(c.gainLeft + lane0) * eventOut, active);
        dsp::storeMasked<V>(right + lane0, load<V>(right + lane0) + load<V>(c.gainRight + lane0) * eventOut, active);
    }

    template <typename V>
    static BRENOR_INLINE void render(BankLanes& b, uint32_t laneBits, int w, int cores, const float* increment,
                                     const float* width, const float* detune, const float* syncOffset, float* left,
                                     float* right)
    {
        constexpr int lanesPerGroup = dsp::widthOf<V>;
        for (int lane0 = 0; lane0 < BankLanes::numLanes; lane0 += lanesPerGroup)
        {
            // laneBits is cut into groups of widthOf<V> lanes, and a group with no requested lane
            // is skipped.
            const uint32_t bits = (laneBits >> lane0) & ((1u << lanesPerGroup) - 1u);
            if (bits == 0)
                continue;
            const I<V> inGroup = dsp::laneMask<V>(bits);
            const I<V> counts = dsp::loadInts<V>(b.voiceCount + lane0);
            for (int k = 0; k < cores; ++k)
            {
                // A lane takes part in core k only while k is below its voice count.
                const I<V> active = inGroup & (counts > k);
                if (lanes::any<V>(active))
                    core<V>(b, k, w, lane0, active, increment, width, detune, syncOffset, left, right);
            }
        }
    }
};

namespace
{
// Both functions instantiate the same kernel; the AVX2 one is only called when simdLevel reports
// avx2.
void renderSse2(BankLanes& b, uint32_t laneBits, int w, int cores, const float* increment, const float* width,
                const float* detune, const float* syncOffset, float* left, float* right)
{
    BankKernel::render<dsp::Vec4>(b, laneBits, w, cores, increment, width, detune, syncOffset, left, right);
}

BRENOR_AVX2 void renderAvx2(BankLanes& b, uint32_t laneBits, int w, int cores, const float* increment,
                            const float* width, const float* detune, const float* syncOffset, float* left, float* right)
{
    BankKernel::render<dsp::WideVec>(b, laneBits, w, cores, increment, width, detune, syncOffset, left, right);
}
} // namespace

void BankLanes::render(uint32_t laneBits, const float* increment, const float* width, const float* detuneAmount,
                       const float* syncOffset, float* left, float* right)
{
    // The lanes grouped by waveform (the same for all of them but in a race with a listener).
    uint32_t remaining = 0;
    int coresInUse = 0;
    for (int lane = 0; lane < numLanes; ++lane)
    {
        // A lane whose waveform lies outside saw..sine is left out, so its cores and lanePosition
        // stay untouched until it sounds again.
        if (((laneBits >> lane) & 1u) == 0 || waveform[lane] < saw || waveform[lane] > sine)
            continue;
        remaining |= 1u << lane;
        // Aligning before any rendering means every lane in this call reads and writes the slots
        // of position.
        align(lane);
        // The kernel loops up to the largest voice count among the rendered lanes, and the
        // per-lane mask handles the smaller counts.
        coresInUse = std::max(coresInUse, static_cast<int>(voiceCount[lane]));
        // Core 0's start phase is refreshed from the lane's phase every sample, and its next reset
        // or sync restarts from it.
        cores[0].startPhase[lane] = std::min(1.0f, phase[lane]);
    }
    // When no lane renders, position does not advance.
    if (remaining == 0)
        return;
    while (remaining != 0)
    {
        // Takes the waveform of the lowest remaining lane and gathers every lane that shares it,
        // so the loop runs once per distinct waveform.
        const int w = waveform[__builtin_ctz(remaining)];
        uint32_t group = 0;
        for (int lane = 0; lane < numLanes; ++lane)
            if (((remaining >> lane) & 1u) != 0 && waveform[lane] == w)
                group |= 1u << lane;
        remaining &= ~group;
        if (dsp::simdLevel() == dsp::SimdLevel::avx2)
            renderAvx2(*this, group, w, coresInUse, increment, width, detuneAmount, syncOffset, left, right);
        else
            renderSse2(*this, group, w, coresInUse, increment, width, detuneAmount, syncOffset, left, right);
        // Rendered lanes record position + 1, matching the one-slot advance of their ring and
        // delay indices.
        for (int lane = 0; lane < numLanes; ++lane)
            if (((group >> lane) & 1u) != 0)
                lanePosition[lane] = position + 1;
    }
    // Lanes that rendered stand at the next position; the others fall behind and are rotated
    // into step when they render again.
    ++position;
}

void OscillatorBank::renderAt(float increment, float width, float detuneAmount, float syncOffset, float& left,
                              float& right)
{
    // Passes the scalar arguments in lane 0 only. The other lanes get zeros and a sync of -1 but
    // do not render, since laneBits is 1. left and right are seeded into the arrays because render
    // adds to them.
    float l[BankLanes::numLanes]{}, r[BankLanes::numLanes]{};
    float inc[BankLanes::numLanes]{}, w[BankLanes::numLanes]{}, d[BankLanes::numLanes]{};
    float sync[BankLanes::numLanes];
    std::fill(std::begin(sync), std::end(sync), -1.0f);
    inc[0] = increment;
    w[0] = width;
    d[0] = detuneAmount;
    sync[0] = syncOffset;
    l[0] = left;
    r[0] = right;
    lanes.render(1u, inc, w, d, sync, l, r);
    left = l[0];
    right = r[0];
}
