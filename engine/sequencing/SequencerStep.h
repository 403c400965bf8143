// One step of the step sequencer. The editor's step columns and the preset reader write
// these fields on the message thread (or the host's state thread) while the audio thread
// reads them to play the step, so each field is a relaxed atomic: a change shows from the
// next step on, and a step copied while another thread edits it may mix old and new fields,
// which plays as either version would.
#pragma once

#include "engine/DspHelpers.h"

#include <cmath>
#include <cstdint>

struct SequencerStep
{
    dsp::Relaxed<bool> slide{false};     // starts the note without releasing the previous one
    dsp::Relaxed<bool> slideadsr{false}; // stored and edited only
    dsp::Relaxed<bool> pause{false};     // plays nothing and releases
    dsp::Relaxed<int32_t> noteoffset{0}; // semitones added to the root key, any value
    dsp::Relaxed<float> velocity{0.5f};  // 0..1 from the editor; played within 0.0001..1
    dsp::Relaxed<float> length{1.0f};    // stored and edited only
    dsp::Relaxed<int32_t> index{0};      // the step's position 0..15

    // The editable fields as plain values (the defaults when default-constructed).
    struct Values
    {
        bool slide = false, slideadsr = false, pause = false;
        int32_t noteoffset = 0;
        float velocity = 0.5f, length = 1.0f;

        // The same values with a velocity or length that is not a finite number replaced by
        // its default, so that every step can be written to a preset and read back. Any
        // finite value is kept: a preset may hold offsets, velocities and lengths beyond what
        // the step editor offers, and the sequencer bounds them where it plays them.
        Values finite() const
        {
            Values v = *this;
            if (!std::isfinite(v.velocity))
                v.velocity = Values{}.velocity;
            if (!std::isfinite(v.length))
                v.length = Values{}.length;
            return v;
        }

        bool operator==(const Values& other) const
        {
            return slide == other.slide && slideadsr == other.slideadsr && pause == other.pause &&
                   noteoffset == other.noteoffset && velocity == other.velocity && length == other.length;
        }
        bool operator!=(const Values& other) const { return !(*this == other); }
    };

    Values values() const { return {slide, slideadsr, pause, noteoffset, velocity, length}; }

    void setValues(const Values& v)
    {
        slide = v.slide;
        slideadsr = v.slideadsr;
        pause = v.pause;
        noteoffset = v.noteoffset;
        velocity = v.velocity;
        length = v.length;
    }

    // Back to the defaults, keeping the position.
    void reset() { setValues({}); }
};
