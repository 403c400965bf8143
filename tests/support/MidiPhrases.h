// MIDI phrases that exercise the audio callback, one block at a time: a block's events are
// added to the block's buffer at offsets below blockSize (and one past the end, which the
// callback must still dispatch). The phrases repeat every 16 blocks.
#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace midiphrases
{
// A phrase of held notes, steals, pedal, wheels and controllers, spread over the blocks.
inline void addPhrase(juce::MidiBuffer& midi, int block, int blockSize)
{
    const int at = blockSize / 3;
    switch (block % 16)
    {
        case 0:
            for (int note : {48, 55, 60, 64, 67, 72, 76})
                midi.addEvent(juce::MidiMessage::noteOn(1, note, 0.8f), at);
            break;
        case 2:
            midi.addEvent(juce::MidiMessage::controllerEvent(1, 64, 127), at); // pedal down
            midi.addEvent(juce::MidiMessage::pitchWheel(1, 12000), at + 1);
            midi.addEvent(juce::MidiMessage::controllerEvent(1, 1, 90), at + 2);
            break;
        case 4:
            for (int note : {48, 55, 60})
                midi.addEvent(juce::MidiMessage::noteOff(1, note), at);
            for (int note : {36, 43, 79, 84, 88, 91}) // more than the voices: steals
                midi.addEvent(juce::MidiMessage::noteOn(1, note, 0.6f), at + 5);
            break;
        case 6:
            midi.addEvent(juce::MidiMessage::channelPressureChange(1, 70), at);
            midi.addEvent(juce::MidiMessage::controllerEvent(1, 2, 40), at);     // breath
            midi.addEvent(juce::MidiMessage::controllerEvent(1, 64, 0), at + 3); // pedal up
            break;
        case 8:
            midi.addEvent(juce::MidiMessage::allNotesOff(1), at);
            break;
        case 10:
        {
            const juce::uint8 sysex[] = {0x7e, 0x7f, 0x06, 0x01};
            midi.addEvent(juce::MidiMessage::createSysExMessage(sysex, sizeof(sysex)), at);
            midi.addEvent(juce::MidiMessage::noteOn(1, 62, 1.0f), blockSize + 7); // past the end
            break;
        }
        case 12:
            midi.addEvent(juce::MidiMessage::noteOff(1, 62), at);
            midi.addEvent(juce::MidiMessage::pitchWheel(1, 8192), at);
            break;
        default:
            break;
    }
}

// An MPE phrase: notes on member channels with their own bend, pressure and timbre, the
// master channel's bend and pedal, notes joining and leaving, a zone reset.
inline void addMpePhrase(juce::MidiBuffer& midi, int block, int blockSize)
{
    const int at = blockSize / 4;
    switch (block % 16)
    {
        case 0:
            for (int i = 0; i < 6; ++i)
            {
                midi.addEvent(juce::MidiMessage::pitchWheel(2 + i, 8192 + 500 * i), at);
                midi.addEvent(juce::MidiMessage::noteOn(2 + i, 52 + 3 * i, 0.7f), at + 1);
            }
            break;
        case 2:
            for (int i = 0; i < 6; ++i)
            {
                midi.addEvent(juce::MidiMessage::channelPressureChange(2 + i, 40 + 10 * i), at);
                midi.addEvent(juce::MidiMessage::controllerEvent(2 + i, 74, 30 + 12 * i), at + 2);
                midi.addEvent(juce::MidiMessage::pitchWheel(2 + i, 4000 + 1500 * i), at + 4);
            }
            midi.addEvent(juce::MidiMessage::pitchWheel(1, 12000), at + 6);
            break;
        case 4:
            midi.addEvent(juce::MidiMessage::controllerEvent(1, 64, 127), at);
            for (int i = 0; i < 3; ++i)
                midi.addEvent(juce::MidiMessage::noteOff(2 + i, 52 + 3 * i), at + 1);
            for (int i = 0; i < 8; ++i) // more notes than voices: steals
                midi.addEvent(juce::MidiMessage::noteOn(8 + i, 70 + i, 0.5f), at + 3);
            break;
        case 6:
            midi.addEvent(juce::MidiMessage::controllerEvent(1, 64, 0), at);
            midi.addEvent(juce::MidiMessage::pitchWheel(1, 8192), at + 1);
            for (int i = 3; i < 6; ++i)
                midi.addEvent(juce::MidiMessage::noteOff(2 + i, 52 + 3 * i), at + 2);
            break;
        case 8:
            midi.addEvent(juce::MidiMessage::allNotesOff(1), at);
            break;
        default:
            break;
    }
}
} // namespace midiphrases
