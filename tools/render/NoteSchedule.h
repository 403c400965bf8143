// What the render host plays: MIDI events with time stamps in seconds, from a note list on
// the command line, from a standard MIDI file or from the built-in demo phrase.
#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <string>

namespace render
{

struct Schedule
{
    juce::MidiMessageSequence events; // time stamps in seconds, sorted
    double endSeconds = 0.0;          // time of the last event
};

// "t:note:vel:dur,..." with t and dur in seconds. Returns false with a message on error.
bool parseNoteList(const std::string& text, Schedule& schedule, std::string& error);

// Every track of the file merged, time stamps converted to seconds by the file's tempo map.
bool readMidiFile(const juce::File& file, Schedule& schedule, std::string& error);

// A few bars of chords and a melody, about five seconds long.
Schedule demoPhrase();

} // namespace render
