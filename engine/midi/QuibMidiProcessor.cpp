/*
 * Moves parameter changes from the audio thread to the message thread through a fixed ring plus
 * per-parameter overflow slots, stamping each change with a rising sequence number. timerCallback
 * drains the ring, then the overflow slots, then any pending returns to zero. apply drops any
 * value whose sequence is no newer than the last one applied or set at once. A separate cursor
 * over a MidiBuffer is set by beginBlock and cleared by endBlock.
 */
#include "engine/midi/QuibMidiProcessor.h"

#include <cmath>
#include <cstring>

namespace
{
constexpr uint32_t kRingMask = QuibMidiProcessorBase::ringCapacity - 1;
static_assert((QuibMidiProcessorBase::ringCapacity & kRingMask) == 0, "the ring's capacity is a power of two");

// The sequence's low 32 bits go in the high half and the float's bits in the low half;
// nextSequence never hands out a low half of 0, so a packed value is never 0.
uint64_t pack(float value, uint64_t sequence)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return (sequence << 32) | bits;
}

float unpackValue(uint64_t packed)
{
    const auto bits = static_cast<uint32_t>(packed & 0xffffffffu);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// The full sequence of a slot's value, from its low half and the newest sequence handed
// out since: a slot is emptied at every tick, so its value is far less than 2^32 changes old.
uint64_t unpackSequence(uint64_t packed, uint64_t newest)
{
    const auto low = static_cast<uint32_t>(packed >> 32);
    // With newest 0x100000005 and a stored low half of 0xFFFFFFFE, the 32-bit difference is 7,
    // which gives 0xFFFFFFFE, a value from before the low half wrapped.
    return newest - static_cast<uint32_t>(static_cast<uint32_t>(newest) - low);
}
} // namespace

QuibMidiProcessorBase::QuibMidiProcessorBase(juce::AudioProcessorValueTreeState& parameterState)
    : state(parameterState), processor(state.processor)
{
    // A parameter that is not ranged is stored as null, and enqueueParameterChange ignores its
    // index.
    for (auto* parameter : processor.getParameters())
        parameters.push_back(dynamic_cast<juce::RangedAudioParameter*>(parameter));
    for (int i = 0; i < ParameterIds::numParameters; ++i)
    {
        auto* parameter = state.getParameter(ParameterIds::parameterTexts[i]);
        hostIndexById[static_cast<size_t>(i)] = parameter != nullptr ? parameter->getParameterIndex() : -1;
    }

    const auto count = parameters.size();
    // All storage is allocated here, so the audio-thread paths never allocate.
    ring = std::make_unique<Change[]>(static_cast<size_t>(ringCapacity));
    overflow = std::make_unique<std::atomic<uint64_t>[]>(count);
    immediateSequence = std::make_unique<std::atomic<uint64_t>[]>(count);
    for (size_t i = 0; i < count; ++i)
    {
        overflow[i].store(0);
        immediateSequence[i].store(0);
    }
    appliedSequence.assign(count, 0);
}

QuibMidiProcessorBase::~QuibMidiProcessorBase()
{
    stopTimer();
}

uint64_t QuibMidiProcessorBase::nextSequence()
{
    // A low half of 0 would look like an empty overflow slot, so it is never handed out.
    if (static_cast<uint32_t>(++sequenceCounter) == 0)
        ++sequenceCounter;
    publishedSequence.store(sequenceCounter, std::memory_order_release);
    return sequenceCounter;
}

void QuibMidiProcessorBase::enqueueParameterChange(int hostIndex, float value, bool queued)
{
    if (!juce::isPositiveAndBelow(hostIndex, numParameters()) || parameters[(size_t)hostIndex] == nullptr)
        return;
    if (!std::isfinite(value))
        return;
    value = juce::jlimit(0.0f, 1.0f, value);

    const auto sequence = nextSequence();
    const auto index = static_cast<size_t>(hostIndex);

    if (!queued)
    {
        // The sequence is recorded before the value is set, so apply skips any older queued value
        // for this parameter that the timer reaches later.
        immediateSequence[index].store(sequence, std::memory_order_release);
        setAndNotify(hostIndex, value);
        return;
    }

    const auto written = writeCount.load(std::memory_order_relaxed);
    // written minus read is the number of unread entries even after the counters wrap; when it
    // reaches 4096 the ring is full.
    if (written - readCount.load(std::memory_order_acquire) < static_cast<uint32_t>(ringCapacity))
    {
        ring[written & kRingMask] = {hostIndex, value, sequence};
        writeCount.store(written + 1, std::memory_order_release);
    }
    else
    {
        // Replaces any earlier overflowed value for this parameter, keeping only the latest.
        overflow[index].store(pack(value, sequence), std::memory_order_release);
        overflowPending.store(true, std::memory_order_release);
    }
}

