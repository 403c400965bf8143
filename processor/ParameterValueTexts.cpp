#include "processor/ParameterValueTexts.h"

#include "engine/SyncedRates.h"
#include "engine/VoiceCount.h"
#include "processor/Params.h"

#include <cmath>
#include <cstring>

namespace ValueTexts
{
namespace
{
juce::String twoDecimals(double x)
{
    return juce::String(x, 2);
}

// Integer texts drop the fraction toward zero.
juce::String integer(float x)
{
    return juce::String(static_cast<int>(x));
}

const char* const kWaveformNames[] = {"OFF", "SAW", "PULSE", "TRIANGLE", "SINE"};

juce::String cutoff(float v, bool legacyMode)
{
    const float k = legacyMode ? 1.0f : 1.04f;
    float x = v * k;
    x = x * 180.0f;
    x = x + -24.0f;
    x = x + -45.0f;
    x = x * 0.083333336f;
    float f = coarseExp2(x) * 440.0f;
    f = f * 0.125f;
    return twoDecimals(f) + " Hz";
}

juce::String lfoRate(float v, const Params& params, ParamId syncId)
{
    if (params.getParameterValue(syncId) > 0.5f)
    {
        float rate = v;
        return SyncedRates::getSyncedLfoRate(rate, 120.0f);
    }
    return twoDecimals(v * v * v * v * 400.0f) + " Hz";
}

// The delay the engine makes: a fraction of its four-second buffer.
juce::String delayTime(float v, const Params& params)
{
    if (params.getParameterValue(ParamId::delaySync) > 0.5f)
    {
        float value = v;
        return SyncedRates::getSyncedDelayTime(value);
    }
    const float fraction = juce::jlimit(0.01f, 1.0f, SyncedRates::freeDelayTime(v));
    return twoDecimals(fraction * SyncedRates::delayBufferSeconds) + " s";
}

// The step rate the arpeggiator and sequencer play, read the way the engine reads it.
juce::String arpSeqTempo(float v, const Params& params)
{
    if (params.getParameterValue(ParamId::arpSeqTempoSync) > 0.5f)
        return SyncedRates::arpSyncLabel(v);
    return twoDecimals(SyncedRates::arpFreeRate(v)) + " Hz";
}
} // namespace

float coarseExp2(float x)
{
    const float p = std::max(x, -126.0f);
    const float t = (p + 126.942696f) * 8388608.0f;
    const auto bits = static_cast<uint32_t>(static_cast<int64_t>(t));
    float result;
    std::memcpy(&result, &bits, sizeof result);
    return result;
}

juce::String text(Kind kind, float v, const Params& params)
{
    switch (kind)
    {
        case Kind::twoDecimals:
            return twoDecimals(v);
        case Kind::bipolar:
            return twoDecimals((v + v) + -1.0f);
        case Kind::decibel:
        {
            float x = v * v;
            x = x * 90.0f;
            x = x / 90.0f;
            return twoDecimals(20.0f * std::log10(x)) + " dB";
        }
        case Kind::semitone:
            return integer(v * 48.0f + -24.0f);
        case Kind::voiceCount:
            return juce::String(static_cast<int>(v * static_cast<float>(kNumVoices - 1) + 0.5f) + 1);
        case Kind::unisonVoices:
            return juce::String(static_cast<int>(v * 6.0f + 0.5f) + 1);
        case Kind::waveform:
        {
            const auto index = static_cast<int>(v * 4.0f + 0.5f);
            return juce::isPositiveAndBelow(index, 5) ? kWaveformNames[index] : "UNKNOWN";
        }
        case Kind::fmAmount:
            return twoDecimals((v * v) * 20.0f);
        case Kind::cutoff:
            return cutoff(v, params.legacyMode.load());
        case Kind::lfo1Rate:
            return lfoRate(v, params, ParamId::lfo1Sync);
        case Kind::lfo2Rate:
            return lfoRate(v, params, ParamId::lfo2Sync);
        case Kind::lfoDelay:
            return twoDecimals(v + v) + " s";
        case Kind::highPass:
            return twoDecimals((v * v) * 22050.0f) + " Hz";
        case Kind::eqAmount:
            return twoDecimals(((v + v) + -1.0f) * 24.0f) + " dB";
        case Kind::eqFreq:
            return integer((((v * v) * v) * v) * 14960.0f + 40.0f) + " Hz";
        case Kind::eqQ:
            return twoDecimals(static_cast<double>(1.0f - v) * 1.9 + 0.1);
        case Kind::reverbDelay:
            return integer((v * v) * 1000.0f) + " ms";
        case Kind::delayTime:
            return delayTime(v, params);
        case Kind::arpSeqTempo:
            return arpSeqTempo(v, params);
        case Kind::shuffle:
            return twoDecimals(static_cast<double>(v) * 0.75);
        case Kind::seqSteps:
            return integer(((v * 15.0f) + 0.5f) + 1.0f);
    }
    return {};
}

} // namespace ValueTexts
