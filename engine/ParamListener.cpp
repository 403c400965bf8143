#include "engine/ParamListener.h"

#include "engine/MtsClient.h"
#include "engine/ParameterAccess.h"
#include "engine/SyncedRates.h"

#include <cmath>

namespace
{
using PL = ParamListener;

enum class Map
{
    plain,        // v
    square,       // v^2
    bipolar,      // 2v - 1
    semitones,    // int(48v - 24), the fraction dropped toward zero
    rounded,      // int(v + 0.5)
    waveform,     // int(4v + 0.5)
    unisonCount,  // int(6v + 0.5) + 1
    pulseWidth,   // 0.99v + 0.01
    switchOn,     // v > 0.5
    switchFloat,  // 1 when v > 0.5, else 0
    inverter,     // -1 when v > 0.5, else 1
    atLeastHalf,  // v >= 0.5
    envelopeRate, // per-sample step of an envelope stage
    cutoff,       // v * 1.04, or v in legacy mode
    drive,        // (4v + 1) / 4 and its inverse
    smoothLength, // 2000 v^2 + 1
    lfo1Rate,
    lfo2Rate,
    lfo1Sync,
    lfo2Sync,
    portamentoMode,
    midiClear
};

struct Row
{
    const char* id;
    Map map;
    PL::F PL::*floatField = nullptr;
    PL::I PL::*intField = nullptr;
    PL::B PL::*boolField = nullptr;
};

Row f(const char* id, Map map, PL::F PL::*field)
{
    return {id, map, field, nullptr, nullptr};
}
Row i(const char* id, Map map, PL::I PL::*field)
{
    return {id, map, nullptr, field, nullptr};
}
Row b(const char* id, Map map, PL::B PL::*field)
{
    return {id, map, nullptr, nullptr, field};
}
Row x(const char* id, Map map)
{
    return {id, map, nullptr, nullptr, nullptr};
}

// One row per parameter this listener maps; the others belong to other engine objects.
const Row kRows[] = {
    f("pitchwheel", Map::bipolar, &PL::pitchwheel),
    f("volume", Map::square, &PL::volume),
    f("transpose", Map::semitones, &PL::transpose),
    f("fineTune", Map::bipolar, &PL::fineTune),
    f("pan", Map::plain, &PL::pan),
    x("portamentoMode", Map::portamentoMode),
    f("portamentoIntensity", Map::plain, &PL::portamentoIntensity),
    b("portamentoTimeMode", Map::switchOn, &PL::portamentoTimeMode),
    f("velocityMode", Map::plain, &PL::velocityMode),
    i("velocityScale", Map::rounded, &PL::velocityScale),
    b("voiceStealingMode", Map::switchOn, &PL::voiceStealingMode),

    f("filter1Cutoff", Map::cutoff, &PL::filter1Cutoff),
    f("filter1Resonance", Map::plain, &PL::filter1Resonance),
    f("filter1KeyFollow", Map::bipolar, &PL::filter1KeyFollow),
    f("filter1Envelope", Map::bipolar, &PL::filter1Envelope),
    i("filter1Mode", Map::rounded, &PL::filter1Mode),
    f("filter2Cutoff", Map::cutoff, &PL::filter2Cutoff),
    f("filter2Resonance", Map::plain, &PL::filter2Resonance),
    f("filter2KeyFollow", Map::bipolar, &PL::filter2KeyFollow),
    f("filter2Envelope", Map::bipolar, &PL::filter2Envelope),
    i("filter2Mode", Map::rounded, &PL::filter2Mode),
    f("filterLink", Map::bipolar, &PL::filterLink),
    x("filterDrive", Map::drive),
    b("filterRouting", Map::switchOn, &PL::filterRouting),
    f("filterBalance", Map::plain, &PL::filterBalance),

    f("osc1Volume", Map::square, &PL::osc1Volume),
    f("osc1Detune", Map::square, &PL::osc1Detune),
    f("osc1Stereo", Map::plain, &PL::osc1Stereo),
    f("osc1Pan", Map::plain, &PL::osc1Pan),
    f("osc1Tune", Map::semitones, &PL::osc1Tune),
    f("osc1FineTune", Map::bipolar, &PL::osc1FineTune),
    f("osc1Phase", Map::plain, &PL::osc1Phase),
    f("osc1IsTriggered", Map::switchFloat, &PL::osc1IsTriggered),
    f("osc1Pw", Map::pulseWidth, &PL::osc1Pw),
    f("osc1Mix", Map::plain, &PL::osc1Mix),
    b("osc1HardSync", Map::switchOn, &PL::osc1HardSync),
    i("osc1NumberOfVoices", Map::unisonCount, &PL::osc1NumberOfVoices),
    f("osc1Inv", Map::inverter, &PL::osc1Inv),

    f("osc2Volume", Map::square, &PL::osc2Volume),
    f("osc2Detune", Map::square, &PL::osc2Detune),
    f("osc2Stereo", Map::plain, &PL::osc2Stereo),
    f("osc2Pan", Map::plain, &PL::osc2Pan),
    f("osc2Tune", Map::semitones, &PL::osc2Tune),
    f("osc2FineTune", Map::bipolar, &PL::osc2FineTune),
    f("osc2Phase", Map::plain, &PL::osc2Phase),
    f("osc2IsTriggered", Map::switchFloat, &PL::osc2IsTriggered),
    f("osc2Pw", Map::pulseWidth, &PL::osc2Pw),
    f("osc2Mix", Map::plain, &PL::osc2Mix),
    b("osc2HardSync", Map::switchOn, &PL::osc2HardSync),
    i("osc2NumberOfVoices", Map::unisonCount, &PL::osc2NumberOfVoices),
    f("osc2Inv", Map::inverter, &PL::osc2Inv),

    f("subOscVolume", Map::square, &PL::subOscVolume),
    f("subOscTune", Map::semitones, &PL::subOscTune),
    f("subOscFineTune", Map::bipolar, &PL::subOscFineTune),
    f("subOscPhase", Map::plain, &PL::subOscPhase),
    f("subOscIsTriggered", Map::switchFloat, &PL::subOscIsTriggered),
    f("subOscPan", Map::plain, &PL::subOscPan),
    f("subOscPw", Map::pulseWidth, &PL::subOscPw),
    f("subOscInv", Map::inverter, &PL::subOscInv),
    f("noiseVolume", Map::square, &PL::noiseVolume),
    f("noiseColor", Map::plain, &PL::noiseColor),

    f("ampAttack", Map::envelopeRate, &PL::ampAttack),
    f("ampDecay", Map::envelopeRate, &PL::ampDecay),
    f("ampSustain", Map::square, &PL::ampSustain),
    f("ampRelease", Map::envelopeRate, &PL::ampRelease),
    f("ampShapeAttack", Map::plain, &PL::ampShapeAttack),
    f("ampShapeDecay", Map::plain, &PL::ampShapeDecay),
    f("ampShapeRelease", Map::plain, &PL::ampShapeRelease),
    f("adsr1Attack", Map::envelopeRate, &PL::adsr1Attack),
    f("adsr1Decay", Map::envelopeRate, &PL::adsr1Decay),
    f("adsr1Sustain", Map::square, &PL::adsr1Sustain),
    f("adsr1Release", Map::envelopeRate, &PL::adsr1Release),
    f("adsr1ShapeAttack", Map::plain, &PL::adsr1ShapeAttack),
    f("adsr1ShapeDecay", Map::plain, &PL::adsr1ShapeDecay),
    f("adsr1ShapeRelease", Map::plain, &PL::adsr1ShapeRelease),
    f("adsr2Attack", Map::envelopeRate, &PL::adsr2Attack),
    f("adsr2Decay", Map::envelopeRate, &PL::adsr2Decay),
    f("adsr2Sustain", Map::square, &PL::adsr2Sustain),
    f("adsr2Release", Map::envelopeRate, &PL::adsr2Release),
    f("adsr2ShapeAttack", Map::plain, &PL::adsr2ShapeAttack),
    f("adsr2ShapeDecay", Map::plain, &PL::adsr2ShapeDecay),
    f("adsr2ShapeRelease", Map::plain, &PL::adsr2ShapeRelease),

    x("lfo1Rate", Map::lfo1Rate),
    f("lfo1Phase", Map::plain, &PL::lfo1Phase),
    b("lfo1Trigger", Map::switchOn, &PL::lfo1Trigger),
    x("lfo1Sync", Map::lfo1Sync),
    b("lfo1Unipolar", Map::switchOn, &PL::lfo1Unipolar),
    f("lfo1Delay", Map::plain, &PL::lfo1Delay),
    f("lfo1Skew", Map::plain, &PL::lfo1Skew),
    f("lfo1Mono", Map::switchFloat, &PL::lfo1Mono),
    x("lfo2Rate", Map::lfo2Rate),
    f("lfo2Phase", Map::plain, &PL::lfo2Phase),
    b("lfo2Trigger", Map::switchOn, &PL::lfo2Trigger),
    x("lfo2Sync", Map::lfo2Sync),
    b("lfo2Unipolar", Map::switchOn, &PL::lfo2Unipolar),
    f("lfo2Delay", Map::plain, &PL::lfo2Delay),
    f("lfo2Skew", Map::plain, &PL::lfo2Skew),
    f("lfo2Mono", Map::switchFloat, &PL::lfo2Mono),

    f("highPass", Map::square, &PL::highPass),
    f("freeEnvelopeSmooth", Map::smoothLength, &PL::freeEnvelopeSmooth),
    i("osc1Waveform", Map::waveform, &PL::osc1Waveform),
    i("osc2Waveform", Map::waveform, &PL::osc2Waveform),
    i("subOscWaveform", Map::waveform, &PL::subOscWaveform),
    i("lfo1Waveform", Map::rounded, &PL::lfo1Waveform),
    i("lfo2Waveform", Map::rounded, &PL::lfo2Waveform),
    f("modulationwheel", Map::plain, &PL::modulationwheel),
    f("p1", Map::plain, &PL::p1),
    f("p2", Map::bipolar, &PL::p2),
    f("p3", Map::plain, &PL::p3),
    f("p4", Map::bipolar, &PL::p4),
    b("filter1Osc1", Map::switchOn, &PL::filter1Osc1),
    b("filter1Osc2", Map::switchOn, &PL::filter1Osc2),
    b("filter1Osc3", Map::switchOn, &PL::filter1Osc3),
    b("filter1Noise", Map::switchOn, &PL::filter1Noise),
    b("filter2Osc1", Map::switchOn, &PL::filter2Osc1),
    b("filter2Osc2", Map::switchOn, &PL::filter2Osc2),
    b("filter2Osc3", Map::switchOn, &PL::filter2Osc3),
    b("filter2Noise", Map::switchOn, &PL::filter2Noise),
    f("osc1Fm", Map::plain, &PL::osc1Fm),
    f("osc2Ring", Map::plain, &PL::osc2Ring),
    b("filterTrigger", Map::switchOn, &PL::filterTrigger),
    f("noisePan", Map::plain, &PL::noisePan),
    b("midilearn", Map::switchOn, &PL::midilearn),
    b("midilock", Map::switchOn, &PL::midilock),
    b("mpePitchEnabled", Map::atLeastHalf, &PL::mpePitchEnabled),
    x("midiclear", Map::midiClear),
};

// ID to row, built once; lookups neither lock nor allocate.
const juce::HashMap<juce::String, int>& rowIndex()
{
    static const auto index = [] {
        auto map = std::make_unique<juce::HashMap<juce::String, int>>(211);
        for (int n = 0; n < static_cast<int>(std::size(kRows)); ++n)
            map->set(kRows[n].id, n);
        return map;
    }();
    return *index;
}

float semitones(float v)
{
    return static_cast<float>(static_cast<int>(48.0f * v - 24.0f));
}

// The derived envelope-rate fields, in the order of ParamListener::envelopeTimes.
constexpr PL::F PL::*kEnvelopeRateFields[PL::numEnvelopeRates] = {&PL::ampAttack,   &PL::ampDecay,   &PL::ampRelease,
                                                                  &PL::adsr1Attack, &PL::adsr1Decay, &PL::adsr1Release,
                                                                  &PL::adsr2Attack, &PL::adsr2Decay, &PL::adsr2Release};

int envelopeRateSlot(PL::F PL::*field)
{
    for (int n = 0; n < PL::numEnvelopeRates; ++n)
        if (kEnvelopeRateFields[n] == field)
            return n;
    return -1;
}

float lfoRate(float v, bool synced, float bpm)
{
    if (!synced)
        return 400.0f * v * v * v * v;
    float rate = v;
    SyncedRates::getSyncedLfoRate(rate, bpm);
    return rate;
}

constexpr float kSmootherFactors[PL::numSmoothers] = {2000, 2000, 2000, 300, 300, 300, 300, 300, 300, 300, 300};
} // namespace

