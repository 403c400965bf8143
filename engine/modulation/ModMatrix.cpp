/*
 * Holds the fixed name and scale tables indexed by the Source and Target enums, evaluates on the
 * audio thread, and edits under editLock. Each edit changes edited, publishes a copy through the
 * snapshot exchange and bumps the version. Evaluation takes the newest copy and clears every row
 * to the unmodulated marker when rowResets has moved. It then loads each driven target's base once
 * and runs one lane template, four or eight wide, over the voices in a bit mask.
 */
#include "engine/modulation/ModMatrix.h"

#include "engine/ParamListener.h"
#include "engine/Simd.h"

#include <algorithm>

namespace
{
using PL = ParamListener;

struct SourceRow
{
    const char* name;
    float scale; // shown by the editor only
};

// One row per source, by index.
constexpr SourceRow kSources[ModMatrix::numSources] = {
    {"ADSR AMP", 1.0f},  {"ADSR 1", 1.0f},    {"MOD Env", 1.0f},    {"LFO 1", 1.0f},    {"LFO 2", 1.0f},
    {"Breath", 1.0f},    {"ModWheel", 1.0f},  {"PitchWheel", 1.0f}, {"Pressure", 1.0f}, {"SubOsc", 1.0f},
    {"Velocity", 1.0f},  {"Alternate", 1.0f}, {"Random", 1.0f},     {"+1", 1.0f},       {"P 1", 1.0f},
    {"P 2", 1.0f},       {"P 3", 1.0f},       {"P 4", 1.0f},        {"Noise", 1.0f},    {"+2", 2.0f},
    {"ADSR 2", 1.0f},    {"Keytrack", 1.0f},  {"MPE T", 1.0f},      {"MPE P", 1.0f},    {"MPE Pitch", 1.0f},
    {"Noise Col", 1.0f},
};

struct TargetRow
{
    const char* name;
    // The constructor resolves this against the listener it is given and keeps the field's
    // address, so that listener has to outlive the matrix.
    const PL::F PL::*base; // the unmodulated value
    float scale;           // applied to every connection into the target
};

// One row per target, by index.
const TargetRow kTargets[ModMatrix::numTargets] = {
    {"Osc1Volume", &PL::osc1VolumeSmoothed, 1.0f},
    {"Osc1Pan", &PL::osc1Pan, 1.0f},
    {"Osc1Tune", &PL::osc1Tune, 24.0f},
    {"Osc1Pw", &PL::osc1Pw, 0.5f},
    {"Osc1Detune", &PL::osc1Detune, 1.0f},
    {"Osc2Volume", &PL::osc2VolumeSmoothed, 1.0f},
    {"Osc2Pan", &PL::osc2Pan, 1.0f},
    {"Osc2Tune", &PL::osc2Tune, 24.0f},
    {"Osc2Pw", &PL::osc2Pw, 0.5f},
    {"Osc2Detune", &PL::osc2Detune, 1.0f},
    {"SubOscVolume", &PL::subOscVolumeSmoothed, 1.0f},
    {"SubOscPan", &PL::subOscPan, 1.0f},
    {"SubOscTune", &PL::subOscTune, 24.0f},
    {"SubOscPw", &PL::subOscPw, 0.5f},
    {"NoiseVolume", &PL::noiseVolume, 1.0f},
    {"Filter1Cutoff", &PL::filter1CutoffSmoothed, 1.0f},
    {"Filter1Resonance", &PL::filter1Resonance, 1.0f},
    {"Filter1Envelope", &PL::filter1Envelope, 1.0f},
    {"Filter2Cutoff", &PL::filter2CutoffSmoothed, 1.0f},
    {"Filter2Resonance", &PL::filter2Resonance, 1.0f},
    {"Filter2Envelope", &PL::filter2Envelope, 1.0f},
    {"FilterLink", &PL::filterLinkSmoothed, 1.0f},
    {"Lfo1Rate", &PL::lfo1Rate, 100.0f},
    {"Lfo2Rate", &PL::lfo2Rate, 100.0f},
    {"MasterVolume", &PL::volumeSmoothed, 1.0f},
    {"MasterTune", &PL::transpose, 24.0f},
    {"MasterPan", &PL::pan, 1.0f},
    {"NoiseColor", &PL::noiseColor, 1.0f},
    {"NoisePan", &PL::noisePan, 1.0f},
    {"FM", &PL::osc1Fm, 1.0f},
    {"RING", &PL::osc2Ring, 1.0f},
};

bool isFinite(float x)
{
    return std::isfinite(x);
}
} // namespace

