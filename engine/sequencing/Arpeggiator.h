// The arpeggiator: the held keys become a pattern ordered by one of seven modes, with up to
// two octave copies, played one note per clock step.
#pragma once

#include "engine/DspHelpers.h"
#include "engine/sequencing/HeldNoteList.h"
#include "engine/voice/QuibMpeInterface.h"

#include <array>

class Arpeggiator
{
public:
    // 0 "DOWN OCTAVE UP", 1 "UP & DOWN", 2 "UP OCTAVE DOWN", 3 "UP & DOWN REPEATED",
    // 4 "PLAYED", 5 "UP", 6 "DOWN".
    static constexpr int numModes = 7;
    // 128 keys, three octave copies, mode 3 doubling: 768 entries at most.
    static constexpr int patternCapacity = 1024;

    explicit Arpeggiator(VoiceControl& voices) : voiceManager(voices) {}

    // Audio thread. Both rebuild the pattern, also when nothing changed.
    void addHeldNote(int note);
    void removeHeldNote(int note);
    void buildPattern();

    // Audio thread: empties the held keys and the pattern.
    void clear();

    // Audio thread: releases the sounding note and plays the next pattern entry.
    void playStep();

    HeldNoteList heldNotes;
    std::array<int, patternCapacity> pattern{};
    int playIndex = 0;
    int patternCount = 0;
    float velocity = 1.0f;
    // Written by the parameter listener; read when the pattern is rebuilt.
    dsp::Relaxed<int> range{0};
    dsp::Relaxed<int> mode{0};

private:
    // Holds a whole pattern, so no number of held keys can overflow it.
    std::array<int, patternCapacity> workArea{};
    VoiceControl& voiceManager;
};
