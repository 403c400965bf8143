/*
 * Forwards each editor request either to the processor or to one engine part: the voice manager's
 * modulation matrix, the free envelope, the arp-seq controller's step sequencer, or the parameter
 * listener's tuning state. Read-outs are built as fresh vectors, arrays or structs filled from
 * engine fields, so the caller never keeps a reference into the engine. Writes to single envelope
 * or sequencer steps are checked and limited here, then markChanged is called on their owner. The
 * copy mark is the only state the model keeps itself.
 */
#include "processor/EditorModel.h"

#include "engine/SynthEngine.h"
#include "engine/modulation/FreeEnvelope.h"
#include "engine/modulation/ModMatrix.h"
#include "engine/sequencing/StepSequencer.h"
#include "engine/tuning/MtsClient.h"
#include "processor/QuibAudioProcessor.h"

#include <algorithm>

// The editor's point cap must equal the envelope's storage, so the build fails if one of them
// changes without the other.
static_assert(EditorModel::maxEnvelopePoints == FreeEnvelope::capacity);

namespace
{
// Copies the framework array into a std::vector by iterator range, so callers never see the
// matrix's own container type.
std::vector<MatrixConnection> toVector(const juce::Array<MatrixConnection>& list)
{
    return {list.begin(), list.end()};
}
} // namespace

EditorModel::EditorModel(QuibAudioProcessor& processorToUse, SynthEngine& engineToUse)
    : processor(processorToUse), engine(engineToUse)
{}

//==============================================================================
juce::AudioProcessorValueTreeState& EditorModel::parameterState()
{
    return *processor.params->parameterState;
}

float EditorModel::parameterValue(ParamId id) const
{
    return processor.params->getParameterValue(id);
}

void EditorModel::setTouchedParameter(ParamId id)
{
    // Stores the parameter's text id rather than the enum; touchedParameter maps that text back
    // through ParameterIds::find.
    processor.touchedParameterId.set(ParameterIds::text(id));
}

void EditorModel::clearTouchedParameter()
{
    processor.touchedParameterId.set({});
}

std::optional<ParamId> EditorModel::touchedParameter() const
{
    return ParameterIds::find(processor.touchedParameterId.get());
}

//==============================================================================
std::vector<MatrixConnection> EditorModel::connections() const
{
    return toVector(engine.voiceManager->modMatrix->getConnections());
}

std::vector<MatrixConnection> EditorModel::connectionsForTarget(int target) const
{
    // getConnectionsForTarget fills a list the caller supplies, so a local list is made here and
    // then copied out.
    juce::Array<MatrixConnection> list;
    engine.voiceManager->modMatrix->getConnectionsForTarget(target, list);
    return toVector(list);
}

bool EditorModel::addConnection(int source, int target)
{
    return engine.voiceManager->modMatrix->addConnection(source, target);
}

bool EditorModel::removeConnection(int source, int target)
{
    return engine.voiceManager->modMatrix->removeConnection(source, target);
}

void EditorModel::setConnectionSnap(int source, int target, bool snap)
{
    engine.voiceManager->modMatrix->setConnectionSnap(source, target, snap);
}

void EditorModel::setConnectionAmountSource(int source, int target, int amountSource)
{
    engine.voiceManager->modMatrix->setConnectionAmountSource(source, target, amountSource);
}

float EditorModel::setConnectionAmount(int source, int target, float knob, bool snap)
{
    // The combined scale is the target's scale times the source's scale. For example, scales 2 and
    // 0.5 pass 1, and with snap the matrix can round depth times that scale to a whole number.
    const float scale = ModMatrix::targetScale(target) * ModMatrix::sourceScale(source);
    return engine.voiceManager->modMatrix->setConnectionAmount(source, target, knob, snap, scale);
}

uint32_t EditorModel::matrixVersion() const
{
    return engine.voiceManager->modMatrix->version();
}

//==============================================================================
std::vector<SplinePoint> EditorModel::envelopePoints() const
{
    return engine.freeEnvelope->getPoints();
}

