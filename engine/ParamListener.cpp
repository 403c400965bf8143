/*
 * Maps each host parameter's plain value into the listener's relaxed fields through kRows, a table
 * pairing each parameter ID with a mapping kind and at most one member pointer of float, int or
 * bool type. apply finds the row through an index from table position to row, built on first use,
 * then switches on the kind. Values that also depend on the sample rate or tempo (envelope times,
 * LFO rates and sync) are only recorded and raise ratesPending, and deriveRates turns them into
 * rate fields. The first setSampleRate registers for every known parameter and applies its current
 * value; the destructor unregisters only after that.
 */
#include "engine/ParamListener.h"

#include "engine/ParameterAccess.h"
#include "engine/SyncedRates.h"
#include "engine/midi/QuibMidiProcessor.h"
#include "engine/tuning/MtsClient.h"

#include <cmath>

namespace
{
using PL = ParamListener;

// How a row turns a plain value v into its fields; the kinds without a formula write named fields
// in their own case or record values for deriveRates.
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
    // These four store their value and raise ratesPending, so lfo1Rate and lfo2Rate are derived
    // afresh, not written here.
    lfo1Rate,
    lfo2Rate,
    lfo1Sync,
    lfo2Sync,
    portamentoMode,
    midiClear
};

// One table entry: at most one of the three pointers is set, and apply dereferences only the one
// its map writes; every f row uses a float kind, every i row an int kind (rounded, waveform,
// unisonCount) and every b row a bool kind (switchOn, atLeastHalf).
struct Row
{
    ParamId id;
    Map map;
    PL::F PL::*floatField = nullptr;
    PL::I PL::*intField = nullptr;
    PL::B PL::*boolField = nullptr;
};

// Row builders, one per field type, so each table line names only the pointer it needs; x gives a
// row with no pointer, whose case in apply writes named fields itself.
Row f(ParamId id, Map map, PL::F PL::*field)
{
    return {id, map, field, nullptr, nullptr};
}
Row i(ParamId id, Map map, PL::I PL::*field)
{
    return {id, map, nullptr, field, nullptr};
}
Row b(ParamId id, Map map, PL::B PL::*field)
{
    return {id, map, nullptr, nullptr, field};
}
Row x(ParamId id, Map map)
{
    return {id, map, nullptr, nullptr, nullptr};
}

