/*
 * Turns raw MIDI channel messages into engine actions. Notes go to the note receiver or the arpSeq
 * controller, the sustain pedal defers note-offs into a list, and controllers drive learned
 * parameters, the mod wheel, breath and sustain. Every message first goes to the MPE processor;
 * with MPE on, notes and pitch bend are not handled here. processMidiAtSample handles the events
 * due at one sample, and dispatchRemaining drains the rest and then ends the block.
 */
#include "engine/midi/MidiInput.h"

#include "engine/SynthEngine.h"
#include "engine/midi/QuibMidiProcessor.h"
#include "engine/midi/QuibMpeProcessor.h"

namespace
{
constexpr int kNoteOff = 0x80, kNoteOn = 0x90, kController = 0xb0, kChannelPressure = 0xd0, kPitchBend = 0xe0;
constexpr int kModWheel = 1, kBreath = 2, kSustain = 64, kAllNotesOff = 123;

// Bytes a channel message of this type needs; a shorter one is ignored.
int requiredBytes(int type)
{
    // Program change (0xc0) and channel pressure carry one data byte; every other channel type
    // needs two.
    return type == 0xc0 || type == kChannelPressure ? 2 : 3;
}
} // namespace

MidiInput::MidiInput(SynthEngine& engineToUse, QuibMidiProcessorBase& midi, QuibMpeProcessor& mpe,
                     const std::atomic<int>& touchedIndex)
    : engine(engineToUse), midiProcessor(midi), mpeProcessor(mpe), touchedHostIndex(touchedIndex),
      modulationwheelHostIndex(midi.hostIndexOf(ParamId::modulationwheel)),
      pitchwheelHostIndex(midi.hostIndexOf(ParamId::pitchwheel))
{}

void MidiInput::processMidiAtSample(int sampleIndex)
{
    juce::MidiMessageMetadata event;
    while (midiProcessor.nextEventDueAt(sampleIndex, event))
        handleMessage(event.data, event.numBytes);
}

void MidiInput::dispatchRemaining()
{
    juce::MidiMessageMetadata event;
    while (midiProcessor.nextEvent(event))
        handleMessage(event.data, event.numBytes);
    midiProcessor.endBlock();
}

void MidiInput::handleMessage(const juce::uint8* data, int numBytes)
{
    mpeProcessor.processNextMidiEvent(data, numBytes);

    if (data == nullptr || numBytes < 1)
        return;
    const int status = data[0];
    // Running status never reaches a plug-in; system messages only concern the instrument.
    if (status < 0x80 || status >= 0xf0)
        return;
    const int type = status & 0xf0;
    // A message shorter than its type needs is dropped, so data[1] is only read when present, and
    // data[2] only when numBytes exceeds 2.
    if (numBytes < requiredBytes(type))
        return;
    const int channel = (status & 0x0f) + 1;
    const int d1 = data[1] & 0x7f;
    const int d2 = numBytes > 2 ? data[2] & 0x7f : 0;
    const bool mpe = mpeProcessor.isMpeEnabled();

    // A note-on with velocity 0 counts as a note-off. A centred pitch bend (d1 0, d2 64) gives
    // 8192 / 16383, about 0.5. Controllers and channel pressure are handled whether MPE is on or
    // not.
    if (type == kController)
        handleController(channel, d1, d2);
    else if (!mpe && (type == kNoteOff || (type == kNoteOn && d2 == 0)))
        handleNoteOff(d1);
    else if (!mpe && type == kNoteOn)
        handleNoteOn(channel, d1, d2);
    else if (!mpe && type == kPitchBend)
        midiProcessor.changeParameter(pitchwheelHostIndex, static_cast<float>(d2 * 128 + d1) / 16383.0f);
    else if (type == kChannelPressure)
        engine.paramListener->pressure = static_cast<float>(d1) / 127.0f;
}

void MidiInput::handleController(int channel, int controller, int value)
{
    // With MPE on, the member channels' controllers are the instrument's expression.
    if (!mpeProcessor.isMpeEnabled() || channel == 1)
    {
        auto& map = engine.paramListener->midiLearnMap;
        // While MIDI learn is on and a parameter is touched (index 0 or more), the controller is
        // mapped to it, and the same message then drives that parameter below.
        const int touched = touchedHostIndex.load(std::memory_order_relaxed);
        if (engine.paramListener->midilearn && touched >= 0)
            map.setHostIndex(controller, touched);

        const int learned = map.getHostIndex(controller);
        // Values 0..127 become 0..1; for example, 64 gives about 0.504.
        if (learned >= 0)
            midiProcessor.changeParameter(learned, static_cast<float>(value) / 127.0f);

        // Controller 1 also moves the mod wheel parameter, even when it is learned to another one.
        if (controller == kModWheel)
            midiProcessor.changeParameter(modulationwheelHostIndex, static_cast<float>(value / 127.0));
    }

    // These three act on any channel, MPE or not. A sustain value of 64 or more presses the pedal.
    if (controller == kAllNotesOff)
        handleAllNotesOff();
    else if (controller == kBreath)
        engine.paramListener->breath = static_cast<float>(value) / 127.0f;
    else if (controller == kSustain)
        engine.setSustain(value >= 64);
}

void MidiInput::handleNoteOff(int note)
{
    // Under the pedal the note-off is only recorded: nothing is released here, and the note stays
    // in the arpSeq's held notes.
    if (engine.sustainPedal)
    {
        // One entry per key is enough: the pedal's release ends every voice of the note.
        engine.sustainedNotes.addToBack(note);
    }
    else if (engine.arpSeqActive)
        engine.arpSeqController->removeHeldNote(note);
    else
        engine.noteReceiver->noteOff(note);
}

void MidiInput::handleNoteOn(int channel, int note, int velocity)
{
    auto& arpSeq = *engine.arpSeqController;
    // arpSeqActive is refreshed on each note-on, and note-offs are routed by whatever value it
    // holds.
    engine.arpSeqActive = arpSeq.isArpOn() || arpSeq.isSeqOn();

    // A key pressed again while the pedal still holds it is held by the player now: the
    // pedal's release must not end it.
    if (engine.sustainPedal)
        engine.sustainedNotes.remove(note);

    if (!engine.arpSeqActive)
    {
        engine.noteReceiver->noteOn(channel, note, static_cast<float>(velocity) * (1.0f / 127.0f));
        return;
    }

    // Keys released under the pedal leave the arpSeq's held notes when a new key arrives. The new
    // note was already taken out of sustainedNotes above, so it is not among them.
    if (engine.sustainPedal)
        for (const int sustained : engine.sustainedNotes)
            arpSeq.removeHeldNote(sustained);
    // The clock restarts only from idle, so a key added to a running pattern does not restart it.
    if (arpSeq.isIdle())
        arpSeq.restartClock();
    arpSeq.addHeldNote(note);
}

void MidiInput::handleAllNotesOff()
{
    // Drops every gated voice, held note, arpSeq note and pedal-held note, and clears the pedal
    // flag directly instead of through setSustain.
    engine.noteReceiver->releaseGatedVoices();
    engine.noteReceiver->clearHeldNotes();
    engine.arpSeqController->clearNotes();
    engine.sustainedNotes.clear();
    engine.sustainPedal = false;
}
