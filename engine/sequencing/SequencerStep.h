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

    // The step editor moves a note offset within four octaves either way; a wider offset
    // would push the played note far outside the keyboard.
    static constexpr int32_t maxNoteOffset = 48;

    // The editable fields as plain values (the defaults when default-constructed).
    struct Values
    {
        bool slide = false, slideadsr = false, pause = false;
        int32_t noteoffset = 0;
        float velocity = 0.5f, length = 1.0f;

        // Within the ranges the editor offers: note offset -48..48, velocity and length 0..1;
        // a value that is not a number takes the default.
        Values limited() const
        {
            auto unit = [](float x, float fallback) {
                return x >= 0.0f ? (x <= 1.0f ? x : 1.0f) : (x < 0.0f ? 0.0f : fallback);
            };
            Values v = *this;
            v.noteoffset = noteoffset < -maxNoteOffset ? -maxNoteOffset
                                                       : (noteoffset > maxNoteOffset ? maxNoteOffset : noteoffset);
            v.velocity = unit(velocity, 0.5f);
            v.length = unit(length, 1.0f);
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
