/*
 * Implements the host's event containers. EventList packs whole CLAP event records into
 * word-aligned storage behind a time-sorted index, and exposes them through the input and output
 * list records the plug-in calls. Timeline holds events at absolute sample positions and moves
 * each block's share into an EventList, with times relative to the block start. The record
 * builders at the end fill in headers so that each record carries its own size, which add and
 * Timeline rely on when copying.
 */
#include "ClapEvents.h"

#include <algorithm>

namespace clapHost
{

// The list records carry this object as context, so the plug-in's calls through their function
// pointers reach this EventList.
EventList::EventList()
{
    inputList.context = this;
    inputList.size = [](const clap::InputEvents* list) { return static_cast<const EventList*>(list->context)->size(); };
    inputList.get = [](const clap::InputEvents* list, uint32_t index) -> const clap::EventHeader* {
        auto* self = static_cast<const EventList*>(list->context);
        // Out-of-range indices give nullptr instead of reading past the index.
        return index < self->size() ? &self->get(index) : nullptr;
    };
    outputList.context = this;
    outputList.tryPush = [](const clap::OutputEvents* list, const clap::EventHeader* event) {
        // Records shorter than a header are refused, since add copies event.size bytes and then
        // reads the header from them.
        if (event == nullptr || event->size < sizeof(clap::EventHeader))
            return false;
        static_cast<EventList*>(list->context)->add(*event);
        return true;
    };
}

void EventList::add(const clap::EventHeader& event)
{
    // Rounds the record up to whole 8-byte words: a 40-byte record takes 5 words and a 44-byte one
    // takes 6, with the spare tail bytes left at the zeros that resize fills in.
    const size_t words = (event.size + sizeof(uint64_t) - 1) / sizeof(uint64_t);
    const size_t at = storage.size();
    storage.resize(at + words);
    std::memcpy(storage.data() + at, &event, event.size);

    // Insert after every event at or before this time: a stable time order.
    const auto position =
        std::upper_bound(offsets.begin(), offsets.end(), event.time, [this](uint32_t time, size_t offset) {
            // Reads the time of an already stored event; offsets count words, so storage.data() +
            // offset is that event's start.
            return time < reinterpret_cast<const clap::EventHeader*>(storage.data() + offset)->time;
        });
    // Inserting in the middle keeps the index sorted even when events arrive out of order, at a
    // cost linear in the list's length.
    offsets.insert(position, at);
}

void EventList::reserve(size_t events)
{
    // Eight words, or 64 bytes, per event.
    storage.reserve(events * 8);
    offsets.reserve(events);
}

void EventList::clear()
{
    storage.clear();
    offsets.clear();
}

const clap::EventHeader& EventList::get(uint32_t index) const
{
    return *reinterpret_cast<const clap::EventHeader*>(storage.data() + offsets[index]);
}

bool EventList::isSorted() const
{
    for (uint32_t i = 1; i < size(); ++i)
        if (get(i).time < get(i - 1).time)
            return false;
    return true;
}

void Timeline::add(uint64_t sample, const clap::EventHeader& event)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(&event);
    Entry entry{sample, std::vector<uint8_t>(bytes, bytes + event.size)};
    // The search starts at next, so entries already handed out are skipped, and upper_bound places
    // a new entry after any others at the same sample. An entry earlier than the sample at next
    // still lands at next, and goes out with the next block timed 0.
    const auto at = std::upper_bound(pending.begin() + static_cast<std::ptrdiff_t>(next), pending.end(), sample,
                                     [](uint64_t s, const Entry& e) { return s < e.sample; });
    pending.insert(at, std::move(entry));
}

void Timeline::takeBlock(uint64_t start, uint32_t frames, EventList& block)
{
    block.clear();
    // pending is sorted and next only grows, so each call resumes where the previous one stopped
    // and hands each entry out once.
    for (; next < pending.size() && pending[next].sample < start + frames; ++next)
    {
        auto& entry = pending[next];
        // Copied out into aligned storage before the header is read.
        std::vector<uint64_t> aligned((entry.bytes.size() + 7) / 8);
        std::memcpy(aligned.data(), entry.bytes.data(), entry.bytes.size());
        auto& header = *reinterpret_cast<clap::EventHeader*>(aligned.data());
        // Gives the time relative to the block: with start 1024, an entry at 1100 gets 76, and one
        // at 1000, left over from before, gets 0.
        header.time = static_cast<uint32_t>(entry.sample > start ? entry.sample - start : 0);
        block.add(header);
    }
}

clap::NoteEvent noteEvent(uint16_t type, uint32_t time, int16_t channel, int16_t key, double velocity, int32_t noteId)
{
    // The header size is that of the whole note record, so copies keep the note fields.
    return {{sizeof(clap::NoteEvent), time, clap::kCoreEventSpace, type, 0}, noteId, 0, channel, key, velocity};
}

clap::NoteExpressionEvent noteExpression(uint32_t time, int32_t expressionId, int16_t key, double value,
                                         int16_t channel)
{
    // The -1 after the expression id leaves the note id unset, so the voice is picked by key and
    // channel.
    return {{sizeof(clap::NoteExpressionEvent), time, clap::kCoreEventSpace, clap::kEventNoteExpression, 0},
            expressionId,
            -1,
            0,
            channel,
            key,
            value};
}

clap::ParamValueEvent paramValue(uint32_t time, clap::Id id, double value)
{
    // No cookie, and -1 for note id, port, channel and key, so the value addresses the parameter
    // as a whole rather than one voice.
    return {{sizeof(clap::ParamValueEvent), time, clap::kCoreEventSpace, clap::kEventParamValue, 0},
            id,
            nullptr,
            -1,
            -1,
            -1,
            -1,
            value};
}

clap::MidiEvent midiEvent(uint32_t time, uint8_t status, uint8_t data1, uint8_t data2)
{
    // Port 0, with the three MIDI bytes as given.
    return {{sizeof(clap::MidiEvent), time, clap::kCoreEventSpace, clap::kEventMidi, 0}, 0, {status, data1, data2}};
}

} // namespace clapHost
