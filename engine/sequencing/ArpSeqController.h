// The arpeggiator and the 16-step sequencer: the keys the player holds become a timed
// stream of notes, played through the voices' note interface on a step clock that runs
// free or in time with the host. At most one of the two is on.
#pragma once

#include "engine/DspHelpers.h"
#include "engine/ParameterId.h"
#include "engine/sequencing/ArpSeqClock.h"
#include "engine/sequencing/Arpeggiator.h"
#include "engine/sequencing/StepSequencer.h"
#include "engine/voice/QuibMpeInterface.h"

#include <atomic>
#include <juce_audio_processors/juce_audio_processors.h>
#include <memory>

class ArpSeqController : public juce::AudioProcessorValueTreeState::Listener
{
public:
    ArpSeqController(VoiceControl& voiceManager, juce::AudioProcessorValueTreeState& params);
    ~ArpSeqController() override;

    // Any thread. Never sets a parameter itself: switching one mode on turns the other off
    // at once here, and the message thread moves the host parameters to match later.
    void parameterChanged(const juce::String& parameterId, float plainValue) override;

    // Records the rate value x of "arpSeqTempo"; the audio thread computes the increment.
    void setRate(float x);

    // Audio thread, once per sample while the arpeggiator or the sequencer runs.
    void advance();

    // Audio callback: a new sample rate; the host transport of this block (tempo in BPM,
    // time signature, position in quarter notes); a changed host tempo.
    void setSampleRate(float sampleRate);
    void followHost(float tempo, int numerator, int denominator, double ppqPosition, bool playing);
    void setTempo(float bpm);

    // MIDI input (audio thread).
    bool isArpOn() const { return mode.load(std::memory_order_relaxed) == Mode::arp; }
    bool isSeqOn() const { return mode.load(std::memory_order_relaxed) == Mode::seq; }
    // Pattern empty and no sequencer key held: the next key restarts the clock.
    bool isIdle() const;
    void restartClock();
    void addHeldNote(int note);
    void removeHeldNote(int note);
    // Empties the pattern and both held-note lists.
    void clearNotes();

    // Audio thread: carries out the clearing a mode switch asked for (lists emptied, the
    // sounding voices released). Cheap when nothing is pending.
    void handlePendingRequests();

    // Message thread: brings "arpOn" and "seqOn" in line with the mode (turns off the one
    // whose mode lost). A timer calls it; tests without a message loop call it directly.
    void updateSwitchParameters();

    dsp::Relaxed<bool> tempoSync, hostSync;
    dsp::Relaxed<float> shuffle, bpm{120.0f};

    std::unique_ptr<ArpSeqClock> clock;
    std::unique_ptr<Arpeggiator> arpeggiator;
    std::unique_ptr<StepSequencer> stepSequencer;

private:
    enum class Mode
    {
        off,
        arp,
        seq
    };

    class SwitchFollower;

    void switchMode(Mode target, bool on);
    // Any thread: asks the audio thread to derive the clock's rate and host flag again.
    void requestRate();
    void applyPendingRate();
    void playStep();
    void apply(ParamId id, float plainValue);
    float current(ParamId id) const;

    VoiceControl& voiceManager;
    juce::AudioProcessorValueTreeState& params;

    std::atomic<Mode> mode{Mode::off};
    std::atomic<bool> clearRequested{false};
    dsp::Relaxed<float> rateValue{0.5f};
    std::atomic<bool> rateChanged{true};

    // Audio thread only.
    bool tickRequest = false;
    int stepCounter = 0;

    std::unique_ptr<SwitchFollower> switchFollower;

    JUCE_DECLARE_NON_COPYABLE(ArpSeqController)
};
