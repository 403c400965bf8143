#include "plugin/clap/ClapBlockRenderer.h"

#include <algorithm>
#include <cmath>

namespace
{
// Room for a few thousand short events per block before the buffer would have to grow.
constexpr int kMidiBufferBytes = 64 * 1024;

uint8_t midiByte(double unit)
{
    return static_cast<uint8_t>(std::lround(juce::jlimit(0.0, 1.0, std::isfinite(unit) ? unit : 0.0) * 127.0));
}

bool isValidNote(const clap::NoteEvent& note)
{
    return note.channel >= 0 && note.channel < 16 && note.key >= 0 && note.key < 128;
}

template <typename Event> const Event* as(const clap::EventHeader& header)
{
    return header.size >= sizeof(Event) ? reinterpret_cast<const Event*>(&header) : nullptr;
}
} // namespace

ClapBlockRenderer::ClapBlockRenderer(juce::AudioProcessor& processorToUse, ClapCapabilities& capabilitiesToUse,
                                     ClapParameters& parametersToUse)
    : processor(processorToUse), capabilities(capabilitiesToUse), parameters(parametersToUse)
{}

void ClapBlockRenderer::prepare(double sampleRate, uint32_t)
{
    midi.ensureSize(kMidiBufferBytes);
    playHead.setSampleRate(sampleRate);
    processor.setPlayHead(&playHead);
}

void ClapBlockRenderer::render(float* left, float* right, uint32_t n, const clap::TransportEvent* transport,
                               const clap::InputEvents* events)
{
    // Once for the whole host block, the events between the pieces included; each piece's
    // processBlock nests its own guard inside.
    const juce::ScopedNoDenormals noDenormals;
    outputs[0] = left;
    outputs[1] = right;
    position = 0;
    midi.clear();
    playHead.beginBlock(transport);

    const uint32_t count = events != nullptr ? events->size(events) : 0;
    for (uint32_t i = 0; i < count; ++i)
        if (const auto* event = events->get(events, i); event != nullptr && event->size >= sizeof(clap::EventHeader))
            // The host sorts its events; one stamped too early or past the end acts at the
            // nearest sample this block still can.
            handleEvent(*event, std::clamp(event->time, position, n));

    renderUntil(n);
}

void ClapBlockRenderer::applyParameterEvents(const clap::InputEvents* events)
{
    const uint32_t count = events != nullptr ? events->size(events) : 0;
    for (uint32_t i = 0; i < count; ++i)
    {
        const auto* event = events->get(events, i);
        if (event == nullptr || event->spaceId != clap::kCoreEventSpace || event->type != clap::kEventParamValue)
            continue;
        if (const auto* change = as<clap::ParamValueEvent>(*event))
            parameters.applyHostValue(*change);
    }
}

void ClapBlockRenderer::handleEvent(const clap::EventHeader& event, uint32_t sample)
{
    if (capabilities.supportsDirectEvent(event.spaceId, event.type))
    {
        renderUntil(sample);
        capabilities.handleDirectEvent(&event, static_cast<int>(sample));
        return;
    }
    if (event.spaceId != clap::kCoreEventSpace)
        return;

    switch (event.type)
    {
        case clap::kEventNoteOn:
            if (const auto* note = as<clap::NoteEvent>(event); note != nullptr && isValidNote(*note))
            {
                // A note-on of velocity 0 is a real note in this interface, never a note-off.
                const uint8_t bytes[] = {static_cast<uint8_t>(0x90 | note->channel), static_cast<uint8_t>(note->key),
                                         std::max<uint8_t>(1, midiByte(note->velocity))};
                addMidi(bytes, 3, sample);
                noteTracker.noteOn(*note);
            }
            break;

        case clap::kEventNoteChoke:
            if (const auto* note = as<clap::NoteEvent>(event))
                choke(*note, sample);
            break;

        case clap::kEventNoteOff:
            if (const auto* note = as<clap::NoteEvent>(event))
            {
                if (isValidNote(*note))
                {
                    addNoteOff(note->channel, note->key, note->velocity, sample);
                    noteTracker.release(*note, [](int, int) {});
                }
                else
                {
                    noteTracker.release(
                        *note, [&](int channel, int key) { addNoteOff(channel, key, note->velocity, sample); });
                }
            }
            break;

        case clap::kEventParamValue:
            if (const auto* change = as<clap::ParamValueEvent>(event))
            {
                renderUntil(sample);
                parameters.applyHostValue(*change);
            }
            break;

        case clap::kEventTransport:
            if (const auto* transport = as<clap::TransportEvent>(event))
            {
                renderUntil(sample);
                playHead.changeTransport(*transport, sample);
            }
            break;

        case clap::kEventMidi:
            if (const auto* message = as<clap::MidiEvent>(event))
            {
                // Channel messages only: system messages mean nothing to the synth.
                const uint8_t status = message->data[0];
                if (status >= 0x80 && status < 0xf0)
                {
                    addMidi(message->data, juce::MidiMessage::getMessageLengthFromFirstByte(status), sample);
                    noteTracker.midiMessage(*message);
                }
            }
            break;

        default:
            // Modulation, gestures, SysEx, MIDI 2 and note-end (which only a plug-in sends).
            break;
    }
}

void ClapBlockRenderer::addMidi(const uint8_t* bytes, int size, uint32_t sample)
{
    midi.addEvent(bytes, size, static_cast<int>(sample - position));
}

void ClapBlockRenderer::addNoteOff(int channel, int key, double velocity, uint32_t sample)
{
    const uint8_t bytes[] = {static_cast<uint8_t>(0x80 | channel), static_cast<uint8_t>(key), midiByte(velocity)};
    addMidi(bytes, 3, sample);
}

void ClapBlockRenderer::choke(const clap::NoteEvent& note, uint32_t sample)
{
    // The matching notes, CLAP notes and MIDI notes alike, let go as by a note-off first (the
    // MPE instrument and the held-key lists forget them), then the keys' voices stop. A key
    // named outright stops even when the tracker holds no note of it (one dropped when it was
    // full); a choke of every key and channel stops every voice.
    const bool everyKey = note.key < 0 && note.channel < 0 && note.noteId < 0;
    const bool namedKey = note.key >= 0 && note.key < 128 && note.noteId < 0;
    if (namedKey && note.channel >= 0 && note.channel < 16)
        addNoteOff(note.channel, note.key, 0.0, sample);

    constexpr int kNone = -1;
    int keys[128];
    int numKeys = 0;
    auto addKey = [&](int key) {
        for (int i = 0; i < numKeys; ++i)
            if (keys[i] == key)
                return;
        keys[numKeys++] = key;
    };
    noteTracker.choke(note, [&](int channel, int key, bool wasHeld) {
        if (wasHeld && !(namedKey && channel == note.channel))
            addNoteOff(channel, key, 0.0, sample);
        addKey(key);
    });
    if (namedKey)
        addKey(note.key);

    renderUntil(sample);
    if (everyKey)
        capabilities.chokeKey(kNone);
    else
        for (int i = 0; i < numKeys; ++i)
            capabilities.chokeKey(keys[i]);
}

void ClapBlockRenderer::renderUntil(uint32_t sample)
{
    // MIDI events at the cut's own sample were stamped before the event that cuts; the
    // processor dispatches them after the piece's last sample, so they still come first.
    if (sample <= position && midi.isEmpty())
        return;

    playHead.setOffset(position);
    juce::AudioBuffer<float> piece(outputs, 2, static_cast<int>(position), static_cast<int>(sample - position));
    processor.processBlock(piece, midi);
    midi.clear();
    position = std::max(position, sample);
}
