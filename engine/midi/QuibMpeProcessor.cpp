/*
 * Turns incoming MIDI into calls on the voice interface, through an MPE tracker.
 * processNextMidiEvent filters and masks the bytes before the instrument sees them. The instrument
 * then calls back noteAdded, the change callbacks and noteReleased, which convert its 14-bit
 * values into pitch, pressure and timbre for the voices. A mode request arrives from any thread
 * through an atomic in parameterChanged. Only applyPendingModeSwitch acts on it: it sets a zone
 * layout or legacy mode and ends every note number. The per-note setters forward only while mpeOn;
 * the master bend always passes.
 */
#include "engine/midi/QuibMpeProcessor.h"

#include <cmath>

namespace
{
// An MPE 14-bit value as -1..1: 8192 is the centre, 0 gives -1, 16383 gives +1.
double signedValue(juce::MPEValue value)
{
    const int v = value.as14BitInt();
    // Below the centre the span is 8192 steps and above it 8191, so both ends land exactly on ±1.
    // For example, 0 gives 0/8192 − 1 = −1, 16383 gives 8191/8191 = 1, and 12288 gives 4096/8191 ≈
    // 0.5.
    return v < 8192 ? v / 8192.0 - 1.0 : (v - 8192) / 8191.0;
}

float unsignedValue(juce::MPEValue value)
{
    // Maps 0..16383 onto 0..1, so 16383 gives exactly 1.
    return static_cast<float>(value.as14BitInt()) / 16383.0f;
}
} // namespace

QuibMpeProcessor::QuibMpeProcessor(QuibMpeInterface& voices) : mpeInterface(&voices)
{
    // Starts with MPE off whatever "mpeEnabled" holds; only a change of it switches.
    switchMode(false);
}

QuibMpeProcessor::~QuibMpeProcessor() = default;

void QuibMpeProcessor::parameterChanged(const juce::String&, float value)
{
    // Values of 0.5 and above request MPE. The release store pairs with the acquire load in
    // applyPendingModeSwitch.
    requestedMpe.store(value >= 0.5f, std::memory_order_release);
}

bool QuibMpeProcessor::applyPendingModeSwitch()
{
    const bool wanted = requestedMpe.load(std::memory_order_acquire);
    // When the request already matches the mode this costs one load per block and changes nothing.
    if (wanted == mpeOn)
        return false;
    switchMode(wanted);
    return true;
}

void QuibMpeProcessor::switchMode(bool mpe)
{
    if (mpe)
    {
        juce::MPEZoneLayout layout;
        // Sets 15 member channels, a per-note bend range of 48 semitones and a master bend range
        // of 1 semitone.
        layout.setLowerZone(memberChannels, perNotePitchbendRange, masterPitchbendRange);
        instrument.setZoneLayout(layout);
    }
    else
    {
        instrument.enableLegacyMode();
    }
    // mpeOn follows what the instrument reports, not the request, so the callbacks' checks match
    // its actual state.
    mpeOn = !instrument.isLegacyModeEnabled();

    // No voice keeps sounding across the switch.
    for (int note = 0; note < 128; ++note)
        mpeInterface->noteOff(note);
}

void QuibMpeProcessor::releaseAllNotes()
{
    if (!mpeOn)
        return;
    // The lower zone's master channel is channel 1.
    const juce::uint8 pedalUp[] = {0xb0, 64, 0};
    // The pedal-up message goes through the same filter as host input, which passes it because
    // mpeOn is true here.
    processNextMidiEvent(pedalUp, 3);
    // Setting the same layout again makes the instrument drop the notes it still tracks.
    instrument.setZoneLayout(instrument.getZoneLayout());
}

void QuibMpeProcessor::processNextMidiEvent(const juce::uint8* data, int numBytes)
{
    // System messages (SysEx included) mean nothing to the instrument; channel messages are
    // at most three bytes, which a MidiMessage holds without allocating.
    if (!mpeOn || data == nullptr || numBytes < 1 || data[0] < 0x80 || data[0] >= 0xf0 ||
        juce::MidiMessage::getMessageLengthFromFirstByte(data[0]) != numBytes)
        return;
    // Data bytes lose their top bit, as on the path without MPE; the instrument would read a
    // key byte of 0xc8 as note 200.
    juce::uint8 bytes[3] = {data[0], 0, 0};
    for (int i = 1; i < numBytes; ++i)
        bytes[i] = static_cast<juce::uint8>(data[i] & 0x7f);
    instrument.processNextMidiEvent(juce::MidiMessage(bytes, numBytes));
}

