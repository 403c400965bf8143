/*
 * Keeps the envelope's points under a lock, turns them into Bezier segments and hands them to the
 * audio thread through three buffers and one atomic handover word. A writer goes through set or
 * edit, then store (sort, cap), then publish (fill the spare buffer, exchange). advance calls
 * acquirePoints first to swap in the newest buffer, then moves the phase and reads the curve or
 * the step table there. followHost and updateTempo set the phase rate from the host's tempo and
 * signature.
 */
#include "engine/modulation/FreeEnvelope.h"

#include <algorithm>
#include <cmath>

namespace
{
SplinePoint makePoint(float x, float y, bool isStart, bool isEnd)
{
    // Handles 0.1 either side, limited to the unit square.
    SplinePoint p;
    p.centerPointX = x;
    p.centerPointY = y;
    p.controlPointLeftX = std::clamp(x - 0.1f, 0.0f, 1.0f);
    p.controlPointLeftY = y;
    p.controlPointRightX = std::clamp(x + 0.1f, 0.0f, 1.0f);
    p.controlPointRightY = y;
    p.isStartPoint = isStart;
    p.isEndPoint = isEnd;
    return p;
}

int orderRank(const SplinePoint& p)
{
    return p.isStartPoint ? 0 : (p.isEndPoint ? 2 : 1);
}
} // namespace

FreeEnvelope::FreeEnvelope()
{
    resetPoints();
    // Takes the default list over at once, so readIndex names a filled buffer before the first
    // advance (readIndex becomes 0, handover holds 2).
    acquirePoints();
}

void FreeEnvelope::sortPoints(std::vector<SplinePoint>& list)
{
    std::stable_sort(list.begin(), list.end(), [](const SplinePoint& a, const SplinePoint& b) {
        const int ra = orderRank(a), rb = orderRank(b);
        if (ra != rb)
            return ra < rb;
        // Only inner points are ordered by x. Start and end ties compare as equal, so stable_sort
        // keeps their input order.
        return ra == 1 && a.centerPointX < b.centerPointX;
    });
}

void FreeEnvelope::resetPoints()
{
    std::lock_guard<std::mutex> guard(lock);
    edited.points[0] = makePoint(0.0f, 0.5f, true, false);
    edited.points[1] = makePoint(1.0f, 0.5f, false, true);
    edited.count = 2;
    for (auto& s : steps)
        s = 0.0f;
    publish();
    markChanged();
}

void FreeEnvelope::setPoints(const std::vector<SplinePoint>& newPoints)
{
    std::lock_guard<std::mutex> guard(lock);
    store(newPoints);
}

void FreeEnvelope::store(std::vector<SplinePoint> sorted)
{
    sortPoints(sorted);
    if (sorted.size() > static_cast<size_t>(capacity))
    {
        // Keep the end point: drop inner points from the top of the x range.
        const auto last = sorted.back();
        sorted.resize(static_cast<size_t>(capacity));
        sorted.back() = last;
    }
    std::copy(sorted.begin(), sorted.end(), edited.points.begin());
    edited.count = static_cast<int>(sorted.size());
    publish();
    markChanged();
}

bool FreeEnvelope::removeSelected(std::vector<SplinePoint>& list)
{
    const auto selected = std::find_if(list.begin(), list.end(), [](const SplinePoint& p) { return p.selected; });
    // Only the first selected point is considered; a selected start or end point blocks removal.
    if (selected == list.end() || selected->isStartPoint || selected->isEndPoint)
        return false;
    list.erase(selected);
    return true;
}

bool FreeEnvelope::removeSelectedPoint()
{
    return editPoints(removeSelected);
}

std::vector<SplinePoint> FreeEnvelope::getPoints() const
{
    std::lock_guard<std::mutex> guard(lock);
    return {edited.points.begin(), edited.points.begin() + edited.count};
}

