// 4x oversampling for the voice filters: two cascaded halfband stages up and two down,
// each stage a pair of allpass chains (the polyphase form of an elliptic halfband lowpass).
// The state of every voice lies side by side, one voice per lane, so that the same
// instructions run the oversamplers of four or eight voices; left and right keep separate
// states.
#pragma once

#include "engine/Simd.h"
#include "engine/VoiceCount.h"

#include <array>
#include <cstddef>

// Allpass coefficients of the elliptic halfband design with n coefficients (n = 2 or 4;
// entries from n on are 0), in double precision.
std::array<double, 4> designHalfband(int n);

namespace halfband
{
constexpr int numLanes = kNumVoiceLanes;

// The coefficients as floats: four for the stages at 4x, two for the stages at 2x.
struct Design
{
    Design();
    std::array<float, 4> four;
    std::array<float, 2> two;
};
const Design& design();

// One first-order allpass section in z^-2 for every lane: its last input and output.
struct Section
{
    alignas(32) float x[numLanes];
    alignas(32) float y[numLanes];
};

// One channel of one oversampler. A stage's path 0 runs a_0, a_2, ..., path 1 runs a_1,
// a_3, ...; the up stage A (4 coefficients) runs at 2x and B (2 coefficients) at 4x, the
// down stages the other way round.
struct Channel
{
    Section upA[2][2]; // [path][section]
    Section upB[2];    // [path]
    Section downA[2][2];
    Section downB[2];
};

struct Lanes
{
    Channel channel[2]; // left, right

    // Zeroes every section's history of one lane.
    void clear(int lane);
};

template <typename V> BRENOR_INLINE V allpass(V v, float a, V& x, V& y)
{
    const V out = (v - y) * a + x;
    x = v;
    y = out;
    return out;
}

// A section's state loaded for the lanes from lane0 on; stored back only where the mask is
// set, so lanes of voices that are not rendered keep their state.
template <typename V> struct Loaded
{
    Section& section;
    int lane0;
    V x, y;

    BRENOR_INLINE Loaded(Section& s, int first)
        : section(s), lane0(first), x(dsp::load<V>(s.x + first)), y(dsp::load<V>(s.y + first))
    {}
    BRENOR_INLINE V run(V v, float a) { return allpass(v, a, x, y); }
    BRENOR_INLINE void commit(dsp::MaskOf<V> m)
    {
        dsp::storeMasked<V>(section.x + lane0, x, m);
        dsp::storeMasked<V>(section.y + lane0, y, m);
    }
};

// One input sample becomes four at 4x the rate.
template <typename V> BRENOR_INLINE void upsample(Channel& ch, int lane0, dsp::MaskOf<V> m, V v, std::array<V, 4>& out)
{
    const auto& d = design();
    Loaded<V> a00(ch.upA[0][0], lane0), a01(ch.upA[0][1], lane0), a10(ch.upA[1][0], lane0), a11(ch.upA[1][1], lane0);
    const V e0 = a01.run(a00.run(v, d.four[0]), d.four[2]);
    const V e1 = a11.run(a10.run(v, d.four[1]), d.four[3]);
    Loaded<V> b0(ch.upB[0], lane0), b1(ch.upB[1], lane0);
    out[0] = b0.run(e0, d.two[0]);
    out[1] = b1.run(e0, d.two[1]);
    out[2] = b0.run(e1, d.two[0]);
    out[3] = b1.run(e1, d.two[1]);
    for (auto* s : {&a00, &a01, &a10, &a11, &b0, &b1})
        s->commit(m);
}

// Half the sum of the stage A paths for a pair of samples at 4x: path 0 takes the later
// sample h1, path 1 the earlier h0.
template <typename V> BRENOR_INLINE V downsamplePair(Loaded<V>* a, V h0, V h1, const Design& d)
{
    const V p0 = a[1].run(a[0].run(h1, d.four[0]), d.four[2]);
    const V p1 = a[3].run(a[2].run(h0, d.four[1]), d.four[3]);
    return 0.5f * (p0 + p1);
}

// Four samples at 4x the rate become one.
template <typename V> BRENOR_INLINE V downsample(Channel& ch, int lane0, dsp::MaskOf<V> m, const std::array<V, 4>& s)
{
    const auto& d = design();
    Loaded<V> a[4] = {
        {ch.downA[0][0], lane0}, {ch.downA[0][1], lane0}, {ch.downA[1][0], lane0}, {ch.downA[1][1], lane0}};
    const V d0 = downsamplePair<V>(a, s[0], s[1], d);
    const V d1 = downsamplePair<V>(a, s[2], s[3], d);
    Loaded<V> b0(ch.downB[0], lane0), b1(ch.downB[1], lane0);
    const V out = 0.5f * (b0.run(d1, d.two[0]) + b1.run(d0, d.two[1]));
    for (auto& section : a)
        section.commit(m);
    b0.commit(m);
    b1.commit(m);
    return out;
}
} // namespace halfband

// One voice's oversampler on its own (lane 0 of a set of lanes).
class HalfbandFilter
{
public:
    // Four samples per channel at 4x the rate.
    struct Stereo
    {
        std::array<float, 4> left, right;
    };

    Stereo upsample(float left, float right);
    std::array<float, 2> downsample(const Stereo& s);

    // Zeroes every section's history.
    void clear() { lanes.clear(0); }

private:
    halfband::Lanes lanes{};
};