bool QuibMpeProcessor::isMemberChannel(int channel) const
{
    const auto zone = instrument.getZoneLayout().getLowerZone();
    // With 15 members the range is 2..16, so the master channel 1 never counts as a member.
    return channel >= 2 && channel <= 1 + zone.numMemberChannels;
}

void QuibMpeProcessor::noteAdded(juce::MPENote note)
{
    if (!mpeOn)
        return;
    // Note-on also passes the channel; every later call identifies the voice by note number only.
    mpeInterface->noteOn(note.midiChannel, note.initialNote, unsignedValue(note.noteOnVelocity));
    // The expression values the note carries at note-on are sent straight after it starts.
    notePitchbendChanged(note);
    noteTimbreChanged(note);
    notePressureChanged(note);
}

void QuibMpeProcessor::notePressureChanged(juce::MPENote note)
{
    if (!mpeOn)
        return;
    const float p = unsignedValue(note.pressure);
    // Pressure is curved as 1 − (1 − p)², which rises fast and then flattens. For example, p = 0.5
    // gives 0.75, while 0 and 1 stay unchanged.
    setNotePressure(note.initialNote, 1.0f - (1.0f - p) * (1.0f - p));
}

void QuibMpeProcessor::notePitchbendChanged(juce::MPENote note)
{
    if (!mpeOn)
        return;
    const auto zone = instrument.getZoneLayout().getLowerZone();
    double perNote = 0.0;
    if (isMemberChannel(note.midiChannel))
    {
        // A member-channel bend of 12288 (≈ +0.5) gives 48 × 0.5 ≈ +24 semitones of per-note
        // pitch.
        perNote = zone.perNotePitchbendRange * signedValue(note.pitchbend);
        setNotePitch(note.initialNote, static_cast<float>(perNote));
    }
    // The rest of the total bend is master bend, scaled by its range (at least 1) to −1..1. For
    // example, a total of 24.5 with 24 per-note gives 0.5. On the master channel perNote stays 0.
    const double master = (note.totalPitchbendInSemitones - perNote) / std::max(1, zone.masterPitchbendRange);
    setPitchBend(note.initialNote, static_cast<float>(master));
}

void QuibMpeProcessor::noteTimbreChanged(juce::MPENote note)
{
    if (!mpeOn)
        return;
    // Timbre is passed as −1..1, with 8192 as 0.
    setNoteTimbre(note.initialNote, static_cast<float>(signedValue(note.timbre)));
}

void QuibMpeProcessor::noteReleased(juce::MPENote note)
{
    if (!mpeOn)
        return;
    // The voice is released by note number, matching how the setters address it.
    mpeInterface->noteOff(note.initialNote);
}

void QuibMpeProcessor::setNotePressure(int note, float value)
{
    if (mpeOn)
        mpeInterface->setNotePressure(note, value);
}

void QuibMpeProcessor::setNotePitch(int note, float semitones)
{
    if (mpeOn)
        mpeInterface->setNotePitch(note, semitones);
}

void QuibMpeProcessor::setPitchBend(int note, float value)
{
    mpeInterface->setPitchBend(note, value);
}

void QuibMpeProcessor::setNoteTimbre(int note, float value)
{
    if (mpeOn)
        mpeInterface->setNoteTimbre(note, value);
}

void QuibMpeProcessor::applyNoteExpression(int expressionId, int key, double value)
{
    const auto v = static_cast<float>(value);
    // NaN or infinite host values are dropped before they reach the voices.
    if (!std::isfinite(v))
        return;
    switch (expressionId)
    {
        case tuningExpression:
            setNotePitch(key, v);
            break;
        case brightnessExpression:
            // Brightness 0..1 becomes −0.5..0.5 of timbre.
            setNoteTimbre(key, v - 0.5f);
            break;
        case pressureExpression:
            setNotePressure(key, v);
            break;
        default:
            break;
    }
}
