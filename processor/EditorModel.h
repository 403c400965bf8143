// What the editor reads and edits of the running plug-in besides its parameter attachments:
// the modulation matrix, the free envelope, the sequencer steps, the tuning, the preset
// locks and the preset's name and path, the legacy mode, the touched parameter and the
// settings. The editor reaches the engine only through this model; it never holds engine
// objects.
//
// Threads: every operation may be called on the message thread while the audio thread plays
// and while a host thread restores state or loads a preset. None makes the audio thread wait:
// edits of the matrix and of the envelope's points are published to it as whole copies, the
// other values are atomics written one by one (a step or tuning entry is picked up from the
// next time the audio thread reads it; texts are guarded by their own locks, which the audio
// thread never takes). Read-outs return copies, never references into the engine.
//
// Changes: matrixVersion, envelopeVersion, sequencerVersion and presetVersion count the
// changes of what they cover, whoever made them (this model, a preset load, a host, the
// audio thread). A view keeps the count it last drew and redraws when the count differs; no
// one clears anything, so any number of views see every change. Counts may be read on any
// thread.
#pragma once

#include "engine/ParameterId.h"
#include "engine/VoiceCount.h"
#include "engine/modulation/MatrixConnection.h"
#include "engine/modulation/SplinePoint.h"
#include "engine/sequencing/SequencerStep.h"
#include "processor/PresetLocks.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <juce_audio_processors/juce_audio_processors.h>
#include <optional>
#include <vector>

class IQuibLoadPresetBrowser;
class QuibAudioProcessor;
class QuibProperties;
class SynthEngine;

class EditorModel
{
public:
    static constexpr int numEnvelopeSteps = 16;
    static constexpr int numSequencerSteps = 16;
    static constexpr int numTuningNotes = 128;
    static constexpr int maxEnvelopePoints = 152; // start and end point included

    // Made by the processor, which outlives every editor.
    EditorModel(QuibAudioProcessor& processor, SynthEngine& engine);

    //==============================================================================
    // Parameters: the state the attachments bind to (message thread), and a parameter's
    // normalised value 0..1 (any thread).
    juce::AudioProcessorValueTreeState& parameterState();
    float parameterValue(ParamId id) const;

    // The control last pressed that carries a MIDI-learn target; MIDI learn binds the next
    // controller to it. Message thread.
    void setTouchedParameter(ParamId id);
    void clearTouchedParameter();
    std::optional<ParamId> touchedParameter() const;

    //==============================================================================
    // Modulation matrix. Sources 0..25 and targets 0..30 as ModMatrix numbers them; its
    // static sourceName, targetName, sourceScale and targetScale give the fixed tables.
    // Each edit acts on the first connection with the (source, target) pair; indices out of
    // range or a pair that no longer exists change nothing.
    std::vector<MatrixConnection> connections() const;
    std::vector<MatrixConnection> connectionsForTarget(int target) const;
    // A new connection: amount source "+1", amount 0 (knob 0.5), snap off. False when the
    // pair exists already.
    bool addConnection(int source, int target);
    bool removeConnection(int source, int target);
    void setConnectionSnap(int source, int target, bool snap);
    void setConnectionAmountSource(int source, int target, int amountSource);
    // Sets the amount from a knob position 0..1; with snap the amount shown (depth times the
    // target's and the source's scale) becomes a whole number. Returns the depth stored, 0
    // when there is no such connection.
    float setConnectionAmount(int source, int target, float knob, bool snap);
    uint32_t matrixVersion() const;