void EditorModel::setEnvelopePoints(const std::vector<SplinePoint>& points)
{
    engine.freeEnvelope->setPoints(points);
}

bool EditorModel::editEnvelopePoints(const std::function<bool(std::vector<SplinePoint>&)>& edit)
{
    return engine.freeEnvelope->editPoints(edit);
}

bool EditorModel::removeSelectedEnvelopePoint()
{
    return engine.freeEnvelope->removeSelectedPoint();
}

float EditorModel::envelopeCurveValue(const std::vector<SplinePoint>& points, float t)
{
    // The curve is evaluated over the caller's copy of the points, passed as a raw pointer and an
    // int count, so no engine state is touched and this can be static.
    return FreeEnvelope::evaluate(points.data(), static_cast<int>(points.size()), t, true);
}

std::array<float, EditorModel::numEnvelopeSteps> EditorModel::envelopeSteps() const
{
    // Value-initialised, then each step is copied over one at a time.
    std::array<float, numEnvelopeSteps> values{};
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = engine.freeEnvelope->steps[i];
    return values;
}

void EditorModel::setEnvelopeStep(int index, float value)
{
    // NaN is rejected here because jlimit would pass it through unchanged, while infinities are
    // clamped to -1 or 1. An index such as 16 or -1 returns before anything is written.
    if (!juce::isPositiveAndBelow(index, numEnvelopeSteps) || std::isnan(value))
        return;
    auto& envelope = *engine.freeEnvelope;
    envelope.steps[static_cast<size_t>(index)] = juce::jlimit(-1.0f, 1.0f, value);
    envelope.markChanged();
}

void EditorModel::resetEnvelope()
{
    engine.freeEnvelope->resetPoints();
}

EditorModel::EnvelopePlayback EditorModel::envelopePlayback() const
{
    const auto& envelope = *engine.freeEnvelope;
    EnvelopePlayback playback;
    playback.position = envelope.phase;
    for (size_t i = 0; i < playback.voicePositions.size(); ++i)
        playback.voicePositions[i] = envelope.voicePhases[i];
    playback.trigger = envelope.trigger;
    playback.stepMode = envelope.stepMode;
    playback.oneShot = envelope.oneShot;
    playback.timeFactor = envelope.timeFactor;
    playback.timeSignatureNumerator = envelope.timeSignatureNumerator;
    playback.timeSignatureDenominator = envelope.timeSignatureDenominator;
    return playback;
}

uint32_t EditorModel::envelopeVersion() const
{
    return engine.freeEnvelope->version();
}

//==============================================================================
std::array<SequencerStep::Values, EditorModel::numSequencerSteps> EditorModel::sequencerSteps() const
{
    // Not zero-initialised; the loop assigns every one of the 16 elements.
    std::array<SequencerStep::Values, numSequencerSteps> values;
    const auto& steps = engine.arpSeqController->stepSequencer->steps;
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = steps[i].values();
    return values;
}

void EditorModel::setSequencerStep(int index, const SequencerStep::Values& values)
{
    if (!juce::isPositiveAndBelow(index, numSequencerSteps))
        return;
    auto& sequencer = *engine.arpSeqController->stepSequencer;
    // finite() yields a copy whose non-finite velocity or length has been replaced, so the stored
    // step never holds one.
    sequencer.steps[static_cast<size_t>(index)].setValues(values.finite());
    sequencer.markChanged();
}

int EditorModel::sequencerStepCount() const
{
    return engine.arpSeqController->stepSequencer->stepCount;
}

int EditorModel::lastPlayedSequencerStep() const
{
    // The sequencer holds the step its next tick plays, which wraps to 0 after the last
    // active step: so the step before it played last.
    const auto& sequencer = *engine.arpSeqController->stepSequencer;
    const int next = sequencer.playIndex;
    const int count = sequencer.stepCount;
    // With playIndex 5 the result is 4. With playIndex 0 and stepCount 8 it wraps to 7. The clamp
    // keeps the result in 0..15 even if stepCount were 0 (giving -1, clamped to 0) or above 16.
    return std::clamp((next < 1 ? count : next) - 1, 0, numSequencerSteps - 1);
}

