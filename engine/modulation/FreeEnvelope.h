// The drawable modulation envelope shared by all voices: a Bezier curve through editable
// points, or 16 steps, read at a phase that runs once for all voices or per voice.
//
// The point list is shared with the editor and the preset code through immutable snapshots:
// writers (any non-audio thread, serialised by `lock`) fill a spare buffer and hand it over
// with one atomic exchange; the audio thread picks the newest one up at the start of each
// sample without waiting, so it never sees a list in the middle of a change.
#pragma once

#include "engine/DspHelpers.h"
#include "engine/VoiceCount.h"
#include "engine/modulation/SplinePoint.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <utility>
#include <vector>

class FreeEnvelope
{
public:
    static constexpr int capacity = 152;
    static constexpr int numSteps = 16;
    static constexpr int maxVoicePhases = kNumVoices;

    // One piece of the curve between two neighbouring points: a cubic Bezier of the four y
    // values, with t taken linearly in x from x0 to x1.
    struct Segment
    {
        float x0 = 0.0f, x1 = 0.0f, width = 1.0f;
        float y0 = 0.0f, c = 0.0f, b = 0.0f, a = 0.0f; // y = ((a t + b) t + c) t + y0
    };

    struct PointList
    {
        std::array<SplinePoint, capacity> points;
        std::array<Segment, capacity> segments; // count - 1 of them, made when published
        int count = 0;
    };

    FreeEnvelope();

    // ---- writers: message thread, preset code (never the audio thread) ----
    // Replaces the curve by the default: a flat line at 0.5 from a start to an end point;
    // clears the steps.
    void resetPoints();
    // Replaces the curve by the given points, sorted (start first, end last, the rest by x,
    // stable). Beyond the capacity of 152 the inner points with the largest x are dropped.
    void setPoints(const std::vector<SplinePoint>& newPoints);
    // A copy of the curve as last set.
    std::vector<SplinePoint> getPoints() const;
    // Changes the curve in place while other writers wait: edit gets the current points and
    // returns whether it changed them; only a change is sorted, published and counted. Edit
    // must not call back into the envelope's writers.
    template <typename Edit> bool editPoints(Edit&& edit)
    {
        std::lock_guard<std::mutex> guard(lock);
        std::vector<SplinePoint> list(edited.points.begin(), edited.points.begin() + edited.count);
        if (!edit(list))
            return false;
        store(std::move(list));
        return true;
    }
    // Removes the first selected point, unless it is the start or the end point; false when
    // nothing was removed.
    bool removeSelectedPoint();
    static bool removeSelected(std::vector<SplinePoint>& list);

    // Counts the changes a view of the envelope shows: points, steps, time factor, step mode
    // and the host's time signature. Views redraw when it differs from the count they last
    // drew. Any thread; markChanged is called by every such writer.
    uint32_t version() const { return changes.load(std::memory_order_acquire); }
    void markChanged() { changes.fetch_add(1, std::memory_order_acq_rel); }
    // Sorts points into the curve's order.
    static void sortPoints(std::vector<SplinePoint>& list);

    // ---- audio thread ----
    // The per-sample step of the global phase and value; numSamples of them at once while no
    // voice reads the envelope (the value is then evaluated once, at the end).
    void advance(int numSamples = 1);
    // Tempo update: samples per beat from the tempo (or half a second with fixTempo).
    void updateTempo(float tempo);
    // Follows the host transport (called per block while the trigger is off).
    void followHost(float tempo, int numerator, int denominator, double position, bool playing);
    // Takes over the newest published point list.
    void acquirePoints();

    // Phase increment per sample, and one step of a phase by the envelope's wrap rule.
    float phaseIncrement() const;
    void advancePhase(float& voicePhase) const { stepPhase(voicePhase, phaseIncrement()); }
    // One step of a voice's phase by the increment of the current sample (set by advance).
    void advanceVoicePhase(float& voicePhase) const { stepPhase(voicePhase, sampleIncrement); }
    // The shape at a phase: the step value in step mode, else the curve's value.
    float shapeAt(float x) const { return stepMode ? stepValue(x) : valueAt(x); }
    float stepValue(float x) const;
    float valueAt(float x) const;
    // A voice's phase for the editor, kept while fewer than 12 are recorded this sample.
    void recordVoicePhase(float voicePhase);

    // The curve's value at x for a given list (usable by the editor on its own copy).
    static float evaluate(const SplinePoint* points, int count, float x, bool unipolar);
    static Segment makeSegment(const SplinePoint& p, const SplinePoint& q);

    float sampleRate = 44100.0f;
    float samplesPerBeat = 22050.0f;
    dsp::Relaxed<float> timeFactor{1.0f};
    dsp::Relaxed<float> timeSpecialFactor{1.0f};
    // The host's time signature (audio thread; the editor's grid reads it).
    dsp::Relaxed<float> timeSignatureDenominator{4.0f};
    dsp::Relaxed<float> timeSignatureNumerator{4.0f};
    dsp::Relaxed<float> rememberedTempo{120.0f};
    dsp::Relaxed<bool> oneShot, fixTempo, stepMode;
    std::array<dsp::Relaxed<float>, numSteps> steps{};
    dsp::Relaxed<float> phase{0.0f};
    dsp::Relaxed<bool> unipolar, trigger;
    std::array<dsp::Relaxed<float>, maxVoicePhases> voicePhases{};
    dsp::Relaxed<int> voicePhaseCount{0};
    mutable std::mutex lock;         // serialises the writers; never taken by the audio thread
    dsp::Relaxed<float> value{0.0f}; // evaluated only while voicesRunOwnPhases is false
    // The trigger as the last advance read it: voices run their own phases this sample.
    bool voicesRunOwnPhases = false;

private:
    void stepPhase(float& p, float increment) const;
    static float segmentValue(const Segment& s, float x, bool isUnipolar);
    void store(std::vector<SplinePoint> list); // sorts, caps and publishes (holding lock)
    void publish();                            // copies `edited` into a spare buffer and hands it over (holding lock)

    static constexpr uint32_t freshBit = 4u;
    std::array<PointList, 3> buffers;
    PointList edited;                  // the writers' copy, guarded by lock
    int writeIndex = 0;                // writers only
    std::atomic<uint32_t> handover{1}; // index of the spare / newest buffer, plus freshBit
    int readIndex = 2;                 // audio thread only
    float sampleIncrement = 0.0f;      // audio thread only
    std::atomic<uint32_t> changes{0};
};
