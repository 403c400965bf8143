/*
 * Tracks MPE notes in a fixed array kept in start order, updating each note's key state and
 * expression from incoming MIDI and reporting changes to the listener. processNextMidiEvent first
 * lets the zone layout read its own configuration messages, then dispatches by message kind to
 * note, pedal and expression handlers that ask the layout whether a channel is a master or a
 * member. Per-channel state (last expression values, pending 14-bit LSBs, sustain flags) shapes
 * the starting values of later notes. A note whose key state becomes off is reported as released
 * and removed at once, so the array only ever holds sounding notes, oldest first.
 */
#include "engine/midi/MpeZoneTracker.h"

#include <algorithm>

namespace
{
// The velocity a note-off is given when none is known (a note-on of velocity 0, a retrigger,
// a reset).
const juce::MPEValue kDefaultOffVelocity = juce::MPEValue::from7BitInt(64);

// A note held by both key and pedal counts as down; one held only by the pedal does not, so
// lastNotePlayed skips it.
bool isKeyDown(const juce::MPENote& note)
{
    return note.keyState == juce::MPENote::keyDown || note.keyState == juce::MPENote::keyDownAndSustained;
}
} // namespace

MpeZoneTracker::MpeZoneTracker(juce::MPEInstrument::Listener& listenerToUse) : listener(listenerToUse)
{
    // Pressure rests at its minimum, and bend and timbre at centre: the same neutral values
    // noteOff restores when a channel's last key lifts.
    for (auto& value : lastValue[pressure])
        value = juce::MPEValue::minValue();
    for (auto dimension : {pitchbend, timbre})
        for (auto& value : lastValue[dimension])
            value = juce::MPEValue::centreValue();
    // 0xff is above any 7-bit controller value, so it marks that no LSB has arrived yet, and
    // expressionMsb then falls back to 7-bit resolution.
    pressureLsb.fill(noLsb);
    timbreLsb.fill(noLsb);
}

void MpeZoneTracker::setZoneLayout(const juce::MPEZoneLayout& layout)
{
    // Notes are released under the old layout before it is replaced, so the listener hears each
    // note end before zoneLayoutChanged.
    releaseAllNotes();
    legacyMode = false;
    // The listener is told only when the layout really differs, but notes are released either way.
    if (zoneLayout != layout)
    {
        zoneLayout = layout;
        listener.zoneLayoutChanged();
    }
}

void MpeZoneTracker::enableLegacyMode()
{
    if (legacyMode)
        return;
    releaseAllNotes();
    legacyMode = true;
    // With no zones, isUsingChannel is false for every channel; processNextMidiEvent also returns
    // early while legacyMode is set.
    zoneLayout.clearAllZones();
    listener.zoneLayoutChanged();
}

void MpeZoneTracker::releaseAllNotes()
{
    // The listener gets noteReleased directly, newest note first, and numNotes is reset once at
    // the end instead of removing notes one by one.
    for (int i = numNotes; --i >= 0;)
    {
        auto& note = notes[static_cast<size_t>(i)];
        note.keyState = juce::MPENote::off;
        note.noteOffVelocity = kDefaultOffVelocity;
        listener.noteReleased(note);
    }
    numNotes = 0;
}