void QuibMidiProcessorBase::enqueueParameterChange(ParamId id, float value, bool queued)
{
    enqueueParameterChange(hostIndexOf(id), value, queued);
}

void QuibMidiProcessorBase::changeParameter(int hostIndex, float value)
{
    enqueueParameterChange(hostIndex, value, !rendersOffline());
}

void QuibMidiProcessorBase::changeParameter(ParamId id, float value)
{
    changeParameter(hostIndexOf(id), value);
}

void QuibMidiProcessorBase::requestReturnToZero(ParamId id)
{
    returnRequested[static_cast<size_t>(ParameterIds::tableIndex(id))].store(true, std::memory_order_release);
    returnsPending.store(true, std::memory_order_release);
}

void QuibMidiProcessorBase::timerCallback()
{
    auto read = readCount.load(std::memory_order_relaxed);
    const auto written = writeCount.load(std::memory_order_acquire);
    while (read != written)
    {
        const auto change = ring[read & kRingMask];
        // readCount advances before apply, so the producer can reuse the slot as soon as the entry
        // has been copied.
        readCount.store(++read, std::memory_order_release);
        apply(change.hostIndex, change.value, change.sequence);
    }

    // The flag is cleared before the slots are scanned, so a value that overflows during the scan
    // sets it again for the next tick.
    if (overflowPending.exchange(false, std::memory_order_acq_rel))
    {
        for (int i = 0; i < numParameters(); ++i)
        {
            const auto packed = overflow[(size_t)i].exchange(0, std::memory_order_acq_rel);
            if (packed != 0)
                apply(i, unpackValue(packed),
                      unpackSequence(packed, publishedSequence.load(std::memory_order_acquire)));
        }
    }

    // After the queued changes, so a press that came through the queue in this tick is
    // released in it too.
    if (returnsPending.exchange(false, std::memory_order_acq_rel))
        for (size_t i = 0; i < returnRequested.size(); ++i)
            if (returnRequested[i].exchange(false, std::memory_order_acq_rel))
                returnToZero(hostIndexById[i]);
}

void QuibMidiProcessorBase::returnToZero(int hostIndex)
{
    if (!juce::isPositiveAndBelow(hostIndex, numParameters()))
        return;
    auto* parameter = parameters[(size_t)hostIndex];
    // A parameter already at 0 gets no gesture at all.
    if (parameter == nullptr || parameter->getValue() == 0.0f)
        return;
    parameter->beginChangeGesture();
    parameter->setValueNotifyingHost(0.0f);
    parameter->endChangeGesture();
}

void QuibMidiProcessorBase::apply(int hostIndex, float value, uint64_t sequence)
{
    const auto index = static_cast<size_t>(hostIndex);
    auto& applied = appliedSequence[index];
    // A queued value with sequence 10 that arrives after an immediate change with sequence 12 is
    // dropped.
    if (sequence <= applied || sequence <= immediateSequence[index].load(std::memory_order_acquire))
        return;
    applied = sequence;
    setAndNotify(hostIndex, value);
}

void QuibMidiProcessorBase::setAndNotify(int hostIndex, float value)
{
    auto* parameter = parameters[(size_t)hostIndex];
    parameter->setValue(value);
    parameter->sendValueChangedMessageToListeners(value);
}

void QuibMidiProcessorBase::beginBlock(const juce::MidiBuffer& buffer)
{
    // Holds iterators into the buffer, which is why the buffer must stay unchanged while it is
    // being read.
    readPosition = buffer.cbegin();
    readEnd = buffer.cend();
}

bool QuibMidiProcessorBase::nextEventDueAt(int sampleIndex, juce::MidiMessageMetadata& event)
{
    if (readPosition == readEnd)
        return false;
    const auto candidate = *readPosition;
    // Events past the index stay unread for a later call or for nextEvent.
    if (candidate.samplePosition > sampleIndex)
        return false;
    event = candidate;
    ++readPosition;
    return true;
}

bool QuibMidiProcessorBase::nextEvent(juce::MidiMessageMetadata& event)
{
    if (readPosition == readEnd)
        return false;
    event = *readPosition;
    ++readPosition;
    return true;
}

void QuibMidiProcessorBase::endBlock()
{
    readPosition = {};
    readEnd = {};
}