ParamListener::ParamListener(juce::AudioProcessorValueTreeState& state)
    : params(state), midiLearnMap(state), mtsClient(std::make_unique<MtsClient>()),
      parameterIds(ParameterAccess::allParameterIds(state))
{
    for (int n = 0; n < numSmoothers; ++n)
        smoothers[static_cast<size_t>(n)] = dsp::OnePoleSmoother(kSmootherFactors[n]);
}

ParamListener::~ParamListener()
{
    if (registered)
        for (const auto& id : parameterIds)
            params.removeParameterListener(id, this);
}

float ParamListener::envelopeRate(float v, float rate)
{
    const double d = 1.0 - static_cast<double>(v);
    const double curve = 0.002 * std::pow(d, 4.0) + 0.3 * std::pow(d, 42.0);
    return (44100.0f / rate) * static_cast<float>(curve);
}

void ParamListener::setSampleRate(float newSampleRate)
{
    sampleRate = newSampleRate > 0.0f && std::isfinite(newSampleRate) ? newSampleRate : 44100.0f;

    // Registration and the first values come once, on the constructing thread. Later calls
    // come from the audio thread; they re-apply no value (another thread may be changing it,
    // and "midiclear" would fire again) and only derive what depends on the rate.
    if (!registered)
    {
        for (const auto& id : parameterIds)
        {
            params.addParameterListener(id, this);
            parameterChanged(id, ParameterAccess::plainValue(params, id));
        }
        registered = true;
    }
    ratesPending.exchange(false, std::memory_order_acquire);
    deriveRates();

    pitchwheel = 0.0f;
    modulationwheel = 0.0f;
    breath = 0.0f;
    pressure = 0.0f;

    for (auto& smoother : smoothers)
        smoother.setSampleRate(sampleRate);
}