void MpeZoneTracker::processNextMidiEvent(const juce::MidiMessage& message)
{
    if (legacyMode)
        return;

    // Zone and bend-range messages (registered parameters on the controllers) come first,
    // as the layout's own reader takes them.
    zoneLayout.processNextMidiEvent(message);

    // getChannel gives 1..16 for channel messages and 0 otherwise, so non-channel messages stop
    // here, after the layout has seen them.
    const int channel = message.getChannel();
    if (channel < 1 || channel > 16)
        return;

    // isNoteOn(true) also matches velocity 0, which is handled as a note-off with the default off
    // velocity.
    if (message.isNoteOn(true))
    {
        if (message.getVelocity() == 0)
            noteOff(channel, message.getNoteNumber(), kDefaultOffVelocity);
        else
            noteOn(channel, message.getNoteNumber(), juce::MPEValue::from7BitInt(message.getVelocity()));
    }
    else if (message.isNoteOff(false))
        noteOff(channel, message.getNoteNumber(), juce::MPEValue::from7BitInt(message.getVelocity()));
    else if (message.isResetAllControllers() || message.isAllNotesOff())
        resetZone(channel);
    else if (message.isPitchWheel())
        updateDimension(channel, pitchbend, juce::MPEValue::from14BitInt(message.getPitchWheelValue()));
    else if (message.isChannelPressure())
        updateDimension(channel, pressure, juce::MPEValue::from7BitInt(message.getChannelPressureValue()));
    else if (message.isController())
    {
        const int value = message.getControllerValue();
        // As mapped here, 64 and 66 are the sustain and sostenuto pedals, 70 and 74 carry the MSB
        // of pressure and timbre, and 102 and 106 carry their LSBs.
        switch (message.getControllerNumber())
        {
            case 64:
                pedal(channel, message.isSustainPedalOn(), false);
                break;
            case 66:
                pedal(channel, message.isSostenutoPedalOn(), true);
                break;
            case 70:
                expressionMsb(channel, pressure, value);
                break;
            case 74:
                expressionMsb(channel, timbre, value);
                break;
            case 102:
                // An LSB is only stored; it takes effect with the next MSB on that channel and
                // keeps applying to later MSBs until another LSB replaces it.
                pressureLsb[static_cast<size_t>(channel - 1)] = static_cast<juce::uint8>(value);
                break;
            case 106:
                timbreLsb[static_cast<size_t>(channel - 1)] = static_cast<juce::uint8>(value);
                break;
            default:
                break;
        }
    }
    else if (message.isAftertouch() && isMasterChannel(channel))
        polyAftertouch(channel, message.getNoteNumber(), juce::MPEValue::from7BitInt(message.getAfterTouchValue()));
}

void MpeZoneTracker::noteOn(int channel, int noteNumber, juce::MPEValue velocity)
{
    if (!isUsingChannel(channel))
        return;

    // A key pressed while the channel's sustain flag is set starts as keyDownAndSustained, so
    // lifting it later leaves it sounding as sustained.
    const auto state =
        sustained[static_cast<size_t>(channel - 1)] ? juce::MPENote::keyDownAndSustained : juce::MPENote::keyDown;
    // The starting expression is taken before any earlier note on this key is released, so that
    // note still counts as held when initialValue checks the channel.
    juce::MPENote note(channel, noteNumber, velocity, initialValue(channel, pitchbend), initialValue(channel, pressure),
                       initialValue(channel, timbre), state);
    updateTotalPitchbend(note);

    // A second note-on for a sounding key ends the first.
    if (auto* playing = find(channel, noteNumber))
        release(playing);

    // Every key of every channel has room, and a key holds one note at most.
    if (numNotes >= maxNotes)
        return;
    // Appending keeps start order, which lastNotePlayed and forEachNoteIn rely on when they scan
    // from the end.
    notes[static_cast<size_t>(numNotes++)] = note;
    listener.noteAdded(note);
}

void MpeZoneTracker::noteOff(int channel, int noteNumber, juce::MPEValue velocity)
{
    if (numNotes == 0 || !isUsingChannel(channel))
        return;
    auto* note = find(channel, noteNumber);
    if (note == nullptr)
        return;

    // A key lifted while the pedal holds it becomes sustained and stays in the list; otherwise it
    // becomes off, and reportKeyState removes it.
    note->keyState =
        note->keyState == juce::MPENote::keyDownAndSustained ? juce::MPENote::sustained : juce::MPENote::off;
    note->noteOffVelocity = velocity;

    // The channel's expression starts afresh once no key is down on it.
    if (lastNotePlayed(channel) == nullptr)
    {
        const auto index = static_cast<size_t>(channel - 1);
        lastValue[pressure][index] = juce::MPEValue::minValue();
        lastValue[pitchbend][index] = juce::MPEValue::centreValue();
        lastValue[timbre][index] = juce::MPEValue::centreValue();
    }

    reportKeyState(note);
}

void MpeZoneTracker::resetZone(int channel)
{
    // Only a zone's master channel resets it; a reset or all-notes-off on a member channel does
    // nothing.
    if (isMasterChannel(channel))
        forEachNoteIn(zoneOfMaster(channel), [this](juce::MPENote* note) { release(note); });
}

void MpeZoneTracker::updateDimension(int channel, Dimension dimension, juce::MPEValue value)
{
    // The value is stored even when no note sounds, so the next note on the channel starts from it
    // through initialValue.
    lastValue[dimension][static_cast<size_t>(channel - 1)] = value;
    if (numNotes == 0)
        return;

    // A channel that is neither a member nor a master only updates lastValue.
    if (isMemberChannel(channel))
    {
        // A member channel's expression belongs to its latest note.
        if (auto* note = lastNotePlayed(channel))
            updateNote(*note, dimension, value);
    }
    else if (isMasterChannel(channel))
        updateMaster(channel, dimension, value);
}