// One row per parameter this listener maps; the others belong to other engine objects.
const Row kRows[] = {
    f(ParamId::pitchwheel, Map::bipolar, &PL::pitchwheel),
    f(ParamId::volume, Map::square, &PL::volume),
    f(ParamId::transpose, Map::semitones, &PL::transpose),
    f(ParamId::fineTune, Map::bipolar, &PL::fineTune),
    f(ParamId::pan, Map::plain, &PL::pan),
    x(ParamId::portamentoMode, Map::portamentoMode),
    f(ParamId::portamentoIntensity, Map::plain, &PL::portamentoIntensity),
    b(ParamId::portamentoTimeMode, Map::switchOn, &PL::portamentoTimeMode),
    f(ParamId::velocityMode, Map::plain, &PL::velocityMode),
    i(ParamId::velocityScale, Map::rounded, &PL::velocityScale),
    b(ParamId::voiceStealingMode, Map::switchOn, &PL::voiceStealingMode),

    f(ParamId::filter1Cutoff, Map::cutoff, &PL::filter1Cutoff),
    f(ParamId::filter1Resonance, Map::plain, &PL::filter1Resonance),
    f(ParamId::filter1KeyFollow, Map::bipolar, &PL::filter1KeyFollow),
    f(ParamId::filter1Envelope, Map::bipolar, &PL::filter1Envelope),
    i(ParamId::filter1Mode, Map::rounded, &PL::filter1Mode),
    f(ParamId::filter2Cutoff, Map::cutoff, &PL::filter2Cutoff),
    f(ParamId::filter2Resonance, Map::plain, &PL::filter2Resonance),
    f(ParamId::filter2KeyFollow, Map::bipolar, &PL::filter2KeyFollow),
    f(ParamId::filter2Envelope, Map::bipolar, &PL::filter2Envelope),
    i(ParamId::filter2Mode, Map::rounded, &PL::filter2Mode),
    f(ParamId::filterLink, Map::bipolar, &PL::filterLink),
    x(ParamId::filterDrive, Map::drive),
    b(ParamId::filterRouting, Map::switchOn, &PL::filterRouting),
    f(ParamId::filterBalance, Map::plain, &PL::filterBalance),

    f(ParamId::osc1Volume, Map::square, &PL::osc1Volume),
    f(ParamId::osc1Detune, Map::square, &PL::osc1Detune),
    f(ParamId::osc1Stereo, Map::plain, &PL::osc1Stereo),
    f(ParamId::osc1Pan, Map::plain, &PL::osc1Pan),
    f(ParamId::osc1Tune, Map::semitones, &PL::osc1Tune),
    f(ParamId::osc1FineTune, Map::bipolar, &PL::osc1FineTune),
    f(ParamId::osc1Phase, Map::plain, &PL::osc1Phase),
    f(ParamId::osc1IsTriggered, Map::switchFloat, &PL::osc1IsTriggered),
    f(ParamId::osc1Pw, Map::pulseWidth, &PL::osc1Pw),
    f(ParamId::osc1Mix, Map::plain, &PL::osc1Mix),
    b(ParamId::osc1HardSync, Map::switchOn, &PL::osc1HardSync),
    i(ParamId::osc1NumberOfVoices, Map::unisonCount, &PL::osc1NumberOfVoices),
    f(ParamId::osc1Inv, Map::inverter, &PL::osc1Inv),

    f(ParamId::osc2Volume, Map::square, &PL::osc2Volume),
    f(ParamId::osc2Detune, Map::square, &PL::osc2Detune),
    f(ParamId::osc2Stereo, Map::plain, &PL::osc2Stereo),
    f(ParamId::osc2Pan, Map::plain, &PL::osc2Pan),
    f(ParamId::osc2Tune, Map::semitones, &PL::osc2Tune),
    f(ParamId::osc2FineTune, Map::bipolar, &PL::osc2FineTune),
    f(ParamId::osc2Phase, Map::plain, &PL::osc2Phase),
    f(ParamId::osc2IsTriggered, Map::switchFloat, &PL::osc2IsTriggered),
    f(ParamId::osc2Pw, Map::pulseWidth, &PL::osc2Pw),
    f(ParamId::osc2Mix, Map::plain, &PL::osc2Mix),
    b(ParamId::osc2HardSync, Map::switchOn, &PL::osc2HardSync),
    i(ParamId::osc2NumberOfVoices, Map::unisonCount, &PL::osc2NumberOfVoices),
    f(ParamId::osc2Inv, Map::inverter, &PL::osc2Inv),

    f(ParamId::subOscVolume, Map::square, &PL::subOscVolume),
    f(ParamId::subOscTune, Map::semitones, &PL::subOscTune),
    f(ParamId::subOscFineTune, Map::bipolar, &PL::subOscFineTune),
    f(ParamId::subOscPhase, Map::plain, &PL::subOscPhase),
    f(ParamId::subOscIsTriggered, Map::switchFloat, &PL::subOscIsTriggered),
    f(ParamId::subOscPan, Map::plain, &PL::subOscPan),
    f(ParamId::subOscPw, Map::pulseWidth, &PL::subOscPw),
    f(ParamId::subOscInv, Map::inverter, &PL::subOscInv),
    f(ParamId::noiseVolume, Map::square, &PL::noiseVolume),
    f(ParamId::noiseColor, Map::plain, &PL::noiseColor),

    f(ParamId::ampAttack, Map::envelopeRate, &PL::ampAttack),
    f(ParamId::ampDecay, Map::envelopeRate, &PL::ampDecay),
    f(ParamId::ampSustain, Map::square, &PL::ampSustain),
    f(ParamId::ampRelease, Map::envelopeRate, &PL::ampRelease),
    f(ParamId::ampShapeAttack, Map::plain, &PL::ampShapeAttack),
    f(ParamId::ampShapeDecay, Map::plain, &PL::ampShapeDecay),
    f(ParamId::ampShapeRelease, Map::plain, &PL::ampShapeRelease),
    f(ParamId::adsr1Attack, Map::envelopeRate, &PL::adsr1Attack),
    f(ParamId::adsr1Decay, Map::envelopeRate, &PL::adsr1Decay),
    f(ParamId::adsr1Sustain, Map::square, &PL::adsr1Sustain),
    f(ParamId::adsr1Release, Map::envelopeRate, &PL::adsr1Release),
    f(ParamId::adsr1ShapeAttack, Map::plain, &PL::adsr1ShapeAttack),
    f(ParamId::adsr1ShapeDecay, Map::plain, &PL::adsr1ShapeDecay),
    f(ParamId::adsr1ShapeRelease, Map::plain, &PL::adsr1ShapeRelease),
    f(ParamId::adsr2Attack, Map::envelopeRate, &PL::adsr2Attack),
    f(ParamId::adsr2Decay, Map::envelopeRate, &PL::adsr2Decay),
    f(ParamId::adsr2Sustain, Map::square, &PL::adsr2Sustain),
    f(ParamId::adsr2Release, Map::envelopeRate, &PL::adsr2Release),
    f(ParamId::adsr2ShapeAttack, Map::plain, &PL::adsr2ShapeAttack),
    f(ParamId::adsr2ShapeDecay, Map::plain, &PL::adsr2ShapeDecay),
    f(ParamId::adsr2ShapeRelease, Map::plain, &PL::adsr2ShapeRelease),

    x(ParamId::lfo1Rate, Map::lfo1Rate),
    f(ParamId::lfo1Phase, Map::plain, &PL::lfo1Phase),
    b(ParamId::lfo1Trigger, Map::switchOn, &PL::lfo1Trigger),
    x(ParamId::lfo1Sync, Map::lfo1Sync),
    b(ParamId::lfo1Unipolar, Map::switchOn, &PL::lfo1Unipolar),
    f(ParamId::lfo1Delay, Map::plain, &PL::lfo1Delay),
    f(ParamId::lfo1Skew, Map::plain, &PL::lfo1Skew),
    f(ParamId::lfo1Mono, Map::switchFloat, &PL::lfo1Mono),
    x(ParamId::lfo2Rate, Map::lfo2Rate),
    f(ParamId::lfo2Phase, Map::plain, &PL::lfo2Phase),
    b(ParamId::lfo2Trigger, Map::switchOn, &PL::lfo2Trigger),
    x(ParamId::lfo2Sync, Map::lfo2Sync),
    b(ParamId::lfo2Unipolar, Map::switchOn, &PL::lfo2Unipolar),
    f(ParamId::lfo2Delay, Map::plain, &PL::lfo2Delay),
    f(ParamId::lfo2Skew, Map::plain, &PL::lfo2Skew),
    f(ParamId::lfo2Mono, Map::switchFloat, &PL::lfo2Mono),

    f(ParamId::highPass, Map::square, &PL::highPass),
    f(ParamId::freeEnvelopeSmooth, Map::smoothLength, &PL::freeEnvelopeSmooth),
    i(ParamId::osc1Waveform, Map::waveform, &PL::osc1Waveform),
    i(ParamId::osc2Waveform, Map::waveform, &PL::osc2Waveform),
    i(ParamId::subOscWaveform, Map::waveform, &PL::subOscWaveform),
    i(ParamId::lfo1Waveform, Map::rounded, &PL::lfo1Waveform),
    i(ParamId::lfo2Waveform, Map::rounded, &PL::lfo2Waveform),
    f(ParamId::modulationwheel, Map::plain, &PL::modulationwheel),
    f(ParamId::p1, Map::plain, &PL::p1),
    f(ParamId::p2, Map::bipolar, &PL::p2),
    f(ParamId::p3, Map::plain, &PL::p3),
    f(ParamId::p4, Map::bipolar, &PL::p4),
    b(ParamId::filter1Osc1, Map::switchOn, &PL::filter1Osc1),
    b(ParamId::filter1Osc2, Map::switchOn, &PL::filter1Osc2),
    b(ParamId::filter1Osc3, Map::switchOn, &PL::filter1Osc3),
    b(ParamId::filter1Noise, Map::switchOn, &PL::filter1Noise),
    b(ParamId::filter2Osc1, Map::switchOn, &PL::filter2Osc1),
    b(ParamId::filter2Osc2, Map::switchOn, &PL::filter2Osc2),
    b(ParamId::filter2Osc3, Map::switchOn, &PL::filter2Osc3),
    b(ParamId::filter2Noise, Map::switchOn, &PL::filter2Noise),
    f(ParamId::osc1Fm, Map::plain, &PL::osc1Fm),
    f(ParamId::osc2Ring, Map::plain, &PL::osc2Ring),
    b(ParamId::filterTrigger, Map::switchOn, &PL::filterTrigger),
    f(ParamId::noisePan, Map::plain, &PL::noisePan),
    b(ParamId::midilearn, Map::switchOn, &PL::midilearn),
    b(ParamId::midilock, Map::switchOn, &PL::midilock),
    b(ParamId::mpePitchEnabled, Map::atLeastHalf, &PL::mpePitchEnabled),
    x(ParamId::midiclear, Map::midiClear),
};

