// Placeholder until the voices land: accepts notes and renders silence.
#pragma once

#include "engine/DspHelpers.h"
#include "engine/QuibMpeInterface.h"

class ParamListener;
class QuibMidiProcessor;

class VoiceManager : public VoiceControl
{
public:
    VoiceManager(ParamListener&, QuibMidiProcessor&) {}
    void noteOn(int, int, float) override {}
    void noteOff(int) override {}
    void setNotePressure(int, float) override {}
    void setNoteTimbre(int, float) override {}
    void setPitchBend(int, float) override {}
    void setNotePitch(int, float) override {}
    // Mono is decided by voiceLimit alone: with its starting value of 3 this reports false until a
    // 1 is stored there.
    bool isMono() const override { return voiceLimit == 1; }
    void releaseGatedVoices() override {}
    void clearHeldNotes() override {}

    void setSampleRate(float) {}
    // Both channels are overwritten with zero, so a caller gets silence rather than whatever the
    // references held before.
    void renderVoices(float& left, float& right) { left = right = 0.0f; }

    // The voice limit that isMono() reads.
    dsp::Relaxed<int> voiceLimit{3};
};
