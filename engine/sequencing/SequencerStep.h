// One step of the step sequencer. The editor's step columns and the preset reader write
// these fields on the message thread (or the host's state thread) while the audio thread
// reads them to play the step, so each field is a relaxed atomic: a change shows from the
// next step on, and a step copied while another thread edits it may mix old and new fields,
// which plays as either version would.
#pragma once

#include "engine/DspHelpers.h"

#include <cstdint>

struct SequencerStep
{
    dsp::Relaxed<bool> slide{false};     // starts the note without releasing the previous one
    dsp::Relaxed<bool> slideadsr{false}; // stored and edited only
    dsp::Relaxed<bool> pause{false};     // plays nothing and releases
    dsp::Relaxed<int32_t> noteoffset{0}; // semitones added to the root key
    dsp::Relaxed<float> velocity{0.5f};  // 0..1; 0 plays as 0.0001
    dsp::Relaxed<float> length{1.0f};    // stored and edited only
    dsp::Relaxed<int32_t> index{0};      // the step's position 0..15

    // Back to the defaults, keeping the position.
    void reset()
    {
        slide = false;
        slideadsr = false;
        pause = false;
        noteoffset = 0;
        velocity = 0.5f;
        length = 1.0f;
    }
};