// Marks table positions with no row; apply returns at once on it.
constexpr int kNoRow = -1;

// Table position to row (kNoRow for parameters other engine objects map), built once.
const std::array<int, ParameterIds::numParameters>& rowIndex()
{
    // A function-local static, built once on the first call under the language's thread-safe
    // initialisation; if kRows listed a parameter twice, its later row would win.
    static const auto index = [] {
        std::array<int, ParameterIds::numParameters> rows;
        // Every position starts as kNoRow, so a parameter absent from kRows is ignored by apply.
        rows.fill(kNoRow);
        for (int n = 0; n < static_cast<int>(std::size(kRows)); ++n)
            rows[static_cast<size_t>(ParameterIds::tableIndex(kRows[n].id))] = n;
        return rows;
    }();
    return index;
}

float semitones(float v)
{
    // Truncates toward zero: v = 0.75 gives 12; v = 0.26 gives -11.52, stored as -11; v = 0 gives
    // -24 and v = 1 gives 24.
    return static_cast<float>(static_cast<int>(48.0f * v - 24.0f));
}

// The derived envelope-rate fields, in the order of ParamListener::envelopeTimes.
constexpr PL::F PL::*kEnvelopeRateFields[PL::numEnvelopeRates] = {&PL::ampAttack,   &PL::ampDecay,   &PL::ampRelease,
                                                                  &PL::adsr1Attack, &PL::adsr1Decay, &PL::adsr1Release,
                                                                  &PL::adsr2Attack, &PL::adsr2Decay, &PL::adsr2Release};