void FreeEnvelope::publish()
{
    auto& target = buffers[static_cast<size_t>(writeIndex)];
    target.count = edited.count;
    std::copy(edited.points.begin(), edited.points.begin() + edited.count, target.points.begin());
    // A list of n points gets n − 1 segments, built here so the audio thread only evaluates them.
    for (int i = 0; i + 1 < edited.count; ++i)
        target.segments[static_cast<size_t>(i)] =
            makeSegment(edited.points[static_cast<size_t>(i)], edited.points[static_cast<size_t>(i + 1)]);
    // Hands over the filled buffer and marks it fresh. The buffer previously in handover becomes
    // the next one to write, so writers never touch the buffer being read.
    const uint32_t previous =
        handover.exchange(static_cast<uint32_t>(writeIndex) | freshBit, std::memory_order_acq_rel);
    writeIndex = static_cast<int>(previous & (freshBit - 1u));
}

void FreeEnvelope::acquirePoints()
{
    // A relaxed peek skips the exchange when nothing new was published. The acq_rel exchange makes
    // the writer's buffer contents visible.
    if ((handover.load(std::memory_order_relaxed) & freshBit) == 0)
        return;
    const uint32_t previous = handover.exchange(static_cast<uint32_t>(readIndex), std::memory_order_acq_rel);
    // The old read buffer goes back into handover, unmarked, as the writers' next spare.
    readIndex = static_cast<int>(previous & (freshBit - 1u));
}

float FreeEnvelope::phaseIncrement() const
{
    // Example: factors 1, 4/4 time and 22050 samples per beat give 1/352800 per sample, about 8 s
    // per cycle at 44.1 kHz.
    return (timeSpecialFactor * timeFactor) / (timeSignatureDenominator * samplesPerBeat) / timeSignatureNumerator;
}

void FreeEnvelope::stepPhase(float& p, float increment) const
{
    p += increment;
    // A one-shot envelope holds at 1. Otherwise the phase wraps and keeps the overshoot.
    if (p >= 1.0f)
        p = oneShot ? 1.0f : p - 1.0f;
}

void FreeEnvelope::advance(int numSamples)
{
    acquirePoints();
    // Clearing the count here limits recordVoicePhase to maxVoicePhases entries per advance call.
    voicePhaseCount = 0;
    sampleIncrement = phaseIncrement();
    float p = phase;
    for (int i = 0; i < numSamples; ++i)
        advanceVoicePhase(p);
    phase = p;
    // Voices that run their own phases never read the shared value: it is not evaluated.
    voicesRunOwnPhases = trigger;
    if (voicesRunOwnPhases)
        for (auto& v : voicePhases)
            v = 0.0f;
    else
        value = shapeAt(p);
}

void FreeEnvelope::recordVoicePhase(float voicePhase)
{
    const int count = voicePhaseCount;
    if (count < maxVoicePhases)
    {
        voicePhases[static_cast<size_t>(count)] = voicePhase;
        voicePhaseCount = count + 1;
    }
}

float FreeEnvelope::stepValue(float x) const
{
    // A phase below 0 (host pre-roll) or NaN reads the first step, 1 and above the last.
    const float scaled = 16.0f * x;
    // For example, x = 0.5 reads step 8 and x = 1 gives 16, capped to 15. A negative x or NaN
    // fails the comparison and reads step 0.
    const int index = scaled > 0.0f ? static_cast<int>(std::min(scaled, 15.0f)) : 0;
    return steps[static_cast<size_t>(index)];
}

float FreeEnvelope::valueAt(float x) const
{
    const auto& list = buffers[static_cast<size_t>(readIndex)];
    const bool isUnipolar = unipolar;
    for (int i = 0; i + 1 < list.count; ++i)
    {
        const auto& segment = list.segments[static_cast<size_t>(i)];
        // The first matching segment wins, so at a shared point the earlier segment supplies the
        // value.
        if (segment.x0 <= x && x <= segment.x1)
            return segmentValue(segment, x, isUnipolar);
    }
    // Before the first point or after the last the curve reads its minimum.
    return isUnipolar ? 0.0f : -1.0f;
}

