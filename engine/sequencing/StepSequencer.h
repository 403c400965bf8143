// The 16-step sequencer: each step plays the most recent held key plus the step's note
// offset, at the step's velocity, or rests, or slides into its note.
#pragma once

#include "engine/DspHelpers.h"
#include "engine/sequencing/HeldNoteList.h"
#include "engine/sequencing/SequencerStep.h"
#include "engine/voice/QuibMpeInterface.h"

#include <array>
#include <atomic>
#include <cstdint>

class StepSequencer
{
public:
    static constexpr int numSteps = 16;

    // The note a step hands to the voices: the root key plus the step's offset, which has no
    // limit of its own. Every note outside 0..128 plays at the voices' safe pitch (retuned as
    // its key modulo 128 under a tuning master), so a note more than one keyboard beyond
    // either end is moved by whole multiples of 128 keys into -128..-1 or 129..256: it sounds
    // the same, and the sum (and the glide a fresh voice starts from) stays within reach
    // whatever offset a preset holds.
    static int playedNote(int root, int32_t offset);

    explicit StepSequencer(VoiceControl& voices);

    // Audio thread.
    void addHeldNote(int note);
    void removeHeldNote(int note);
    void clear() { heldNotes.clear(); }
    void playStep();

    // Every step back to its defaults. The steps may be read and written from any thread
    // field by field (see SequencerStep); copying the whole array reads or sets all steps.
    void resetSteps();

    HeldNoteList heldNotes; // audio thread; entry 0 is the root of the steps
    int currentNote = 0;    // audio thread
    std::array<SequencerStep, numSteps> steps;

    // Written by the audio thread, read by the editor: the step the next tick plays.
    dsp::Relaxed<int> playIndex{0};
    // Written by the parameter listener: 1 to 16 steps in the cycle.
    dsp::Relaxed<int> stepCount{numSteps};

    // Counts the changes a view of the steps shows: the step count and edits or loads of the
    // steps. Views redraw when it differs from the count they last drew. Any thread.
    uint32_t version() const { return changes.load(std::memory_order_acquire); }
    void markChanged() { changes.fetch_add(1, std::memory_order_acq_rel); }

private:
    void releaseAll();

    std::atomic<uint32_t> changes{0};

    VoiceControl& voiceManager;
};