// Linear search for the row's field among the nine; each envelopeRate row in kRows points at one
// of them, so apply never receives -1 from here.
int envelopeRateSlot(PL::F PL::*field)
{
    for (int n = 0; n < PL::numEnvelopeRates; ++n)
        if (kEnvelopeRateFields[n] == field)
            return n;
    return -1;
}

// Free-running the rate is 400 v^4: v = 0.5 gives 400 * 0.0625 = 25, v = 1 gives 400; synced,
// SyncedRates rewrites the value in place from the tempo.
float lfoRate(float v, bool synced, float bpm)
{
    if (!synced)
        return 400.0f * v * v * v * v;
    float rate = v;
    SyncedRates::getSyncedLfoRate(rate, bpm);
    return rate;
}

// One factor per smoother in Smoother order: the two cutoffs and the filter link get 2000, the
// eight others 300.
constexpr float kSmootherFactors[PL::numSmoothers] = {2000, 2000, 2000, 300, 300, 300, 300, 300, 300, 300, 300};
} // namespace

ParamListener::ParamListener(juce::AudioProcessorValueTreeState& state, const std::atomic<bool>& legacy,
                             QuibMidiProcessorBase* handOverToUse)
    : params(state), legacyMode(legacy), midiLearnMap(state), mtsClient(std::make_unique<MtsClient>()),
      handOver(handOverToUse)
{
    // Only IDs ParameterIds recognises are kept, in host order; registration, the first values and
    // unregistration all walk this list.
    for (const auto& text : ParameterAccess::allParameterIds(state))
        if (const auto id = ParameterIds::find(text))
            hostOrder.push_back(*id);

    // Each smoother gets its factor here; setSampleRate gives it the rate.
    for (int n = 0; n < numSmoothers; ++n)
        smoothers[static_cast<size_t>(n)] = dsp::OnePoleSmoother(kSmootherFactors[n]);
}

