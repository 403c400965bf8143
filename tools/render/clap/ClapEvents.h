// Event lists on the host's side: an input list the host fills for one block (kept in time
// order, each event copied whole) and an output list that keeps what the plug-in pushes.
#pragma once

#include "plugin/clap/ClapInterface.h"

#include <cstring>
#include <vector>

namespace clapHost
{

class EventList
{
public:
    EventList();

    // Copies the event; events with equal times keep the order they were added in.
    void add(const clap::EventHeader& event);
    void clear();
    // Room for this many events of up to 64 bytes, so adding them allocates nothing.
    void reserve(size_t events);

    uint32_t size() const { return static_cast<uint32_t>(offsets.size()); }
    const clap::EventHeader& get(uint32_t index) const;

    template <typename Event> const Event& as(uint32_t index) const
    {
        return reinterpret_cast<const Event&>(get(index));
    }

    // Only events of this type, in order.
    template <typename Event> std::vector<Event> all(uint16_t type) const
    {
        std::vector<Event> result;
        for (uint32_t i = 0; i < size(); ++i)
            if (get(i).spaceId == clap::kCoreEventSpace && get(i).type == type && get(i).size >= sizeof(Event))
                result.push_back(as<Event>(i));
        return result;
    }

    const clap::InputEvents* input() const { return &inputList; }
    const clap::OutputEvents* output() const { return &outputList; }

    // Whether the plug-in pushed its events in time order.
    bool isSorted() const;

private:
    // Eight-byte aligned storage so every event can be read in place.
    std::vector<uint64_t> storage;
    std::vector<size_t> offsets; // in words
    clap::InputEvents inputList{};
    clap::OutputEvents outputList{};
};

// Events at absolute sample times, handed out block by block with block-relative times.
class Timeline
{
public:
    void add(uint64_t sample, const clap::EventHeader& event);
    // Moves every event before start + frames into `block`, re-timed from start.
    void takeBlock(uint64_t start, uint32_t frames, EventList& block);
    bool isEmpty() const { return pending.size() == next; }

private:
    struct Entry
    {
        uint64_t sample;
        std::vector<uint8_t> bytes;
    };
    std::vector<Entry> pending; // by sample; equal samples in the order added
    size_t next = 0;
};

// Event records with their headers filled in.
clap::NoteEvent noteEvent(uint16_t type, uint32_t time, int16_t channel, int16_t key, double velocity,
                          int32_t noteId = -1);
clap::NoteExpressionEvent noteExpression(uint32_t time, int32_t expressionId, int16_t key, double value,
                                         int16_t channel = -1);
clap::ParamValueEvent paramValue(uint32_t time, clap::Id id, double value);
clap::MidiEvent midiEvent(uint32_t time, uint8_t status, uint8_t data1, uint8_t data2);

} // namespace clapHost
