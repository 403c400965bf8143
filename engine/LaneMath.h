// The engine's small numeric helpers for a lane type (Vec4 or Vec8 of engine/Simd.h): each
// computes in every lane exactly what its scalar counterpart in DspHelpers.h, or the standard
// function named, computes for one value, so kernels over the voices' lanes keep the sound.
#pragma once

#include "engine/Simd.h"

namespace lanes
{
template <typename V> using I = dsp::MaskOf<V>; // int32 lanes, also the compare masks

// The lanes of a double-precision vector as wide as V's lane count.
template <typename V> struct DoubleOf;
template <> struct DoubleOf<dsp::Vec4>
{
    typedef double type __attribute__((vector_size(32)));
};
template <> struct DoubleOf<dsp::Vec8>
{
    typedef double type __attribute__((vector_size(64)));
};
template <typename V> using D = typename DoubleOf<V>::type;

template <typename V> BRENOR_INLINE V absolute(V x)
{
    return reinterpret_cast<V>(reinterpret_cast<I<V>>(x) & (I<V>{} + 0x7fffffff));
}

// std::min(a, b) and std::max(a, b), NaN handling included: (b < a) ? b : a, (a < b) ? b : a.
template <typename V> BRENOR_INLINE V minOf(V a, V b)
{
    return dsp::select<V>(b < a, b, a);
}
template <typename V> BRENOR_INLINE V maxOf(V a, V b)
{
    return dsp::select<V>(a < b, b, a);
}
// std::clamp(v, lo, hi): v < lo ? lo : (hi < v ? hi : v).
template <typename V> BRENOR_INLINE V clampOf(V v, float lo, float hi)
{
    return dsp::select<V>(v < lo, dsp::splat<V>(lo), dsp::select<V>(hi < v, dsp::splat<V>(hi), v));
}

// Truncation toward zero through the integer conversion: exact for |x| < 2^31, and the sign of
// a zero result never reaches the callers' sums.
template <typename V> BRENOR_INLINE V truncated(V x)
{
    return __builtin_convertvector(__builtin_convertvector(x, I<V>), V);
}

// float(double(x) * c), the products the engine forms in double precision and rounds.
template <typename V> BRENOR_INLINE V timesInDouble(V x, double c)
{
    return __builtin_convertvector(__builtin_convertvector(x, D<V>) * c, V);
}

// dsp::fastExp2.
template <typename V> BRENOR_INLINE V fastExp2(V x)
{
    const V c =
        dsp::select<V>(x > -126.0f, dsp::select<V>(x < 127.0f, x, dsp::splat<V>(127.0f)), dsp::splat<V>(-126.0f));
    const V offset = dsp::select<V>(c < 0.0f, dsp::splat<V>(1.0f), V{});
    const V w = truncated(c);
    const V z = c - w + offset;
    const V v = (c + 121.274055f + 27.7280235f / (4.84252548f - z) - 1.49012911f * z) * 8388608.0f;
    // v lies in 0..2^31 for the clamped input, so the signed conversion is the unsigned one.
    return reinterpret_cast<V>(__builtin_convertvector(v, I<V>));
}

// dsp::parabolicSinPolynomial and dsp::parabolicSin.
template <typename V> BRENOR_INLINE V parabolicSinPolynomial(V x)
{
    const V y = 1.27323949f * x - 0.405284733f * x * absolute(x);
    return y * (0.22308510f * absolute(y) + 0.776330233f);
}
template <typename V> BRENOR_INLINE V parabolicSin(V b)
{
    const V half = dsp::select<V>(b < 0.0f, dsp::splat<V>(-0.5f), dsp::splat<V>(0.5f));
    const V x = (truncated<V>(0.159154937f * b) + half) * 6.28318548f - b;
    return parabolicSinPolynomial(x);
}

// dsp::sinApproxPolynomial and dsp::sinApprox.
template <typename V> BRENOR_INLINE V sinApproxPolynomial(V x)
{
    const V y = 1.2732395f * x - 0.40528473f * x * absolute(x);
    return 0.78444487f * y + y * absolute(y) * (0.20363937f + y * y * (0.015124941f - 0.0032225901f * y * y));
}
template <typename V> BRENOR_INLINE V sinApprox(V b)
{
    const V half = dsp::select<V>(b < 0.0f, dsp::splat<V>(-0.5f), dsp::splat<V>(0.5f));
    const V x = (truncated<V>(0.15915494f * b) + half) * 6.2831855f - b;
    return sinApproxPolynomial(x);
}

// dsp::OnePoleSmoother::step: y = (a y + x) b.
template <typename V> BRENOR_INLINE V smooth(V& state, V a, V b, V x)
{
    state = (a * state + x) * b;
    return state;
}

// dsp::Glide::moveToward: a step toward the target, never past it.
template <typename V> BRENOR_INLINE V moveToward(V value, V target, V step)
{
    const V up = value + step, down = value - step;
    const V raised = dsp::select<V>(up > target, target, up);
    const V lowered = dsp::select<V>(down < target, target, down);
    return dsp::select<V>(value < target, raised, dsp::select<V>(value > target, lowered, value));
}

// dsp::Lcg: state *= 16807 with 32-bit wrap-around; the value reads the state as signed.
template <typename V> BRENOR_INLINE V lcgValue(I<V> state)
{
    return __builtin_convertvector(state, V) * 4.656612873077393e-10f;
}
template <typename V> BRENOR_INLINE I<V> lcgNext(I<V> state)
{
    return reinterpret_cast<I<V>>(reinterpret_cast<dsp::UnsignedOf<V>>(state) * 16807u);
}

// Pan law: 0 left, 1 right, both sides 0.75 at the centre.
template <typename V> BRENOR_INLINE V panLeft(V q)
{
    return 1.0f - q * q;
}
template <typename V> BRENOR_INLINE V panRight(V q)
{
    return 1.0f - (1.0f - q) * (1.0f - q);
}

template <typename V> BRENOR_INLINE bool any(I<V> m)
{
    for (int i = 0; i < dsp::widthOf<V>; ++i)
        if (m[i] != 0)
            return true;
    return false;
}
} // namespace lanes