    //==============================================================================
    // Free envelope. Points come and go as whole lists: read a copy, change it, hand it
    // back; the list is sorted (start point first, end point last, the rest by x) and capped
    // on the way in. The points' editor flags (selected, dragging) travel with them.
    std::vector<SplinePoint> envelopePoints() const;
    void setEnvelopePoints(const std::vector<SplinePoint>& points);
    // Read, change and hand back in one step, so that no preset load or reset lands between
    // the read and the write: edit gets a copy of the points and returns whether it changed
    // it; only a change is sorted, handed over and counted. Other writers wait while edit
    // runs; it must not call back into the model.
    bool editEnvelopePoints(const std::function<bool(std::vector<SplinePoint>&)>& edit);
    // Removes the first selected point unless it is the start or the end point; false (and
    // nothing counted) when there was nothing to remove.
    bool removeSelectedEnvelopePoint();
    // The curve's height 0..1 at t 0..1 as the envelope plays it (unipolar), for drawing;
    // 0 where no segment covers t.
    static float envelopeCurveValue(const std::vector<SplinePoint>& points, float t);
    std::array<float, numEnvelopeSteps> envelopeSteps() const;
    // One step's value, limited to -1..1; an index outside 0..15 changes nothing.
    void setEnvelopeStep(int index, float value);
    // The default flat shape and all steps 0.
    void resetEnvelope();

    // Where the envelope plays and what its grid needs.
    struct EnvelopePlayback
    {
        float position = 0.0f;                          // the shared phase 0..1
        std::array<float, kNumVoices> voicePositions{}; // per voice while triggered per voice; 0: none
        bool trigger = false, stepMode = false, oneShot = false;
        float timeFactor = 1.0f;
        float timeSignatureNumerator = 4.0f, timeSignatureDenominator = 4.0f;
    };
    EnvelopePlayback envelopePlayback() const;
    uint32_t envelopeVersion() const;

    //==============================================================================
    // Sequencer. A step is read and replaced as a whole; the audio thread picks up a new
    // step from its next play on.
    std::array<SequencerStep::Values, numSequencerSteps> sequencerSteps() const;
    // Values are kept as given, also beyond the ranges the step columns offer (a preset may
    // hold such a step and an edit of one field must not change the others); a velocity or
    // length that is not a finite number takes its default.
    void setSequencerStep(int index, const SequencerStep::Values& values);
    // 1 to 16 steps in the cycle.
    int sequencerStepCount() const;
    // The step that played last, 0..15; before any step has played, the last active step.
    int lastPlayedSequencerStep() const;
    // The step menu's copy mark (-1: none). It lives as long as the processor, across editors.
    int copiedSequencerStep() const;
    void setCopiedSequencerStep(int index);
    uint32_t sequencerVersion() const;

    //==============================================================================
    // Tuning. The table maps MIDI notes 0..127 to pitches in semitones (identity: note n at
    // n); it is used while MTS tuning is off. Voices pick up a change at their next note.
    juce::String tuningName() const;
    std::array<float, numTuningNotes> tuningTable() const;
    // Entries that are not finite keep their previous value.
    void setTuning(const juce::String& name, const std::array<float, numTuningNotes>& table);
    // The identity table and an empty name.
    void resetTuning();

    struct MtsStatus
    {
        bool enabled = false;   // the "mtsEnabled" parameter as the engine follows it
        bool connected = false; // a tuning master is connected
        juce::String scaleName; // the master's scale name while connected
    };
    // Asks the MTS-ESP library; message thread.
    MtsStatus mtsStatus() const;

    //==============================================================================
    // Preset locks: a locked group keeps its values when a preset loads.
    using Lock = PresetLock;
    bool isLocked(Lock lock) const;
    void setLocked(Lock lock, bool locked);

    // The current preset's name ("Default" at start) and file path (empty until a file was
    // loaded or saved); loading and saving go through presetBrowser().
    juce::String presetName() const;
    juce::String presetPath() const;
    uint32_t presetVersion() const;
    IQuibLoadPresetBrowser& presetBrowser();

    // Compatibility with presets of versions before 1.3.6: the effect order and the cutoff
    // scale. Switching keeps the cutoffs' sound.
    bool legacyMode() const;
    void setLegacyMode(bool on);

    // The user settings (colours, scale, cable transparency, folders); the settings file has
    // its own lock. Message thread.
    QuibProperties& settings();

private:
    QuibAudioProcessor& processor;
    SynthEngine& engine;
    std::atomic<int> copiedStep{-1};

    JUCE_DECLARE_NON_COPYABLE(EditorModel)
};