int EditorModel::copiedSequencerStep() const
{
    return copiedStep.load(std::memory_order_relaxed);
}

void EditorModel::setCopiedSequencerStep(int index)
{
    // Any index outside 0..15 is stored as -1, which clears the mark. Relaxed order is enough
    // because only this single int is shared.
    copiedStep.store(juce::isPositiveAndBelow(index, numSequencerSteps) ? index : -1, std::memory_order_relaxed);
}

uint32_t EditorModel::sequencerVersion() const
{
    return engine.arpSeqController->stepSequencer->version();
}

//==============================================================================
juce::String EditorModel::tuningName() const
{
    return engine.paramListener->tuningName.get();
}

std::array<float, EditorModel::numTuningNotes> EditorModel::tuningTable() const
{
    std::array<float, numTuningNotes> table{};
    for (int note = 0; note < numTuningNotes; ++note)
        table[static_cast<size_t>(note)] = engine.paramListener->tuningTable[note];
    return table;
}

void EditorModel::setTuning(const juce::String& name, const std::array<float, numTuningNotes>& table)
{
    auto& listener = *engine.paramListener;
    // Entries are written one at a time and the name last, so a reader running during the loop may
    // see part of the old table and part of the new one.
    for (int note = 0; note < numTuningNotes; ++note)
        listener.tuningTable.set(note, table[static_cast<size_t>(note)]);
    listener.tuningName = name;
}

void EditorModel::resetTuning()
{
    // Table and name are reset separately, the same way setTuning writes them.
    engine.paramListener->tuningTable.resetToIdentity();
    engine.paramListener->tuningName = juce::String();
}

EditorModel::MtsStatus EditorModel::mtsStatus() const
{
    const auto& listener = *engine.paramListener;
    MtsStatus status;
    status.enabled = listener.mtsEnabled;
    // A missing client and a client without a master are both reported as not connected, with an
    // empty scale name.
    if (listener.mtsClient != nullptr && listener.mtsClient->hasMaster())
    {
        status.connected = true;
        status.scaleName = listener.mtsClient->getScaleName();
    }
    return status;
}

//==============================================================================
bool EditorModel::isLocked(Lock lock) const
{
    // The lock flags are read once from the processor and tested by the free function of the same
    // name.
    return ::isLocked(lock, processor.readLockFlags());
}

void EditorModel::setLocked(Lock lock, bool locked)
{
    // There is no default branch, so a lock value not listed changes nothing. The tuning lock is
    // the only one stored on the engine's listener rather than on the processor.
    switch (lock)
    {
        case Lock::effects:
            processor.fxLock = locked;
            break;
        case Lock::arpSeq:
            processor.arpSeqLock = locked;
            break;
        case Lock::freeEnvelope:
            processor.freeEnvelopeLock = locked;
            break;
        case Lock::tuning:
            engine.paramListener->tuningLock = locked;
            break;
    }
}

juce::String EditorModel::presetName() const
{
    return processor.currentPresetName.get();
}

juce::String EditorModel::presetPath() const
{
    return processor.currentPresetPath.get();
}

uint32_t EditorModel::presetVersion() const
{
    // The sum moves whenever the name or the path changes, so a view comparing it with the value
    // it last drew sees a change of either.
    return processor.currentPresetName.version() + processor.currentPresetPath.version();
}

IQuibLoadPresetBrowser& EditorModel::presetBrowser()
{
    // The processor itself implements the browser interface, so it is returned as a reference to
    // that base.
    return processor;
}

bool EditorModel::legacyMode() const
{
    return processor.params->legacyMode;
}

void EditorModel::setLegacyMode(bool on)
{
    // Switching is left to the processor, while reading takes the flag straight from the
    // parameters object.
    processor.setLegacyMode(on);
}

QuibProperties& EditorModel::settings()
{
    return *processor.properties;
}
