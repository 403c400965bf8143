// The root of the synthesis engine: control values, the free envelope, the voices and the
// arpeggiator/sequencer, and the engine's part of the per-sample step.
#pragma once

#include "engine/DspHelpers.h"
#include "engine/ParamListener.h"
#include "engine/modulation/FreeEnvelope.h"
#include "engine/sequencing/ArpSeqController.h"
#include "engine/sequencing/HeldNoteList.h"
#include "engine/voice/VoiceManager.h"

#include <array>
#include <atomic>
#include <juce_audio_processors/juce_audio_processors.h>
#include <memory>

class QuibMidiProcessor;

class SynthEngine : public juce::AudioProcessorValueTreeState::Listener
{
public:
    // legacyMode: the processor's compatibility switch (see ParamListener); it outlives the
    // engine.
    SynthEngine(juce::AudioProcessorValueTreeState& params, QuibMidiProcessor& midiProcessor,
                const std::atomic<bool>& legacyMode);
    ~SynthEngine() override;

    void parameterChanged(const juce::String& parameterId, float plainValue) override;

    // Smoothing, free envelope, arpeggiator/sequencer step, voices, clamp to -4..4.
    void renderSample(float& left, float& right);
    // Whether renderSample would give exact silence for a while: no voice sounds, the output
    // high-pass is at rest and the arpeggiator/sequencer is off (it could start a note).
    bool isSilent() const { return !arpSeqActive && voiceManager->isSilent(); }
    // Stands for numSamples calls of renderSample while isSilent holds and no MIDI arrives:
    // the smoothers, the free envelope's phase and the voices' sample count move on the same.
    void skipSilentSamples(int numSamples);

    // The engine's part of the sample-rate preparation (rate already sanitised).
    void setSampleRate(float sampleRate);

    void setSustain(bool down);

    // Silences everything and clears the note lists. Call on the audio thread, or while
    // no audio is processed (prepareToPlay); other threads use requestAllNotesOff.
    void allNotesOff();

    // Audio thread, at a switch of the MPE mode: the keys held before it end with it. The
    // arpeggiator and sequencer forget their keys and stop stepping, the pedal lets go of
    // the notes it holds and every gated voice is released. Wheels, pedal state and the free
    // envelope stay as they are.
    void endHeldKeys();
    // Audio thread, for a host's reset: every voice silent at once, no key held by the
    // player, the pedal or the arpeggiator/sequencer, the free envelope at its start.
    void silenceAllNotes();
    // Audio thread, for a host's choke: the note's voices stop within a few milliseconds,
    // and neither the pedal nor the arpeggiator/sequencer keeps the key. A note below 0
    // chokes every note.
    void chokeNote(int note);

    // Any thread: the audio thread ends all notes, or releases the sounding voices, at the
    // next block start or MIDI event.
    void requestAllNotesOff() { allNotesOffRequested.store(true, std::memory_order_release); }
    void requestReleaseVoices() { releaseVoicesRequested.store(true, std::memory_order_release); }

    // Audio thread: carries out pending requests.
    void handlePendingRequests();

    std::unique_ptr<ParamListener> paramListener;
    std::unique_ptr<FreeEnvelope> freeEnvelope;
    std::unique_ptr<ArpSeqController> arpSeqController;
    bool arpSeqActive = false;
    bool sustainPedal = false;
    HeldNoteList sustainedNotes; // note-offs that arrived while the pedal was down
    juce::AudioProcessorValueTreeState& params;
    std::unique_ptr<VoiceManager> voiceManager;
    // Where the MIDI input and the sustain pedal send notes: the voice manager (a recorder
    // when the note path is tested on its own).
    VoiceControl* noteReceiver = nullptr;

private:
    std::atomic<bool> allNotesOffRequested{false};
    std::atomic<bool> releaseVoicesRequested{false};

    JUCE_DECLARE_NON_COPYABLE(SynthEngine)
};
