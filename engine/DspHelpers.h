// Small numeric helpers shared by the engine's DSP code: the fast approximations used on
// the per-sample paths, the engine's random generator, the one-pole smoother, the glide
// record and a relaxed atomic for values that listener threads hand to the audio thread.
#pragma once

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace dsp
{

inline float bitsToFloat(uint32_t bits)
{
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

inline uint32_t floatToBits(float f)
{
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

// 2^x in single precision (rational approximation assembled in the exponent bits).
// The input is clamped to -126..127: above 128 the bit pattern is no longer a finite
// float, and NaN is mapped to the bottom of the range so it never reaches the integer
// conversion.
inline float fastExp2(float x)
{
    const float c = x > -126.0f ? (x < 127.0f ? x : 127.0f) : -126.0f;
    const float offset = c < 0.0f ? 1.0f : 0.0f;
    const float w = std::trunc(c);
    const float z = c - w + offset;
    const float v = (c + 121.274055f + 27.7280235f / (4.84252548f - z) - 1.49012911f * z) * 8388608.0f;
    return bitsToFloat(static_cast<uint32_t>(v));
}

// The polynomial part of parabolicSin, for angles already within -pi..pi.
inline float parabolicSinPolynomial(float x)
{
    const float y = 1.27323949f * x - 0.405284733f * x * std::fabs(x);
    return y * (0.22308510f * std::fabs(y) + 0.776330233f);
}

// sin(b): range reduction into -pi..pi, then a parabola refined once.
inline float parabolicSin(float b)
{
    const float x = (std::trunc(0.159154937f * b) + (b < 0.0f ? -0.5f : 0.5f)) * 6.28318548f - b;
    return parabolicSinPolynomial(x);
}

// The oscillators' more accurate sine polynomial, for angles within -pi..pi.
inline float sinApproxPolynomial(float x)
{
    const float y = 1.2732395f * x - 0.40528473f * x * std::fabs(x);
    return 0.78444487f * y + y * std::fabs(y) * (0.20363937f + y * y * (0.015124941f - 0.0032225901f * y * y));
}

inline float sinApprox(float b)
{
    const float x = (std::trunc(0.15915494f * b) + (b < 0.0f ? -0.5f : 0.5f)) * 6.2831855f - b;
    return sinApproxPolynomial(x);
}

// Linear congruential generator: state *= 16807 with 32-bit wrap-around. The arithmetic is
// unsigned so the wrap is defined; the value reads the state as a signed 32-bit number.
struct Lcg
{
    uint32_t state = 1;

    float next()
    {
        state *= 16807u;
        return value();
    }

    float value() const { return static_cast<float>(static_cast<int32_t>(state)) * 4.656612873077393e-10f; }
};

// One-pole smoother: a = factor * rate / 44100, b = 1 / (a + 1); step: y = (a y + x) b.
// The factor is a smoothing length in samples at 44100 Hz.
struct OnePoleSmoother
{
    float factor = 1.0f;
    float a = 0.0f;
    float b = 1.0f;
    float rate = 44100.0f;
    float state = 0.0f;

    OnePoleSmoother() = default;
    explicit OnePoleSmoother(float smoothingFactor) : factor(smoothingFactor) { setSampleRate(44100.0f); }

    void setSampleRate(float sampleRate)
    {
        rate = sampleRate;
        state = 0.0f;
        updateCoefficients();
    }

    void setFactor(float newFactor)
    {
        if (newFactor != factor)
        {
            factor = newFactor;
            updateCoefficients();
        }
    }

    void updateCoefficients()
    {
        a = rate * factor / 44100.0f;
        b = 1.0f / (a + 1.0f);
    }

    float step(float target)
    {
        state = (a * state + target) * b;
        return state;
    }
};

// Moves a value toward a target by a fixed step per sample: the voice's portamento and
// each LFO's output slew.
struct Glide
{
    float rateRatio = 1.0f;
    float value = 0.0f;
    float intensity = 0.0f;
    float step = 0.0f;
    float factor = 1.0f;
    float sampleRate = 44100.0f;

    // The step per sample: the faster the lower the intensity, stretched by the factor (the
    // interval in time mode) and kept to the same time at every sample rate.
    void updateStep()
    {
        const float base = 0.11f - 0.1f * intensity;
        step = factor * 10000.0f * (base * base * base * base * base * base + 1e-8f) / rateRatio;
    }

    float moveToward(float target)
    {
        if (value < target)
        {
            value += step;
            if (value > target)
                value = target;
        }
        else if (value > target)
        {
            value -= step;
            if (value < target)
                value = target;
        }
        return value;
    }
};

// A plain value written by one thread and read by another, where only the latest value
// matters. Relaxed ordering compiles to ordinary loads and stores on x86.
template <typename T> class Relaxed
{
public:
    Relaxed(T initial = T{}) : value(initial) {}
    Relaxed(const Relaxed& other) : value(other.load()) {}
    Relaxed& operator=(const Relaxed& other)
    {
        store(other.load());
        return *this;
    }
    Relaxed& operator=(T v)
    {
        store(v);
        return *this;
    }
    operator T() const { return load(); }

    T load() const { return value.load(std::memory_order_relaxed); }
    void store(T v) { value.store(v, std::memory_order_relaxed); }

private:
    std::atomic<T> value;
};

// Replaces anything that is not a finite number by 0.
inline float finiteOrZero(float x)
{
    return std::isfinite(x) ? x : 0.0f;
}

} // namespace dsp