ParamListener::~ParamListener()
{
    // A listener never registered has nothing to remove, so unregistering depends on setSampleRate
    // having run.
    if (registered)
        for (const ParamId id : hostOrder)
            params.removeParameterListener(ParameterIds::text(id), this);
}

float ParamListener::envelopeRate(float v, float rate)
{
    // The curve falls as v rises: v = 0 gives d = 1 and curve 0.002 + 0.3 = 0.302; v = 0.5 gives
    // about 0.000125, the d^42 term being negligible; v = 1 gives 0.
    const double d = 1.0 - static_cast<double>(v);
    const double curve = 0.002 * std::pow(d, 4.0) + 0.3 * std::pow(d, 42.0);
    // Scaling by 44100 / rate keeps the same stage length in seconds: at 88200 every step halves.
    return (44100.0f / rate) * static_cast<float>(curve);
}

void ParamListener::setSampleRate(float newSampleRate)
{
    // A zero, negative, NaN or infinite rate falls back to 44100, so envelopeRate never divides by
    // zero or by a non-number.
    sampleRate = newSampleRate > 0.0f && std::isfinite(newSampleRate) ? newSampleRate : 44100.0f;

    // Registration and the first values come once, on the constructing thread. Later calls
    // come from the audio thread; they re-apply no value (another thread may be changing it,
    // and "midiclear" would fire again) and only derive what depends on the rate.
    if (!registered)
    {
        for (const ParamId id : hostOrder)
        {
            params.addParameterListener(ParameterIds::text(id), this);
            // Registering before reading the current value means a change made in between is still
            // picked up, by the read or by the callback.
            applyCurrent(id);
        }
        registered = true;
    }
    // The flag is cleared before deriving, since this call derives every rate anyway; a change
    // recorded after the clear raises it again and is derived at the next applyPendingRates.
    ratesPending.exchange(false, std::memory_order_acquire);
    deriveRates();

    // Zero is the centre of the bipolar pitch wheel mapping (v = 0.5); the stored parameter values
    // are not applied again, so both wheels stay at 0 until they next change.
    pitchwheel = 0.0f;
    modulationwheel = 0.0f;
    breath = 0.0f;
    pressure = 0.0f;

    for (auto& smoother : smoothers)
        smoother.setSampleRate(sampleRate);
}

void ParamListener::deriveRates()
{
    // Read once, so all nine envelope rates use the same sample rate; everything is derived again
    // whatever changed.
    const float rate = sampleRate;
    for (int n = 0; n < numEnvelopeRates; ++n)
        this->*kEnvelopeRateFields[n] = envelopeRate(envelopeTimes[static_cast<size_t>(n)], rate);
    lfo1Rate = lfoRate(lfo1RateValue, lfo1Sync, bpm);
    lfo2Rate = lfoRate(lfo2RateValue, lfo2Sync, bpm);
}

void ParamListener::applyCurrent(ParamId id)
{
    // Reads the state's raw value directly; a parameter the state lacks reads as 0.
    apply(id, ParameterAccess::plainValue(params, id));
}

void ParamListener::parameterChanged(const juce::String& parameterId, float v)
{
    // Host callback, on whichever thread changed the parameter; IDs ParameterIds does not know are
    // dropped.
    if (const auto id = ParameterIds::find(parameterId))
        apply(*id, v);
}

