// Turns note events into work for the twelve voices: polyphonic allocation with stealing,
// or one monophonic voice with a held-note stack; per-note expression; the per-sample
// rendering of the active voices with the output high-pass. Audio thread only, except
// voiceLimit, which the engine's listener writes.
#pragma once

#include "engine/DspHelpers.h"
#include "engine/VoiceCount.h"
#include "engine/filters/FilterLanes.h"
#include "engine/oscillators/OscillatorBank.h"
#include "engine/voice/QuibMpeInterface.h"
#include "engine/voice/VoiceLanes.h"

#include <array>
#include <cstdint>
#include <memory>

class BlepTables;
class FreeEnvelope;
class ModMatrix;
class ParamListener;
class QuibMidiProcessor;
class Voice;

// A list of fixed capacity that keeps its order; nothing allocates after construction.
template <typename T, int Capacity> class FixedList
{
public:
    static constexpr int capacity = Capacity;

    int size() const { return count; }
    bool isEmpty() const { return count == 0; }
    bool isFull() const { return count == Capacity; }
    T operator[](int i) const { return items[static_cast<size_t>(i)]; }
    T getLast() const { return items[static_cast<size_t>(count - 1)]; }
    void clear() { count = 0; }

    // Appends; when full, the oldest entry makes room.
    void add(T item)
    {
        if (count == Capacity)
            remove(0);
        items[static_cast<size_t>(count++)] = item;
    }

    void remove(int index)
    {
        for (int i = index; i + 1 < count; ++i)
            items[static_cast<size_t>(i)] = items[static_cast<size_t>(i + 1)];
        --count;
    }

    int indexOf(T item) const
    {
        for (int i = 0; i < count; ++i)
            if (items[static_cast<size_t>(i)] == item)
                return i;
        return -1;
    }

    bool contains(T item) const { return indexOf(item) >= 0; }

    void removeAll(T item)
    {
        removeIf([item](T x) { return x == item; });
    }

    template <typename Predicate> void removeIf(Predicate predicate)
    {
        int kept = 0;
        for (int i = 0; i < count; ++i)
            if (!predicate(items[static_cast<size_t>(i)]))
                items[static_cast<size_t>(kept++)] = items[static_cast<size_t>(i)];
        count = kept;
    }

private:
    std::array<T, static_cast<size_t>(Capacity)> items{};
    int count = 0;
};

class VoiceManager : public VoiceControl
{
public:
    static constexpr int numVoices = kNumVoices;
    static constexpr int heldNoteCapacity = 152;

    VoiceManager(ParamListener& listener, QuibMidiProcessor& midiProcessor, FreeEnvelope& freeEnvelope);
    ~VoiceManager() override;

    void noteOn(int channel, int note, float velocity) override;
    void noteOff(int note) override;
    void setNotePressure(int note, float value) override;
    void setNoteTimbre(int note, float value) override;
    void setPitchBend(int note, float value) override;
    void setNotePitch(int note, float semitones) override;
    bool isMono() const override { return voiceLimit == 1; }
    void releaseGatedVoices() override;
    void clearHeldNotes() override { heldNotes.clear(); }

    // Audio thread. A choke stops every sounding voice of the note (or of every note) within
    // the steal fade's few milliseconds, released or not, and forgets the note as held.
    void chokeNote(int note);
    void chokeAllNotes();
    // Every voice silent at once, its state cleared; no note held, the output high-pass at
    // rest. The caller smooths the jump this makes in the output.
    void silenceAllVoices();

    void setSampleRate(float sampleRate);

    // All active voices for one sample, through the output high-pass, into left and right
    // (both overwritten).
    void renderVoices(float& left, float& right);

    // Whether renderVoices would give exact silence and change nothing but its sample count:
    // no voice sounds and the output high-pass has come to rest.
    bool isSilent() const;
    // Stands for numSamples calls of renderVoices while isSilent holds (their output is 0).
    void skipSilentSamples(int numSamples);

    // Whether a voice still sounds this note, held or in its release.
    bool isNoteSounding(int note) const;

    // Drops voices that no longer sound from activeVoices.
    void purgeIdleVoices();
    // The sounding voices' sum for one sample, before the output high-pass.
    void renderSoundingVoices(float& sumLeft, float& sumRight);

    Voice& getVoice(int i) { return *voices[static_cast<size_t>(i)]; }

    ParamListener* paramListener;
    struct DcBlocker
    {
        std::array<float, 2> x1{}, y1{};
    } dcBlocker;
    float rateScale = 1.0f;
    std::array<std::unique_ptr<Voice>, numVoices> voices;
    FixedList<Voice*, numVoices> activeVoices;
    FixedList<int, heldNoteCapacity> heldNotes;
    uint32_t callCounter = 0; // wraps after about a day at 48 kHz, harmlessly
    float alternateSign = 1.0f;
    dsp::Relaxed<int> voiceLimit{3};
    std::unique_ptr<BlepTables> blepTables;
    QuibMidiProcessor* midiProcessor;
    std::unique_ptr<ModMatrix> modMatrix;
    // The voices' per-sample state side by side, run for all rendered voices at once.
    std::unique_ptr<VoiceLanes> voiceLanes;
    std::unique_ptr<BankLanes> osc1Lanes, osc2Lanes;
    std::unique_ptr<FilterLanes> filterLanes;

private:
    Voice* gatedVoiceFor(int note) const;
    void applyExpression(int note, int element, float value);
};
