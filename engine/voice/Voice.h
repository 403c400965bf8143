// One of the twelve sound generators: envelopes, LFOs and the free envelope feed the
// modulation matrix; pitch with glide, FM and tuning drives the sub oscillator and two
// unison banks; ring modulation, the mixer with its pan laws, the filter stage and the
// amplifier with steal fade and retrigger declick follow. The VoiceManager starts,
// releases and steals voices and renders them one sample at a time (audio thread only).
#pragma once

#include "engine/DspHelpers.h"
#include "engine/filters/FilterStage.h"
#include "engine/modulation/Adsr.h"
#include "engine/modulation/Lfo.h"
#include "engine/oscillators/OscillatorBank.h"

#include <array>
#include <cstdint>

class BlepTables;
class FilterLanes;
class FreeEnvelope;
class ModMatrix;
class ParamListener;

class Voice
{
public:
    // The voice's filter section is lane voiceIndex of filterLanes.
    Voice(ParamListener& listener, ModMatrix& matrix, const BlepTables& tables, FreeEnvelope& envelope,
          FilterLanes& filterLanes, int voiceIndex);

    void setSampleRate(float newSampleRate);

    // Note interface of the VoiceManager.
    void startNote(int newNote, float newVelocity);
    void beginNote(bool legato);
    void updateOscillators();
    void release();
    void onset();
    // The onset with the shared noise generator's value already drawn.
    void onset(float random);

    // Rendered by renderVoices: the key is held or the amplifier still sounds.
    bool isSounding() const { return gate || ampEnvelope.stage == Adsr::sustain || ampEnvelope.stage == Adsr::release; }

    // One sample of this voice (the caller has checked isSounding), in two parts around the
    // filters, which the VoiceManager runs for all rendered voices at once: renderControl
    // runs everything up to the filter inputs; renderOutput the amplifier, the steal fade and
    // the declick, and adds the voice into left and right. Voices run renderControl in list
    // order, so the shared noise generator is drawn in the same order as by one voice after
    // the other. parallel is the filter routing of this sample for every voice. A voice whose
    // output stops being finite is reset to silence and contributes 0.
    void renderControl(bool parallel);
    void renderOutput(float& left, float& right);

    // Silences the voice at once and clears every state that could hold a bad value.
    void resetToSilence();

    // The amplitude factor of a velocity for "velocityMode" t (0..1) and "velocityScale" m.
    static float velocityCurve(float velocity, float t, int m);

    static constexpr int32_t onsetDelay = 8;
    static constexpr int32_t noStartPending = 999;

    std::array<float, 3> increments{}; // sub, osc 1, osc 2
    std::array<float, 3> pulseWidths{0.5f, 0.5f, 0.5f};
    ParamListener* paramListener;
    ModMatrix* modMatrix;
    dsp::OnePoleSmoother freeEnvelopeSmoother{10.0f};
    dsp::OnePoleSmoother noiseColourFilter{10.0f};
    dsp::OnePoleSmoother pitchOffsetSmoother{500.0f};
    dsp::OnePoleSmoother pressureSmoother{1000.0f};
    dsp::OnePoleSmoother timbreSmoother{1000.0f};
    OscillatorCore subOscillator;
    OscillatorBank osc1, osc2;
    bool gate = false;
    int32_t note = 60;
    float sampleRate = 44100.0f;
    float inverseSampleRate = 1.0f / 44100.0f;
    std::array<float, 2> subOutput{};
    FilterStage filter; // filters, oversamplers, serial input and cutoff coefficients
    Adsr ampEnvelope, adsr1, adsr2;
    float fmPhase = 0.0f;
    int32_t subWaveform = 2;
    dsp::Glide glide;
    float velocity = 1.0f;
    float velocityGain = 1.0f;
    int32_t startCounter = noStartPending;
    float freeEnvelopePhase = 0.0f;
    FreeEnvelope* freeEnvelope;
    float randomValue = 0.0f;
    float noiseColourFactor = -10.0f;
    float lastNoiseColour = 10.0f;
    float notePitch = 60.0f;
    int32_t index;
    float pendingVelocity = 0.0f;
    std::array<float, 2> amplitude{};
    float stealFadeStep = 0.005f;
    float stealFade = 0.0f;
    float alternate = 1.0f;
    bool pendingLegato = false;
    std::array<float, 2> declickFrom{};
    float declickStep = 0.0125f;
    float declick = 0.0f;
    std::array<float, 4> expression{};        // pressure, pitch bend, pitch offset, timbre
    std::array<float, 4> pendingExpression{}; // the same, for the note waiting to begin
    Lfo lfo1, lfo2;
    float pendingAlternate = 1.0f;
    // The waiting note of a steal fade was released before it began: when the fade ends
    // the voice stays silent instead of starting it.
    bool releasedDuringFade = false;

    enum ExpressionIndex
    {
        pressureExpression,
        pitchBendExpression,
        pitchOffsetExpression,
        timbreExpression
    };

private:
    // Carried from renderControl to renderOutput within a sample.
    float amplifierLevel = 0.0f;
    float masterPan = 0.5f;
    bool fadeEndsThisSample = false;
    float fadeEndRandom = 0.0f; // the onset's random value, drawn in list order

    float tuningOffset() const;
    float noteOffset() const;
    void setUpPitchAndGlide(float offset);
    void restartTriggeredLfos();
    float freeEnvelopeSample();
    float freeEnvelopeValueAt(float phase) const;
};