FreeEnvelope::Segment FreeEnvelope::makeSegment(const SplinePoint& p, const SplinePoint& q)
{
    Segment s;
    s.x0 = p.centerPointX;
    s.x1 = q.centerPointX;
    s.width = q.centerPointX - p.centerPointX;
    // Points at the same x would otherwise divide by zero in segmentValue.
    if (s.width == 0.0f)
        s.width = 1e-11f;
    const float y0 = p.centerPointY, c1 = p.controlPointRightY, c2 = q.controlPointLeftY, y1 = q.centerPointY;
    s.y0 = y0;
    // These convert the Bezier of y0, c1, c2, y1 into power form: c = 3(c1 − y0), b = 3(c2 − 2c1 +
    // y0), a = y1 − y0 − c − b.
    s.c = 3.0f * (c1 - y0);
    s.b = 3.0f * (c2 - c1) - s.c;
    s.a = y1 - y0 - s.c - s.b;
    return s;
}

float FreeEnvelope::segmentValue(const Segment& s, float x, bool isUnipolar)
{
    const float t = (x - s.x0) / s.width;
    float v = ((s.a * t + s.b) * t + s.c) * t + s.y0;
    // The curve is clamped to 0..1; a bipolar result maps that to −1..1, so 0.75 gives 0.5.
    v = v > 1.0f ? 1.0f : (v < 0.0f ? 0.0f : v);
    return isUnipolar ? v : 2.0f * v - 1.0f;
}

float FreeEnvelope::evaluate(const SplinePoint* points, int count, float x, bool isUnipolar)
{
    // Segments are built per call from the given points, without the published buffers.
    for (int i = 0; i + 1 < count; ++i)
    {
        const auto& p = points[i];
        const auto& q = points[i + 1];
        if (p.centerPointX <= x && x <= q.centerPointX)
            return segmentValue(makeSegment(p, q), x, isUnipolar);
    }
    return isUnipolar ? 0.0f : -1.0f;
}

void FreeEnvelope::updateTempo(float tempo)
{
    // The tempo is taken over only while rememberedTempo is positive; otherwise a beat is half a
    // second. Example: 120 bpm at 44100 Hz gives 22050 samples per beat.
    if (rememberedTempo > 0.0f)
    {
        rememberedTempo = tempo;
        samplesPerBeat = sampleRate * (fixTempo ? 0.5f : 60.0f / tempo);
    }
    else
        samplesPerBeat = sampleRate * 0.5f;
}

void FreeEnvelope::followHost(float tempo, int numerator, int denominator, double position, bool playing)
{
    if (!playing)
    {
        // With the transport stopped only the tempo is tracked, and the phase keeps running
        // freely.
        if (rememberedTempo != tempo)
            updateTempo(tempo);
        return;
    }
    if (rememberedTempo != tempo || timeSignatureDenominator != static_cast<float>(denominator) ||
        timeSignatureNumerator != static_cast<float>(numerator))
    {
        updateTempo(tempo);
        // A zero numerator or denominator falls back to 4, which keeps the phase division finite.
        timeSignatureDenominator = denominator == 0 ? 4.0f : static_cast<float>(denominator);
        timeSignatureNumerator = numerator == 0 ? 4.0f : static_cast<float>(numerator);
        markChanged();
    }
    const float g = (static_cast<float>(position) / timeSignatureDenominator) *
                    ((timeFactor * timeSpecialFactor) / timeSignatureNumerator);
    // Only the fraction is kept. Example: position 6 in 4/4 with factor 1 gives 6/16 = 0.375. A
    // negative position gives a negative phase, which stepValue reads as step 0.
    phase = g - std::trunc(g);
}