void ParamListener::deriveRates()
{
    const float rate = sampleRate;
    for (int n = 0; n < numEnvelopeRates; ++n)
        this->*kEnvelopeRateFields[n] = envelopeRate(envelopeTimes[static_cast<size_t>(n)], rate);
    lfo1Rate = lfoRate(lfo1RateValue, lfo1Sync, bpm);
    lfo2Rate = lfoRate(lfo2RateValue, lfo2Sync, bpm);
}

void ParamListener::parameterChanged(const juce::String& parameterId, float v)
{
    const auto& index = rowIndex();
    if (!index.contains(parameterId))
        return;
    const auto& row = kRows[index[parameterId]];

    auto setFloat = [&](float value) { (this->*row.floatField) = value; };
    auto setInt = [&](int value) { (this->*row.intField) = value; };
    auto setBool = [&](bool value) { (this->*row.boolField) = value; };

    switch (row.map)
    {
        case Map::plain:
            setFloat(v);
            break;
        case Map::square:
            setFloat(v * v);
            break;
        case Map::bipolar:
            setFloat(2.0f * v - 1.0f);
            break;
        case Map::semitones:
            setFloat(semitones(v));
            break;
        case Map::rounded:
            setInt(static_cast<int>(v + 0.5f));
            break;
        case Map::waveform:
            setInt(static_cast<int>(4.0f * v + 0.5f));
            break;
        case Map::unisonCount:
            setInt(static_cast<int>(6.0f * v + 0.5f) + 1);
            break;
        case Map::pulseWidth:
            setFloat(0.99f * v + 0.01f);
            break;
        case Map::switchOn:
            setBool(v > 0.5f);
            break;
        case Map::switchFloat:
            setFloat(v > 0.5f ? 1.0f : 0.0f);
            break;
        case Map::inverter:
            setFloat(v > 0.5f ? -1.0f : 1.0f);
            break;
        case Map::atLeastHalf:
            setBool(v >= 0.5f);
            break;
        case Map::envelopeRate:
            envelopeTimes[static_cast<size_t>(envelopeRateSlot(row.floatField))] = v;
            ratesPending.store(true, std::memory_order_release);
            break;
        case Map::cutoff:
            setFloat((legacyMode ? 1.0f : 1.04f) * v);
            break;
        case Map::smoothLength:
            setFloat(2000.0f * v * v + 1.0f);
            break;
        case Map::drive:
        {
            const float drive = (4.0f * v + 1.0f) * 0.25f;
            filterDrive = drive;
            filterDriveInverse = 1.0f / drive;
            break;
        }
        case Map::portamentoMode:
        {
            const int mode = static_cast<int>(v + 0.5f);
            portamentoMode = mode;
            portamentoOn = mode != 0;
            break;
        }
        case Map::lfo1Rate:
            lfo1RateValue = v;
            ratesPending.store(true, std::memory_order_release);
            break;
        case Map::lfo2Rate:
            lfo2RateValue = v;
            ratesPending.store(true, std::memory_order_release);
            break;
        case Map::lfo1Sync:
            lfo1Sync = v > 0.5f;
            ratesPending.store(true, std::memory_order_release);
            break;
        case Map::lfo2Sync:
            lfo2Sync = v > 0.5f;
            ratesPending.store(true, std::memory_order_release);
            break;
        case Map::midiClear:
            if (v > 0.5f)
                midiLearnMap.clear();
            break;
    }
}

void ParamListener::stepSmoothers()
{
    filter1CutoffSmoothed = smoothers[filter1CutoffSmoother].step(filter1Cutoff);
    filter2CutoffSmoothed = smoothers[filter2CutoffSmoother].step(filter2Cutoff);
    filterLinkSmoothed = smoothers[filterLinkSmoother].step(filterLink);
    volumeSmoothed = smoothers[volumeSmoother].step(volume);
    osc1VolumeSmoothed = smoothers[osc1VolumeSmoother].step(osc1Volume);
    osc2VolumeSmoothed = smoothers[osc2VolumeSmoother].step(osc2Volume);
    subOscVolumeSmoothed = smoothers[subOscVolumeSmoother].step(subOscVolume);
    pitchwheelSmoothed = smoothers[pitchwheelSmoother].step(pitchwheel);
    breathSmoothed = smoothers[breathSmoother].step(breath);
    pressureSmoothed = smoothers[pressureSmoother].step(pressure);
    modulationwheelSmoothed = smoothers[modulationwheelSmoother].step(modulationwheel);
}
