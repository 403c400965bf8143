// One of the twelve sound generators: envelopes, LFOs and the free envelope feed the
// modulation matrix; pitch with glide, FM and tuning drives the sub oscillator and two
// unison banks; ring modulation, the mixer with its pan laws, the filter stage and the
// amplifier with steal fade and retrigger declick follow. The VoiceManager starts,
// releases and steals voices and renders them one sample at a time (audio thread only).
//
// The voice's per-sample state lies in its lane of the voices' shared lanes (VoiceLanes,
// BankLanes, FilterLanes), which the VoiceManager runs for all rendered voices at once; the
// voice itself holds what its notes need and reaches its lane through views.
#pragma once

#include "engine/DspHelpers.h"
#include "engine/filters/FilterStage.h"
#include "engine/modulation/Adsr.h"
#include "engine/oscillators/OscillatorBank.h"
#include "engine/voice/VoiceLanes.h"

#include <array>
#include <cstdint>

class BlepTables;
class FreeEnvelope;
class ModMatrix;
class ParamListener;

// The lanes every voice shares.
struct VoiceLaneSet
{
    VoiceLanes& voice;
    BankLanes& osc1;
    BankLanes& osc2;
    FilterLanes& filter;
};

class Voice
{
public:
    // The voice's lane is voiceIndex in every lane set.
    Voice(ParamListener& listener, ModMatrix& matrix, const BlepTables& tables, FreeEnvelope& envelope,
          const VoiceLaneSet& lanes, int voiceIndex);

    void setSampleRate(float newSampleRate);

    // Note interface of the VoiceManager.
    void startNote(int newNote, float newVelocity);
    void beginNote(bool legato);
    void updateOscillators();
    void release();
    // Stops the voice now: released, and faded out over the steal fade's few milliseconds
    // instead of its envelope's release; no waiting note begins afterwards.
    void choke();
    void onset();
    // The onset with the shared noise generator's value already drawn.
    void onset(float random);

    // Rendered by renderVoices: the key is held, the amplifier still sounds, or a note let go
    // before it sounded still has its attack to play.
    bool isSounding() const
    {
        return gate || releasePending || ampEnvelope.stage == Adsr::sustain || ampEnvelope.stage == Adsr::release;
    }

    // The voice's own parts of one sample (the caller has checked isSounding), around the
    // passes that the VoiceManager runs for all rendered voices at once. beginSample, in list
    // order, draws the shared noise, runs the onset and the oscillator settings and gathers
    // the free envelope, tuning and expression for the lanes; renderSubOscillator runs the
    // sub oscillator with this sample's pitch; renderOutput runs the amplifier's steal fade
    // and declick and adds the voice into left and right. A voice whose output stops being
    // finite is reset to silence and contributes 0.
    void beginSample(const VoiceFrame& frame);
    void renderSubOscillator(bool osc1HardSync, bool osc2HardSync);
    void renderOutput(float& left, float& right);

    // Silences the voice at once and clears every state that could hold a bad value.
    void resetToSilence();

    // The amplitude factor of a velocity for "velocityMode" t (0..1) and "velocityScale" m.
    static float velocityCurve(float velocity, float t, int m);

    static constexpr int32_t onsetDelay = 8;
    static constexpr int32_t noStartPending = 999;

    int32_t index;
    VoiceLanes& lanes;
    ParamListener* paramListener;
    ModMatrix* modMatrix;
    VoiceLanes::SmootherView freeEnvelopeSmoother, noiseColourFilter, pitchOffsetSmoother, pressureSmoother,
        timbreSmoother;
    OscillatorCore subOscillator;
    BankLanes& osc1;
    BankLanes& osc2;
    bool gate = false;
    int32_t note = 60;
    float sampleRate = 44100.0f;
    float inverseSampleRate = 1.0f / 44100.0f;
    FilterStage filter; // filters, oversamplers, serial input and cutoff coefficients
    VoiceLanes::EnvelopeView ampEnvelope, adsr1, adsr2;
    int32_t subWaveform = 2;
    VoiceLanes::GlideView glide;
    int32_t startCounter = noStartPending;
    float freeEnvelopePhase = 0.0f;
    FreeEnvelope* freeEnvelope;
    float pendingVelocity = 0.0f;
    std::array<float, 2> amplitude{};
    float stealFadeStep = 0.005f;
    float stealFade = 0.0f;
    bool pendingLegato = false;
    std::array<float, 2> declickFrom{};
    float declickStep = 0.0125f;
    float declick = 0.0f;
    std::array<float, 4> expression{};        // pressure, pitch bend, pitch offset, timbre
    std::array<float, 4> pendingExpression{}; // the same, for the note waiting to begin
    VoiceLanes::LfoView lfo1, lfo2;
    float pendingAlternate = 1.0f;
    // Whether the note's attack has begun to sound: false from a note start (fresh, after a
    // steal fade, or a retrigger) until the first sample that renders it.
    bool attackBegun = true;
    // The key was let go before the attack began (a note shorter than the onset delay or the
    // steal fade, or on and off at the same sample) or early in it: the release waits until the
    // amplifier's attack has run, so every note that was started is heard. A slow attack is let
    // go once the minimum gate has passed, so a short press on a slow pad stays a short swell.
    bool releasePending = false;
    int32_t samplesSinceAttack = 0;
    static constexpr float minimumGateSeconds = 0.002f;
    int32_t minimumGateSamples() const { return static_cast<int32_t>(minimumGateSeconds * sampleRate); }
    // The voice was choked: when its fade ends it stays silent instead of beginning a waiting note.
    bool choked = false;

    // Lane values the note handling writes.
    float& velocity() { return lanes.velocity[index]; }
    float& velocityGain() { return lanes.velocityGain[index]; }
    float& notePitch() { return lanes.notePitch[index]; }
    float& alternate() { return lanes.alternate[index]; }
    float& randomValue() { return lanes.randomValue[index]; }

    enum ExpressionIndex
    {
        pressureExpression,
        pitchBendExpression,
        pitchOffsetExpression,
        timbreExpression
    };

private:
    // Carried from one part of a sample to the next.
    bool fadeEndsThisSample = false;
    float fadeEndRandom = 0.0f; // the onset's random value, drawn in list order

    // The release proper: gate off, the three envelopes into their release.
    void endNote();
    float tuningOffset() const;
    float noteOffset() const;
    void setUpPitchAndGlide(float offset);
    void restartTriggeredLfos();
    float freeEnvelopeValueAt(float phase) const;
    void applyOscillatorSettings(int osc1Voices, float osc1Phase, int osc2Voices, float osc2Phase, int osc1Waveform,
                                 int osc2Waveform, int subOscWaveform);
};
