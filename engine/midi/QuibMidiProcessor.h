// Carries parameter changes made on the audio thread (MIDI controllers, MIDI learn, pitch
// bend, the MPE master bend) to the message thread, where a 20 ms timer applies them: a
// parameter change notifies the host and every listener, which must not happen on the audio
// thread while the host plays in real time. While the host renders offline the change is
// applied at once instead. Also holds the reader over the block's MIDI events.
//
// The same timer returns a momentary control ("midi clear") to 0 once it has acted, as a
// complete gesture: the host may only be told of a plug-in's own change from the message
// thread.
//
// The hand-over is a preallocated single-producer, single-consumer ring, so the audio
// thread never allocates. When the ring is full a change goes to a per-parameter slot that
// keeps only the latest value; every change carries a sequence number and the consumer
// never applies a value older than one it has already applied, so the last value of each
// parameter always wins and each parameter's values arrive in the order they were made.
#pragma once

#include "engine/ParameterId.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <juce_audio_processors/juce_audio_processors.h>
#include <memory>
#include <vector>

class QuibMidiProcessorBase : public juce::Timer
{
public:
    static constexpr int ringCapacity = 4096;

    explicit QuibMidiProcessorBase(juce::AudioProcessorValueTreeState& parameterState);
    ~QuibMidiProcessorBase() override;

    // Message thread, every 20 ms: applies every pending change, oldest first.
    void timerCallback() override;

    // Audio thread. Queued: hands the change to the timer; not queued: sets the parameter
    // and notifies its listeners at once on the calling thread. A host index that names no
    // parameter is ignored.
    void enqueueParameterChange(int hostIndex, float value, bool queued);
    void enqueueParameterChange(ParamId id, float value, bool queued);

    // Audio thread: queued while the host plays in real time, at once while it renders
    // offline. Controllers, pitch bend and the MPE master bend ("pitchwheel") all come this
    // way, so an offline render hears them before its next sample.
    void changeParameter(int hostIndex, float value);
    void changeParameter(ParamId id, float value);

    // Any thread, without a lock or an allocation: the next tick sets the parameter back to
    // 0 between a gesture's begin and end, unless it already is 0.
    void requestReturnToZero(ParamId id);

    bool rendersOffline() const { return processor.isNonRealtime(); }

    // Host index of a parameter, or -1 when the processor lacks it. Neither locks nor
    // allocates.
    int hostIndexOf(ParamId id) const { return hostIndexById[static_cast<size_t>(ParameterIds::tableIndex(id))]; }
    int numParameters() const { return static_cast<int>(parameters.size()); }

    // The block reader (audio thread). beginBlock starts reading the block's events; the
    // buffer must stay unchanged until the block's events are all read or endBlock is called.
    void beginBlock(const juce::MidiBuffer& buffer);
    // The next event if its sample position is at or before the index.
    bool nextEventDueAt(int sampleIndex, juce::MidiMessageMetadata& event);
    // The next event whatever its position.
    bool nextEvent(juce::MidiMessageMetadata& event);
    void endBlock();

private:
    struct Change
    {
        int hostIndex;
        float value;
        uint64_t sequence;
    };

    uint64_t nextSequence();
    void apply(int hostIndex, float value, uint64_t sequence);
    void setAndNotify(int hostIndex, float value);
    void returnToZero(int hostIndex);

    const juce::AudioProcessorValueTreeState& state;
    juce::AudioProcessor& processor;
    std::vector<juce::RangedAudioParameter*> parameters; // by host index
    std::array<int, ParameterIds::numParameters> hostIndexById{};

    // Ring: the producer writes at writeCount, the consumer reads at readCount; both only
    // grow (their unsigned wrap is harmless since the capacity divides 2^32).
    std::unique_ptr<Change[]> ring;
    std::atomic<uint32_t> writeCount{0}, readCount{0};

    // Overflow: per parameter the latest value and the low half of its sequence packed in
    // 64 bits (0 = empty); the consumer restores the full sequence from publishedSequence.
    std::unique_ptr<std::atomic<uint64_t>[]> overflow;
    std::atomic<bool> overflowPending{false};
    std::atomic<uint64_t> publishedSequence{0};

    // Sequence of the last change applied at once on the audio thread, per parameter, so an
    // older queued value does not overwrite it later.
    std::unique_ptr<std::atomic<uint64_t>[]> immediateSequence;
    // Consumer only: sequence of the last applied value per parameter.
    std::vector<uint64_t> appliedSequence;
    uint64_t sequenceCounter = 0; // producer only

    // By table position: a return to 0 asked for; the flag says whether any is.
    std::array<std::atomic<bool>, ParameterIds::numParameters> returnRequested{};
    std::atomic<bool> returnsPending{false};

    juce::MidiBufferIterator readPosition, readEnd;

    JUCE_DECLARE_NON_COPYABLE(QuibMidiProcessorBase)
};

class QuibMidiProcessor final : public QuibMidiProcessorBase
{
public:
    // The timer starts once the object is whole: where the message thread is not the thread
    // that builds the processor (CLAP hosts), its first callback may come at any moment.
    explicit QuibMidiProcessor(juce::AudioProcessorValueTreeState& parameterState)
        : QuibMidiProcessorBase(parameterState)
    {
        startTimer(20);
    }
};
