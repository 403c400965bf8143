// Float lanes in one register (GCC/Clang vector extensions): Vec4 is one SSE register, Vec8
// one AVX register. Each lane's arithmetic is the same IEEE single-precision sequence as a
// scalar loop's (the engine is built with -ffp-contract=off, so nothing is fused), so results
// do not depend on the lane count: the voices' kernels are written once as templates over the
// lane type and built for SSE2 and for AVX2, and the processor chooses one at run time.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>

#define BRENOR_INLINE inline __attribute__((always_inline))
// Kernels pass lane vectors by value between small functions and lambdas: each must be inlined
// into the SSE2 or AVX2 entry point that runs it, or the call would cross ISAs.
#define BRENOR_INLINE_LAMBDA __attribute__((always_inline))

#if defined(__clang__)
// Clang checks the ABI of every call that passes an AVX vector, inlined or not, so its builds
// (the fuzz targets) run the SSE2 kernels in both entry points.
#define BRENOR_AVX2
#else
#define BRENOR_AVX2 __attribute__((target("avx2")))
#endif

namespace dsp
{
typedef float Vec4 __attribute__((vector_size(16)));
typedef float Vec8 __attribute__((vector_size(32)));
typedef int32_t Mask4 __attribute__((vector_size(16)));
typedef int32_t Mask8 __attribute__((vector_size(32)));
typedef uint32_t Unsigned4 __attribute__((vector_size(16)));
typedef uint32_t Unsigned8 __attribute__((vector_size(32)));
using Lanes4 = std::array<float, 4>;

#if defined(__clang__)
using WideVec = Vec4;
#else
using WideVec = Vec8;
#endif

template <int Width, typename M, typename U> struct LaneTraitsOf
{
    static constexpr int width = Width;
    using Mask = M;
    using Unsigned = U;
};
// A float vector and its int32 mask type share their lane count and companion types.
template <typename V> struct LaneTraits;
template <> struct LaneTraits<Vec4> : LaneTraitsOf<4, Mask4, Unsigned4>
{};
template <> struct LaneTraits<Vec8> : LaneTraitsOf<8, Mask8, Unsigned8>
{};
template <> struct LaneTraits<Mask4> : LaneTraitsOf<4, Mask4, Unsigned4>
{};
template <> struct LaneTraits<Mask8> : LaneTraitsOf<8, Mask8, Unsigned8>
{};
template <typename V> using MaskOf = typename LaneTraits<V>::Mask;
template <typename V> using UnsignedOf = typename LaneTraits<V>::Unsigned;
template <typename V> constexpr int widthOf = LaneTraits<V>::width;

template <typename V> BRENOR_INLINE V load(const float* p)
{
    V v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

template <typename V> BRENOR_INLINE void store(float* p, V v)
{
    std::memcpy(p, &v, sizeof v);
}

template <typename V> BRENOR_INLINE V splat(float x)
{
    return V{} + x;
}

// a where the mask lane is set (all ones), else b.
template <typename V> BRENOR_INLINE V select(MaskOf<V> m, V a, V b)
{
    return reinterpret_cast<V>((reinterpret_cast<MaskOf<V>>(a) & m) | (reinterpret_cast<MaskOf<V>>(b) & ~m));
}

// Lanes whose bit is set in bits (lane i: bit i) as a mask.
template <typename V> BRENOR_INLINE MaskOf<V> laneMask(uint32_t bits)
{
    MaskOf<V> m{};
    for (int i = 0; i < widthOf<V>; ++i)
        m[i] = ((bits >> i) & 1u) != 0 ? -1 : 0;
    return m;
}

// Stores v into p where the mask is set and leaves the other lanes as they are.
template <typename V> BRENOR_INLINE void storeMasked(float* p, V v, MaskOf<V> m)
{
    store(p, select<V>(m, v, load<V>(p)));
}

// The same for int32 lanes.
template <typename V> BRENOR_INLINE MaskOf<V> loadInts(const int32_t* p)
{
    MaskOf<V> v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
template <typename V> BRENOR_INLINE void storeIntsMasked(int32_t* p, MaskOf<V> v, MaskOf<V> m)
{
    const MaskOf<V> merged = (v & m) | (loadInts<V>(p) & ~m);
    std::memcpy(p, &merged, sizeof merged);
}

// The one-register helpers of the per-voice code (four lanes of one voice).
inline Vec4 load(const Lanes4& lanes)
{
    return load<Vec4>(lanes.data());
}

inline void store(Lanes4& lanes, Vec4 v)
{
    store<Vec4>(lanes.data(), v);
}

inline Vec4 splat(float x)
{
    return Vec4{x, x, x, x};
}

// Which kernels run: SSE2 is always there on x86-64; AVX2 when the processor has it.
enum class SimdLevel
{
    sse2,
    avx2
};

// The best level this processor offers, or the one a test forced.
SimdLevel simdLevel();
// Tests compare the levels; nothing else calls it.
void forceSimdLevel(SimdLevel level);
} // namespace dsp