void MpeZoneTracker::updateMaster(int channel, Dimension dimension, juce::MPEValue value)
{
    const auto zone = zoneOfMaster(channel);
    if (!zone.isActive())
        return;

    // Pressure and timbre sent on the master overwrite the value of every note in the zone, newest
    // first, and only notes whose value changed are reported.
    forEachNoteIn(zone, [&](juce::MPENote* note) {
        if (dimension == pitchbend)
        {
            // The master bend moves every note's total bend and leaves its own.
            updateTotalPitchbend(*note);
            listener.notePitchbendChanged(*note);
        }
        else if (valueOf(*note, dimension) != value)
        {
            valueOf(*note, dimension) = value;
            reportChange(*note, dimension);
        }
    });
}

void MpeZoneTracker::updateNote(juce::MPENote& note, Dimension dimension, juce::MPEValue value)
{
    // An identical value causes no listener call, so repeated messages stay silent.
    if (valueOf(note, dimension) == value)
        return;
    valueOf(note, dimension) = value;
    if (dimension == pitchbend)
        updateTotalPitchbend(note);
    reportChange(note, dimension);
}

void MpeZoneTracker::polyAftertouch(int channel, int noteNumber, juce::MPEValue value)
{
    // Matches by channel and key; noteOn keeps at most one note per key and channel, so at most
    // one note changes.
    for (int i = numNotes; --i >= 0;)
    {
        auto& note = notes[static_cast<size_t>(i)];
        if (note.midiChannel == channel && note.initialNote == noteNumber && note.pressure != value)
        {
            note.pressure = value;
            reportChange(note, pressure);
        }
    }
}

void MpeZoneTracker::pedal(int channel, bool down, bool sostenuto)
{
    if (!isMasterChannel(channel))
        return;
    const auto zone = zoneOfMaster(channel);

    forEachNoteIn(zone, [&](juce::MPENote* note) {
        // Pedal down adds sustain to held keys. Pedal up turns pedal-only notes off and removes
        // sustain from held keys. Sostenuto takes this same path for notes already sounding.
        if (note->keyState == juce::MPENote::keyDown && down)
            note->keyState = juce::MPENote::keyDownAndSustained;
        else if (note->keyState == juce::MPENote::sustained && !down)
            note->keyState = juce::MPENote::off;
        else if (note->keyState == juce::MPENote::keyDownAndSustained && !down)
            note->keyState = juce::MPENote::keyDown;
        // Called for each note in the zone even when its state did not change. Scanning from the
        // newest note down means a removal only shifts notes that were already visited.
        reportKeyState(note);
    });

    // Keys pressed while the sustain pedal is down start sustained, on the master channel
    // and on every member channel of its zone.
    if (sostenuto)
        return;
    sustained[static_cast<size_t>(channel - 1)] = down;
    for (int member = 1; member <= 16; ++member)
        if (zone.isUsingChannelAsMemberChannel(member))
            sustained[static_cast<size_t>(member - 1)] = down;
}

void MpeZoneTracker::expressionMsb(int channel, Dimension dimension, int value)
{
    // With a stored LSB of 32 and an MSB of 64 the value is 32 + (64 << 7) = 8224 on the 14-bit
    // scale; with no LSB, the MSB alone is read as a 7-bit value.
    const auto lsb = (dimension == pressure ? pressureLsb : timbreLsb)[static_cast<size_t>(channel - 1)];
    updateDimension(channel, dimension,
                    lsb == noLsb ? juce::MPEValue::from7BitInt(value)
                                 : juce::MPEValue::from14BitInt(lsb + (value << 7)));
}

void MpeZoneTracker::updateTotalPitchbend(juce::MPENote& note) const
{
    // Looks for the note's zone by channel, lower zone first. The total is the note's own bend
    // times the per-note range, plus the master channel's last bend times the master range; a
    // per-note bend of +0.5 with a range of 48 and a centred master gives 24 semitones.
    auto zone = zoneLayout.getLowerZone();
    if (!zone.isActive() || !zone.isUsing(note.midiChannel))
    {
        zone = zoneLayout.getUpperZone();
        if (!zone.isActive() || !zone.isUsing(note.midiChannel))
            return; // in no zone: nothing bends it
    }

    float perNote = 0.0f;
    // A note on the master channel itself takes only the master bend.
    if (zone.isUsingChannelAsMemberChannel(note.midiChannel))
        perNote = note.pitchbend.asSignedFloat() * static_cast<float>(zone.perNotePitchbendRange);
    const float master = lastValue[pitchbend][static_cast<size_t>(zone.getMasterChannel() - 1)].asSignedFloat() *
                         static_cast<float>(zone.masterPitchbendRange);
    note.totalPitchbendInSemitones = perNote + master;
}

