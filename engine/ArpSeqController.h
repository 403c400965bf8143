// The arpeggiator and the 16-step sequencer: the keys the player holds become a timed
// stream of notes, played through the voices' note interface on a step clock that runs
// free or in time with the host.
#pragma once

#include "engine/DspHelpers.h"
#include "engine/QuibMpeInterface.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <memory>

class ArpSeqClock;
class Arpeggiator;
class StepSequencer;

class ArpSeqController : public juce::AudioProcessorValueTreeState::Listener
{
public:
    ArpSeqController(VoiceControl& voiceManager, juce::AudioProcessorValueTreeState& params);
    ~ArpSeqController() override;

    void parameterChanged(const juce::String& parameterId, float plainValue) override;

    // Audio thread, once per sample while the arpeggiator or the sequencer runs.
    void advance();

    // Audio callback: a new sample rate; the host transport of this block (tempo in BPM,
    // time signature, position in quarter notes); a changed host tempo.
    void setSampleRate(float sampleRate);
    void followHost(float tempo, int numerator, int denominator, double ppqPosition, bool playing);
    void setTempo(float bpm);

    // MIDI input (audio thread).
    bool isArpOn() const { return arpOn; }
    bool isSeqOn() const { return seqOn; }
    // Pattern empty and no sequencer key held: the next key restarts the clock.
    bool isIdle() const;
    void restartClock();
    void addHeldNote(int note);
    void removeHeldNote(int note);
    // Empties the pattern and both held-note lists.
    void clearNotes();

    dsp::Relaxed<bool> arpOn, seqOn, tempoSync, hostSync;
    dsp::Relaxed<float> shuffle, bpm{120.0f};

    std::unique_ptr<ArpSeqClock> clock;
    std::unique_ptr<Arpeggiator> arpeggiator;
    std::unique_ptr<StepSequencer> stepSequencer;

private:
    VoiceControl& voiceManager;
    juce::AudioProcessorValueTreeState& params;

    JUCE_DECLARE_NON_COPYABLE(ArpSeqController)
};