// Each target's base address and scale are resolved once, and every row starts at the marker, so a
// target read before any evaluation returns its base.
ModMatrix::ModMatrix(const ParamListener& listener)
{
    for (int t = 0; t < numTargets; ++t)
    {
        targetScales[static_cast<size_t>(t)] = kTargets[t].scale;
        targetBase[static_cast<size_t>(t)] = &(listener.*(kTargets[t].base));
    }

    sourceValues.fill(0.0f);
    // evaluate(int, const float*) skips these two indices, so the constants survive every copy.
    sourceValues[plusOneSource] = 1.0f;
    sourceValues[plusTwoSource] = 2.0f;
    for (int lane = 0; lane < numLanes; ++lane)
    {
        // The lane path reads only sourceLanes, so each voice column needs the constants too.
        sourceLanes[plusOneSource][lane] = 1.0f;
        sourceLanes[plusTwoSource][lane] = 2.0f;
    }
    for (auto& row : rows)
        std::fill(std::begin(row), std::end(row), unmodulated);
    dsp::simdLevel(); // chosen here, not on the audio thread
}

juce::String ModMatrix::sourceName(int source)
{
    return isValidSource(source) ? juce::String(kSources[source].name) : juce::String();
}

juce::String ModMatrix::targetName(int target)
{
    return isValidTarget(target) ? juce::String(kTargets[target].name) : juce::String();
}

float ModMatrix::sourceScale(int source)
{
    return isValidSource(source) ? kSources[source].scale : 0.0f;
}

float ModMatrix::targetScale(int target)
{
    return isValidTarget(target) ? kTargets[target].scale : 0.0f;
}

//==============================================================================
void ModMatrix::evaluate()
{
    evaluate(currentVoice, sourceValues.data());
}

void ModMatrix::evaluate(int voice, const float* sources)
{
    for (int s = 0; s < numSources; ++s)
        if (s != plusOneSource && s != plusTwoSource)
            sourceValues[static_cast<size_t>(s)] = sources[s];
    currentVoice = voice;
    // An out-of-range voice still calls evaluateRows with no bits: a pending row reset is applied,
    // but no voice's row is written.
    if (voice < 0 || voice >= numVoices)
    {
        evaluateRows(0);
        return;
    }
    // Voice 5, say, gets its values in column 5 and is evaluated with bits 1 << 5 = 32 through the
    // lane code.
    for (int s = 0; s < numSources; ++s)
        sourceLanes[s][voice] = sourceValues[static_cast<size_t>(s)];
    evaluateRows(1u << voice);
}

void ModMatrix::evaluateLanes(uint32_t voiceBits)
{
    // Bits at or above numVoices are dropped, so only real voices' lanes are written.
    evaluateRows(voiceBits & ((1u << numVoices) - 1u));
}