void MpeZoneTracker::reportChange(const juce::MPENote& note, Dimension dimension)
{
    switch (dimension)
    {
        case pressure:
            listener.notePressureChanged(note);
            break;
        case timbre:
            listener.noteTimbreChanged(note);
            break;
        case pitchbend:
            listener.notePitchbendChanged(note);
            break;
        case numDimensions:
            break;
    }
}

juce::MPEValue MpeZoneTracker::initialValue(int channel, Dimension dimension) const
{
    // A note joining a key still held on its channel starts neutral rather than taking over
    // the other note's expression.
    if (lastNotePlayed(channel) != nullptr)
        return dimension == pressure ? juce::MPEValue::minValue() : juce::MPEValue::centreValue();
    return lastValue[dimension][static_cast<size_t>(channel - 1)];
}

juce::MPEValue& MpeZoneTracker::valueOf(juce::MPENote& note, Dimension dimension)
{
    return dimension == pressure ? note.pressure : dimension == timbre ? note.timbre : note.pitchbend;
}

bool MpeZoneTracker::isMemberChannel(int channel) const
{
    return zoneLayout.getLowerZone().isUsingChannelAsMemberChannel(channel) ||
           zoneLayout.getUpperZone().isUsingChannelAsMemberChannel(channel);
}

bool MpeZoneTracker::isMasterChannel(int channel) const
{
    const auto lower = zoneLayout.getLowerZone(), upper = zoneLayout.getUpperZone();
    return (lower.isActive() && channel == lower.getMasterChannel()) ||
           (upper.isActive() && channel == upper.getMasterChannel());
}

bool MpeZoneTracker::isUsingChannel(int channel) const
{
    return zoneLayout.getLowerZone().isUsing(channel) || zoneLayout.getUpperZone().isUsing(channel);
}

juce::MPEZone MpeZoneTracker::zoneOfMaster(int channel) const
{
    // Callers check isMasterChannel first: channel 1 maps to the lower zone, and any other master
    // channel to the upper zone.
    return channel == 1 ? zoneLayout.getLowerZone() : zoneLayout.getUpperZone();
}

juce::MPENote* MpeZoneTracker::find(int channel, int noteNumber)
{
    for (int i = 0; i < numNotes; ++i)
    {
        auto& note = notes[static_cast<size_t>(i)];
        // Key state is not checked, so a retrigger in noteOn also ends a note that only the pedal
        // holds.
        if (note.midiChannel == channel && note.initialNote == noteNumber)
            return &note;
    }
    return nullptr;
}

const juce::MPENote* MpeZoneTracker::lastNotePlayed(int channel) const
{
    // Newest first, so when several notes share a channel the latest key still down is chosen.
    for (int i = numNotes; --i >= 0;)
    {
        const auto& note = notes[static_cast<size_t>(i)];
        if (note.midiChannel == channel && isKeyDown(note))
            return &note;
    }
    return nullptr;
}

juce::MPENote* MpeZoneTracker::lastNotePlayed(int channel)
{
    // Shares the const search and removes const from its result, since this overload is reached
    // only through a non-const object.
    return const_cast<juce::MPENote*>(static_cast<const MpeZoneTracker&>(*this).lastNotePlayed(channel));
}

void MpeZoneTracker::release(juce::MPENote* note)
{
    note->keyState = juce::MPENote::off;
    note->noteOffVelocity = kDefaultOffVelocity;
    reportKeyState(note);
}

void MpeZoneTracker::reportKeyState(juce::MPENote* note)
{
    if (note->keyState == juce::MPENote::off)
    {
        listener.noteReleased(*note);
        remove(note);
    }
    else
        listener.noteKeyStateChanged(*note);
}

void MpeZoneTracker::remove(juce::MPENote* note)
{
    // Shifts every later note down one place, keeping start order, at a cost that grows with the
    // number of notes after it.
    const auto index = note - notes.data();
    std::move(notes.begin() + index + 1, notes.begin() + numNotes, notes.begin() + index);
    --numNotes;
}
