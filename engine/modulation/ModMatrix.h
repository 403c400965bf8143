// The modulation matrix: the user's connections from 26 modulation sources to 31 targets,
// evaluated once per voice per sample into that voice's row of modulated target values.
//
// Threads: the editor and the preset code change the connections while the audio thread
// evaluates them. Edits are serialised among themselves and publish a complete copy of the
// list through a lock-free exchange; the audio thread picks up the newest copy at each
// evaluation, so it never waits, never allocates and never sees a half-made change. The
// rows, the source values and the current voice belong to the audio thread alone.
#pragma once

#include "engine/DspHelpers.h"
#include "engine/SnapshotExchange.h"
#include "engine/VoiceCount.h"
#include "engine/modulation/MatrixConnection.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <juce_core/juce_core.h>
#include <mutex>

class ParamListener;

class ModMatrix
{
public:
    static constexpr int numSources = 26;
    static constexpr int numTargets = 31;
    static constexpr int numVoices = kNumVoices;
    // Every source/target pair once; a document with more connections is cut there.
    static constexpr int maxConnections = numSources * numTargets;
    // A row entry holding this reads the target's unmodulated value instead.
    static constexpr float unmodulated = -999999.0f;

    enum Source
    {
        adsrAmpSource,
        adsr1Source,
        modEnvSource,
        lfo1Source,
        lfo2Source,
        breathSource,
        modWheelSource,
        pitchWheelSource,
        pressureSource,
        subOscSource,
        velocitySource,
        alternateSource,
        randomSource,
        plusOneSource, // constant 1
        p1Source,
        p2Source,
        p3Source,
        p4Source,
        noiseSource,
        plusTwoSource, // constant 2
        adsr2Source,
        keytrackSource,
        mpeTimbreSource,
        mpePressureSource,
        mpePitchSource,
        noiseColourSource
    };

    enum Target
    {
        osc1VolumeTarget,
        osc1PanTarget,
        osc1TuneTarget,
        osc1PwTarget,
        osc1DetuneTarget,
        osc2VolumeTarget,
        osc2PanTarget,
        osc2TuneTarget,
        osc2PwTarget,
        osc2DetuneTarget,
        subOscVolumeTarget,
        subOscPanTarget,
        subOscTuneTarget,
        subOscPwTarget,
        noiseVolumeTarget,
        filter1CutoffTarget,
        filter1ResonanceTarget,
        filter1EnvelopeTarget,
        filter2CutoffTarget,
        filter2ResonanceTarget,
        filter2EnvelopeTarget,
        filterLinkTarget,
        lfo1RateTarget,
        lfo2RateTarget,
        masterVolumeTarget,
        masterTuneTarget,
        masterPanTarget,
        noiseColorTarget,
        noisePanTarget,
        fmTarget,
        ringTarget
    };

    // The targets' unmodulated values are the listener's fields, read live.
    explicit ModMatrix(const ParamListener& listener);

    static bool isValidSource(int index) { return index >= 0 && index < numSources; }
    static bool isValidTarget(int index) { return index >= 0 && index < numTargets; }

    //==============================================================================
    // Audio thread. The voice sets currentVoice to its index, writes sourceValues (entries
    // 13 and 19 are constants and are never written) and evaluates; then it reads targets.

    // Evaluates the connections into the row of currentVoice from sourceValues.
    void evaluate();

    // The same for a caller that keeps its source values in a plain array of numSources
    // floats (entries 13 and 19 are ignored: the constants are used).
    void evaluate(int voice, const float* sources);

    // Every voice whose bit (1 << voice) is set at once, each from its own column of
    // sourceLanes: the voices' rows side by side, four or eight voices per instruction.
    void evaluateLanes(uint32_t voiceBits);

    // The current voice's value of a target: its modulated value, or the unmodulated base
    // when no connection drives it. Targets read before this sample's evaluation see the
    // voice's previous sample.
    float getTargetValue(int target) const { return getTargetValue(currentVoice, target); }
    float getTargetValue(int voice, int target) const
    {
        const float value = rows[static_cast<size_t>(target)][static_cast<size_t>(voice)];
        return value == unmodulated ? targetBase[static_cast<size_t>(target)]->load() : value;
    }