namespace
{
// Every driven target starts from its base value, then each connection adds to it, so several
// connections into one target sum up; the voices in the lanes from lane0 on, as masked.
template <typename V>
BRENOR_INLINE void evaluateGroup(float (&rows)[ModMatrix::numTargets][ModMatrix::numLanes],
                                 const float (&sources)[ModMatrix::numSources][ModMatrix::numLanes],
                                 const MatrixConnection* items, int count, const float* bases, const float* scales,
                                 int lane0, dsp::MaskOf<V> m)
{
    // Each driven target's masked lanes go back to the base first, overwriting any marker; a
    // target with two connections is simply written twice.
    for (int i = 0; i < count; ++i)
    {
        const auto t = static_cast<size_t>(items[i].target);
        dsp::storeMasked<V>(rows[t] + lane0, dsp::splat<V>(bases[t]), m);
    }
    for (int i = 0; i < count; ++i)
    {
        const auto& c = items[i];
        const auto t = static_cast<size_t>(c.target);
        // Per lane this is depth x target scale x source x amount source. Depth 0.25 on Osc1Tune
        // (scale 24), with source 0.5 and the +1 amount source, adds 0.25 x 24 x 0.5 x 1 = 3.
        const V amount = (c.depth * scales[t]) * dsp::load<V>(sources[c.source] + lane0) *
                         dsp::load<V>(sources[c.amountsource] + lane0);
        // Reading the running sum back makes connections into one target add up; unmasked lanes
        // are untouched.
        dsp::storeMasked<V>(rows[t] + lane0, dsp::load<V>(rows[t] + lane0) + amount, m);
    }
}

template <typename V>
BRENOR_INLINE void evaluateAll(float (&rows)[ModMatrix::numTargets][ModMatrix::numLanes],
                               const float (&sources)[ModMatrix::numSources][ModMatrix::numLanes],
                               const MatrixConnection* items, int count, const float* bases, const float* scales,
                               uint32_t bits)
{
    constexpr int width = dsp::widthOf<V>;
    for (int lane0 = 0; lane0 < ModMatrix::numLanes; lane0 += width)
    {
        // This group's slice of the mask: four lanes wide with only voice 5 set, lane0 0 gives 0
        // and is skipped, and lane0 4 gives 0b0010, so only lane 5 is written.
        const uint32_t group = (bits >> lane0) & ((1u << width) - 1u);
        if (group != 0)
            evaluateGroup<V>(rows, sources, items, count, bases, scales, lane0, dsp::laneMask<V>(group));
    }
}

void evaluateSse2(float (&rows)[ModMatrix::numTargets][ModMatrix::numLanes],
                  const float (&sources)[ModMatrix::numSources][ModMatrix::numLanes], const MatrixConnection* items,
                  int count, const float* bases, const float* scales, uint32_t bits)
{
    evaluateAll<dsp::Vec4>(rows, sources, items, count, bases, scales, bits);
}

BRENOR_AVX2 void evaluateAvx2(float (&rows)[ModMatrix::numTargets][ModMatrix::numLanes],
                              const float (&sources)[ModMatrix::numSources][ModMatrix::numLanes],
                              const MatrixConnection* items, int count, const float* bases, const float* scales,
                              uint32_t bits)
{
    evaluateAll<dsp::WideVec>(rows, sources, items, count, bases, scales, bits);
}
} // namespace

void ModMatrix::evaluateRows(uint32_t voiceBits)
{
    const ConnectionList& list = published.acquire();
    // A moved counter means a removal or replacement. Every row of every voice returns to the
    // marker, voices outside voiceBits included, and those read their base until their own
    // evaluation.
    if (list.rowResets != appliedRowResets)
    {
        appliedRowResets = list.rowResets;
        for (auto& row : rows)
            std::fill(std::begin(row), std::end(row), unmodulated);
    }
    // This comes after the reset check, so an empty list or mask still clears stale rows.
    if (voiceBits == 0 || list.count == 0)
        return;

    // Only driven targets' entries are filled, and evaluateGroup reads bases only through a
    // connection's target. Loading each once gives every voice in this call the same base.
    float bases[numTargets];
    for (int i = 0; i < list.count; ++i)
    {
        const auto t = static_cast<size_t>(list.items[static_cast<size_t>(i)].target);
        bases[t] = targetBase[t]->load();
    }
    if (dsp::simdLevel() == dsp::SimdLevel::avx2)
        evaluateAvx2(rows, sourceLanes, list.items.data(), list.count, bases, targetScales.data(), voiceBits);
    else
        evaluateSse2(rows, sourceLanes, list.items.data(), list.count, bases, targetScales.data(), voiceBits);
}

//==============================================================================
int ModMatrix::findPair(int source, int target) const
{
    for (int i = 0; i < edited.count; ++i)
    {
        const auto& c = edited.items[static_cast<size_t>(i)];
        if (c.source == source && c.target == target)
            return i;
    }
    return -1;
}

void ModMatrix::publish()
{
    auto& back = published.back();
    // Only count items are copied; anything past count in the back buffer is older data that
    // evaluation never reads, since it stops at count.
    std::copy(edited.items.begin(), edited.items.begin() + edited.count, back.items.begin());
    back.count = edited.count;
    // The reset counter travels with the list, so the audio thread resets the rows together with
    // the list that needs it.
    back.rowResets = edited.rowResets;
    published.publish();
}

void ModMatrix::getConnectionsForTarget(int target, juce::Array<MatrixConnection>& out) const
{
    std::lock_guard<std::mutex> lock(editLock);
    for (int i = 0; i < edited.count; ++i)
        if (edited.items[static_cast<size_t>(i)].target == target)
            out.add(edited.items[static_cast<size_t>(i)]);
}

