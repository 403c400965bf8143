// The sequencer step menu as data: its items and ids, and what each chosen id does to the
// 16 steps. The menu only ever shows what these build; the actions work on plain copies of
// the steps, so they can be checked without opening a menu.
#pragma once

#include "engine/sequencing/SequencerStep.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

namespace StepMenu
{
inline constexpr int kNumSteps = 16;
using Steps = std::array<SequencerStep::Values, kNumSteps>;

enum ItemId
{
    dismissed = 0,
    deleteStep = 1,
    copyStep = 2,
    setVelocityGlobal = 3,
    pasteStep = 4,
    resetAll = 5,
    randomNotes = 10,
    randomVelocityOne = 12,
    randomNotesOneOctave = 13,
    randomNotesTwoOctaves = 14,
    randomNotesThreeOctaves = 15,
    randomNotesFourOctaves = 16,
    randomVelocityTwo = 18,
    randomNotesFiveOctaves = 19
};

struct Item
{
    const char* text;
    int id;
    bool random; // in the sub-menu of random patterns
};

inline constexpr const char* kRandomSubMenuText = "Random Pattern Generator";

// In display order; the sub-menu comes last in the main menu.
inline constexpr Item kItems[] = {
    {"Reset All", resetAll, false},
    {"Delete Step", deleteStep, false},
    {"Copy Step", copyStep, false},
    {"Paste Step", pasteStep, false},
    {"Set Velocity Global", setVelocityGlobal, false},
    {"Random Notes", randomNotes, true},
    {"Random Notes 1 Octave", randomNotesOneOctave, true},
    {"Random Notes 2 Octave", randomNotesTwoOctaves, true},
    {"Random Notes 3 Octave", randomNotesThreeOctaves, true},
    {"Random Notes 4 Octave", randomNotesFourOctaves, true},
    {"Random Notes 5 Octave", randomNotesFiveOctaves, true},
    {"Random Velocity I", randomVelocityOne, true},
    {"Random Velocity II", randomVelocityTwo, true},
};

juce::PopupMenu build();

// What a chosen id does, for the column of step `index`. Random patterns draw one number
// per step in use (steps 0 .. stepCount - 1) from `random`; the other steps and fields keep
// theirs. `copiedIndex` is the copy mark (-1: none). An unknown id (a dismissed menu)
// changes nothing.
void apply(int id, int index, Steps& steps, int stepCount, int& copiedIndex, juce::Random& random);
} // namespace StepMenu