void ParamListener::apply(ParamId id, float v)
{
    // Constant-time lookup through rowIndex; no search of kRows per change.
    const int rowNumber = rowIndex()[static_cast<size_t>(ParameterIds::tableIndex(id))];
    if (rowNumber == kNoRow)
        return;
    const auto& row = kRows[rowNumber];

    // Each setter dereferences only its own pointer, so calling one whose pointer the row left
    // null would be undefined; the row's map picks the right one.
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
            // Rounds half up for non-negative v: 2.5 gives 3, 2.4 gives 2.
            setInt(static_cast<int>(v + 0.5f));
            break;
        case Map::waveform:
            // v = 0.3 gives int(1.7) = 1; v in 0..1 gives 0 to 4.
            setInt(static_cast<int>(4.0f * v + 0.5f));
            break;
        case Map::unisonCount:
            // v = 0 gives 1 voice, v = 0.5 gives int(3.5) + 1 = 4, v = 1 gives 7.
            setInt(static_cast<int>(6.0f * v + 0.5f) + 1);
            break;
        case Map::pulseWidth:
            // v = 0 gives 0.01 and v = 1 gives 1.0, so the width stays above 0 for v in 0..1.
            setFloat(0.99f * v + 0.01f);
            break;
        case Map::switchOn:
            // Exactly 0.5 counts as off here, unlike atLeastHalf below, where it counts as on.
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
            // Only the time is recorded; the rate field itself is written by deriveRates on the
            // audio thread.
            envelopeTimes[static_cast<size_t>(envelopeRateSlot(row.floatField))] = v;
            // Release ordering publishes the recorded value before the flag that applyPendingRates
            // exchanges with acquire.
            ratesPending.store(true, std::memory_order_release);
            break;
        case Map::cutoff:
            // v = 0.5 gives 0.52, or 0.5 in legacy mode; the switch is read at each change, so
            // toggling it affects only cutoffs applied afterwards.
            setFloat((legacyMode.load(std::memory_order_relaxed) ? 1.0f : 1.04f) * v);
            break;
        case Map::smoothLength:
            // v = 0 gives 1, v = 0.5 gives 501, v = 1 gives 2001.
            setFloat(2000.0f * v * v + 1.0f);
            break;
        case Map::drive:
        {
            // v = 0 gives drive 0.25 and inverse 4; v = 1 gives 1.25 and 0.8; for v of 0 or more
            // the drive is at least 0.25, so the division is never by zero.
            const float drive = (4.0f * v + 1.0f) * 0.25f;
            filterDrive = drive;
            filterDriveInverse = 1.0f / drive;
            break;
        }
        case Map::portamentoMode:
        {
            // Rounded like Map::rounded; any mode other than 0 turns portamento on.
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
            // Sync decides which formula lfoRate uses, so the rate must be derived again.
            lfo1Sync = v > 0.5f;
            ratesPending.store(true, std::memory_order_release);
            break;
        case Map::lfo2Sync:
            lfo2Sync = v > 0.5f;
            ratesPending.store(true, std::memory_order_release);
            break;
        case Map::midiClear:
            // A trigger: it acts as it rises and then returns to 0, so the next press rises
            // again and a saved project never holds it pressed. The return notifies the host,
            // which this thread (perhaps the audio thread) may not do, so the hand-over does it.
            if (v > 0.5f)
            {
                // Only a value above 0.5 clears, so the hand-over's return to 0 arrives here too
                // and does nothing.
                midiLearnMap.clear();
                if (handOver != nullptr)
                    handOver->requestReturnToZero(ParamId::midiclear);
            }
            break;
    }
}

void ParamListener::stepSmoothersUntilSettled(int numSamples)
{
    // Does nothing when numSamples is 0 or less.
    for (int i = 0; i < numSamples; ++i)
    {
        // A snapshot of every state before the step; states are compared exactly, so a step too
        // small to change a float counts as settled.
        std::array<float, numSmoothers> before;
        for (size_t k = 0; k < numSmoothers; ++k)
            before[k] = smoothers[k].state;
        stepSmoothers();
        bool moved = false;
        for (size_t k = 0; k < numSmoothers; ++k)
            moved |= smoothers[k].state != before[k];
        // Stops at the first step that moved none of the eleven; with unchanged targets later
        // steps would move nothing either.
        if (!moved)
            return;
    }
}

void ParamListener::stepSmoothers()
{
    // Each smoother steps toward its field's current value and the result goes to the matching
    // Smoothed field; the index names that field's smoother in the Smoother enum.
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