bool ModMatrix::addConnection(int source, int target)
{
    if (!isValidSource(source) || !isValidTarget(target))
        return false;

    std::lock_guard<std::mutex> lock(editLock);
    // A duplicate pair or a full list is rejected before anything is published or counted.
    if (findPair(source, target) >= 0 || edited.count >= maxConnections)
        return false;

    MatrixConnection connection;
    connection.source = source;
    connection.target = target;
    // The defaults, depth 0 and the +1 amount source, leave the target driven but at its base
    // until an amount is set.
    edited.items[static_cast<size_t>(edited.count++)] = connection;
    publish();
    markChanged();
    return true;
}

bool ModMatrix::removeConnection(int source, int target)
{
    std::lock_guard<std::mutex> lock(editLock);
    const int index = findPair(source, target);
    if (index < 0)
        return false;

    // Shifts later connections down one place in order; copying forward is valid because the
    // destination starts before the source range.
    std::copy(edited.items.begin() + index + 1, edited.items.begin() + edited.count, edited.items.begin() + index);
    --edited.count;
    // The removed connection's target must stop holding its last modulated value; the
    // targets still connected are rewritten by their next evaluation.
    ++edited.rowResets;
    publish();
    markChanged();
    return true;
}

void ModMatrix::setConnectionSnap(int source, int target, bool snap)
{
    std::lock_guard<std::mutex> lock(editLock);
    const int index = findPair(source, target);
    if (index < 0)
        return;
    // The evaluation ignores snap, but the change is still published and counted so views redraw.
    edited.items[static_cast<size_t>(index)].snap = snap;
    publish();
    markChanged();
}

void ModMatrix::setConnectionAmountSource(int source, int target, int amountSource)
{
    // Only amountSource is checked here; a source or target out of range just finds no pair.
    if (!isValidSource(amountSource))
        return;

    std::lock_guard<std::mutex> lock(editLock);
    const int index = findPair(source, target);
    if (index < 0)
        return;
    edited.items[static_cast<size_t>(index)].amountsource = amountSource;
    publish();
    markChanged();
}

float ModMatrix::setConnectionAmount(int source, int target, float knob, bool snap, float scale)
{
    // A non-finite knob becomes the centre, which gives depth 0.
    if (!isFinite(knob))
        knob = 0.5f;
    const float d = MatrixConnection::depthForIntensity(knob);

    std::lock_guard<std::mutex> lock(editLock);
    const int index = findPair(source, target);
    if (index < 0)
        return 0.0f;

    auto& c = edited.items[static_cast<size_t>(index)];
    // A zero or non-finite scale skips snapping, since dividing by it would give a non-finite
    // depth.
    if (snap && scale != 0.0f && isFinite(scale))
    {
        // Whole units of what the editor shows (depth x scale): whole semitones on a tune
        // target. std::round rounds halves away from zero.
        c.depth = std::round(d * scale) / scale;
        // The stored knob follows the snapped depth, about 0.770 here, so it can differ from the
        // knob passed in.
        c.modIntensity = MatrixConnection::intensityForDepth(c.depth);
    }
    else
    {
        c.modIntensity = knob;
        c.depth = d;
    }
    publish();
    markChanged();
    return c.depth;
}

juce::Array<MatrixConnection> ModMatrix::getConnections() const
{
    std::lock_guard<std::mutex> lock(editLock);
    juce::Array<MatrixConnection> copy;
    copy.addArray(edited.items.data(), edited.count);
    return copy;
}

int ModMatrix::setConnections(const juce::Array<MatrixConnection>& newConnections)
{
    std::lock_guard<std::mutex> lock(editLock);
    // The list is rebuilt from empty, and each input is taken by value so the changes below leave
    // the caller's array alone.
    edited.count = 0;
    for (auto c : newConnections)
    {
        if (edited.count >= maxConnections)
            break;
        if (!isValidSource(c.source) || !isValidSource(c.amountsource) || !isValidTarget(c.target))
            continue;
        // If either value is non-finite, both are reset to no modulation: depth 0 with knob 0.5.
        if (!isFinite(c.depth) || !isFinite(c.modIntensity))
        {
            c.depth = 0.0f;
            c.modIntensity = 0.5f;
        }
        c.depth = std::clamp(c.depth, -MatrixConnection::maxDepth, MatrixConnection::maxDepth);
        edited.items[static_cast<size_t>(edited.count++)] = c;
    }
    // Bumped even when the new list equals the old one, so any replacement restarts every row from
    // the marker.
    ++edited.rowResets;
    publish();
    markChanged();
    return edited.count;
}

int ModMatrix::getNumConnections() const
{
    std::lock_guard<std::mutex> lock(editLock);
    return edited.count;
}