    // The unmodulated value of a target.
    float getBaseValue(int target) const { return targetBase[static_cast<size_t>(target)]->load(); }

    int currentVoice = 0;
    std::array<float, numSources> sourceValues{};
    // The voices side by side: [source][voice] and [target][voice]; the two constant sources
    // hold their values in every column.
    static constexpr int numLanes = kNumVoiceLanes;
    alignas(64) float sourceLanes[numSources][numLanes]{};
    alignas(64) float rows[numTargets][numLanes]{};

    //==============================================================================
    // Editing (message thread, preset reader's thread; never the audio thread). Each
    // acts on the first connection with the given source and target pair. Indices out
    // of range change nothing.

    // Appends every connection into the target, in list order; out is not cleared first.
    void getConnectionsForTarget(int target, juce::Array<MatrixConnection>& out) const;

    // Adds {source, target} with the defaults unless that pair exists; true when added.
    bool addConnection(int source, int target);

    // Removes the pair; every voice then reads the base value of the removed connection's
    // target from the next evaluation on (unless another connection drives it). True
    // when a connection was removed; a pair that is not there changes nothing, the rows
    // included.
    bool removeConnection(int source, int target);

    void setConnectionSnap(int source, int target, bool snap);
    void setConnectionAmountSource(int source, int target, int amountSource);

    // Sets the amount from a knob position 0..1 and returns the depth now stored (0 when
    // there is no such connection). With snap, depth x scale becomes a whole number; scale
    // is the target's scale times the source's scale.
    float setConnectionAmount(int source, int target, float knob, bool snap, float scale);

    // A copy of the whole list, in order (preset writer).
    juce::Array<MatrixConnection> getConnections() const;

    // Replaces the whole list (preset reader). Connections with an index out of range are
    // skipped, non-finite amounts become "no modulation", depths are limited to
    // MatrixConnection::maxDepth (the stored modIntensity is kept as it is), and at most
    // maxConnections are kept. Returns the number kept.
    int setConnections(const juce::Array<MatrixConnection>& newConnections);

    int getNumConnections() const;

    // Counts the changes of the list: every addition, removal, amount, snap or amount-source
    // edit and every replacement. A view keeps the count it last drew and redraws when it
    // differs, so any number of views see every change. Any thread.
    uint32_t version() const { return changes.load(std::memory_order_acquire); }

    //==============================================================================
    // The fixed names and scales, by index ("ADSR AMP" ... "Noise Col", "Osc1Volume" ...
    // "RING"); an index out of range gives an empty name and scale 0. Every connection into
    // a target is scaled by the target's scale; the editor shows amounts times both scales.
    static juce::String sourceName(int source);
    static juce::String targetName(int target);
    static float sourceScale(int source);
    static float targetScale(int target);

private:
    struct ConnectionList
    {
        std::array<MatrixConnection, maxConnections> items{};
        int count = 0;
        // Incremented whenever the rows must fall back to the marker (a removal or a
        // replaced list), so that a removed connection's target stops holding its last
        // modulated value. The audio thread resets the rows itself when it sees a change.
        uint32_t rowResets = 0;
    };

    int findPair(int source, int target) const; // editLock held
    void publish();                             // editLock held
    void markChanged() { changes.fetch_add(1, std::memory_order_acq_rel); }
    void evaluateRows(uint32_t voiceBits);

    std::array<const dsp::Relaxed<float>*, numTargets> targetBase{};
    std::array<float, numTargets> targetScales{}; // read by every evaluation
    std::atomic<uint32_t> changes{0};

    mutable std::mutex editLock;
    ConnectionList edited; // the authoritative list, under editLock
    SnapshotExchange<ConnectionList> published;
    uint32_t appliedRowResets = 0; // audio thread

    JUCE_DECLARE_NON_COPYABLE(ModMatrix)
};
