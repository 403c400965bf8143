#include "engine/oscillators/OscillatorBank.h"

#include <algorithm>
#include <utility>

namespace
{
template <size_t... I>
std::array<OscillatorCore, sizeof...(I)> makeCores(const BlepTables& tables, std::index_sequence<I...>)
{
    return {{(static_cast<void>(I), OscillatorCore(tables))...}};
}
} // namespace

OscillatorBank::OscillatorBank(const BlepTables& t)
    : cores(makeCores(t, std::make_index_sequence<maxVoices>())), tables(&t)
{
    setUnison(7, 0.0f);
    setStereoAndMix(0.0f, 0.0f);
}

void OscillatorBank::setUnison(int count, float newPhase)
{
    // A count outside 1..7 would address cores that do not exist.
    count = std::clamp(count, 1, maxVoices);
    if (count == voiceCount && newPhase == phase)
        return;
    voiceCount = count;
    phase = newPhase;

    auto& centre = cores[0];
    centre.startPhase = std::min(1.0f, newPhase);
    centre.reset();
    const float spacing = 1.0f / static_cast<float>(count);
    for (int k = 1; k < count; ++k)
    {
        auto& core = cores[static_cast<size_t>(k)];
        core.startPhase = std::min(1.0f, static_cast<float>(k) * spacing);
        core.reset();
    }
    updateGains();
}

void OscillatorBank::setStereoAndMix(float newStereo, float newMix)
{
    if (newStereo == stereo && newMix == mix)
        return;
    stereo = newStereo;
    mix = newMix;
    updateGains();
}

void OscillatorBank::updateGains()
{
    const int n = voiceCount;
    auto& centre = cores[0];
    if (n == 1)
    {
        centre.gainLeft = centre.gainRight = 1.0f;
        return;
    }
    centre.gainLeft = centre.gainRight = (1.0f - mix) * 0.75f + 0.25f;
    const float share = mix / static_cast<float>(n);
    const bool spread = (n & 1) != 0; // an even count has no stereo spread
    for (int k = 1; k < n; ++k)
    {
        auto& core = cores[static_cast<size_t>(k)];
        if (!spread)
        {
            core.gainLeft = core.gainRight = share;
            continue;
        }
        const float narrow = (1.0f - stereo) * share, wide = (1.0f + stereo) * share;
        core.gainLeft = (k & 1) != 0 ? narrow : wide;
        core.gainRight = (k & 1) != 0 ? wide : narrow;
    }
}

void OscillatorBank::setWaveform(int newWaveform)
{
    if (newWaveform == waveform)
        return;
    waveform = newWaveform;
    reset();
}

void OscillatorBank::reset()
{
    for (auto& core : cores)
        core.reset();
}

float OscillatorBank::coreIncrement(int k, float increment, float detuneAmount) const
{
    // Modulation can drive the detune amount anywhere; the factor stays within 0..2 and the
    // result within 0..0.5, so no core runs backwards or beyond Nyquist.
    const float factor = detuneFactors[static_cast<size_t>(k)] * detuneAmount + 1.0f;
    const float bounded = factor > 0.0f ? (factor < 2.0f ? factor : 2.0f) : 0.0f; // NaN -> 0
    const float inc = bounded * increment;
    return inc > 0.0f ? (inc < 0.5f ? inc : 0.5f) : 0.0f;
}

float OscillatorBank::renderCore(OscillatorCore& core, float increment, float width, float syncOffset)
{
    if (syncOffset >= 0.0f)
        return core.renderSynced(waveform, increment, width, syncOffset);
    return core.render(waveform, increment, width);
}

void OscillatorBank::render(float increment, float width, float detuneAmount, float& left, float& right)
{
    renderSynced(increment, -1.0f, 1.0f, width, detuneAmount, left, right);
}

void OscillatorBank::renderSynced(float increment, float masterPhase, float masterIncrement, float width,
                                  float detuneAmount, float& left, float& right)
{
    if (waveform < saw || waveform > sine)
        return; // off: the cores keep their state
    cores[0].startPhase = std::min(1.0f, phase);

    // The sync point in samples back; a negative master phase (plain render) means none.
    float syncOffset = -1.0f;
    if (masterPhase >= 0.0f)
        syncOffset = masterIncrement > 0.0f ? masterPhase / masterIncrement : 0.0f;

    for (int k = 0; k < voiceCount; ++k)
    {
        auto& core = cores[static_cast<size_t>(k)];
        const float out = renderCore(core, coreIncrement(k, increment, detuneAmount), width, syncOffset);
        left += core.gainLeft * out;
        right += core.gainRight * out;
    }
}
