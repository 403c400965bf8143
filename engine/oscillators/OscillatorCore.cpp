/*
 * Produces one band-limited oscillator sample at a time for saw, pulse, triangle and sine, with
 * optional hard sync. Each waveform first advances the phase through begin. It then resolves the
 * wraps, edges, peaks and syncs that fell inside the sample in time order, adding a scaled table
 * correction for each into a 32-slot ring through insert. advanceOutput writes the naive value
 * into an 8-sample delay line and pairs the delayed value with the next ring slot, so each
 * correction lines up with the delayed naive signal. The sync helpers rebuild the phase at the
 * sync point from lastIncrement, which only begin sets.
 */
#include "engine/oscillators/OscillatorCore.h"

#include "engine/DspHelpers.h"

#include <cmath>

namespace
{
// The largest float below 1: offsets are kept under it so that a table read never passes
// the last point, even when rounding gives an offset of exactly 1 (or a phase of 1).
constexpr float kBelowOne = 0.99999994f;

float clampOffset(float offset)
{
    return offset > 0.0f ? (offset < kBelowOne ? offset : kBelowOne) : 0.0f; // NaN -> 0
}

float sinOfCycles(float cycles)
{
    return dsp::sinApprox(static_cast<float>(static_cast<double>(cycles) * 6.283185307179586));
}
} // namespace

OscillatorCore::OscillatorCore(const BlepTables& t) : blep(t.blep.data()), blep2(t.blep2.data()), blep3(t.blep3.data())
{
    reset();
}

void OscillatorCore::reset()
{
    phase = startPhase;
    ringIndex = 0;
    ring.fill(0.0f);
    delayLine.fill(0.0f);
    delayIndex = 0;
    level = phase >= width ? -1.0f : 1.0f;
    edgeDone = phase >= width ? 1 : 0;
    direction = phase < 0.5f ? 1.0f : -1.0f;
}

void OscillatorCore::insert(const float* table, float offset, float scale, bool isStep)
{
    constexpr int32_t oversampling = BlepTables::oversampling;
    // The offset says how many samples back the event lies; times 128 it picks the table point,
    // and f interpolates between neighbours. Example: offset 0.25 gives t 32, i 32 and f 0, so
    // points 32, 160, … 1952 go into the 16 ring slots from ringIndex on.
    const float t = clampOffset(offset) * static_cast<float>(oversampling);
    const auto i = static_cast<int32_t>(t); // 0..127
    const float f = t - static_cast<float>(i);
    const int32_t taps = 2 * BlepTables::zeroCrossings;
    for (int32_t k = 0; k < taps; ++k)
    {
        const int32_t index = i + oversampling * k; // at most 127 + 1920, so index + 1 <= 2048
        const float v = table[index] + (table[index + 1] - table[index]) * f;
        // A step's correction is the band-limited step minus the naive one.
        const float residual = (isStep && k >= BlepTables::zeroCrossings) ? scale * v - scale : scale * v;
        // Corrections are added rather than stored, so the corrections of events in nearby samples
        // overlap.
        ring[static_cast<size_t>((ringIndex + k) & 31)] += residual;
    }
}

OscillatorCore::Taps OscillatorCore::advanceOutput(float naiveValue)
{
    // Clearing the slot just emitted frees it for corrections up to 31 samples ahead. With 8 delay
    // slots, the value read back is the one written 7 samples earlier.
    ring[static_cast<size_t>(ringIndex)] = 0.0f;
    ringIndex = (ringIndex + 1) & 31;
    const float c = ring[static_cast<size_t>(ringIndex)];
    delayLine[static_cast<size_t>(delayIndex)] = naiveValue;
    delayIndex = (delayIndex + 1) & (BlepTables::zeroCrossings - 1);
    return {c, delayLine[static_cast<size_t>(delayIndex)]};
}

float OscillatorCore::begin(float increment)
{
    // Negative, NaN or runaway increments would stall the phase or spin the wrap loops.
    const float inc = increment > 0.0f ? (increment < 1.0f ? increment : 1.0f) : 0.0f;
    wrapped = false;
    lastIncrement = inc;
    phase += inc;
    return inc;
}

// ---- saw -------------------------------------------------------------------------------

void OscillatorCore::sawSync(float g)
{
    // p is the phase at the sync point, g samples back. The step moves the ramp from there to
    // startPhase, and the phase resumes g increments past startPhase.
    const float p = phase - g * lastIncrement;
    insertStep(g, startPhase - p);
    phase = startPhase + g * lastIncrement;
}

float OscillatorCore::saw(float increment, float sync)
{
    const float inc = begin(increment);
    auto wrap = [&] {
        // Example: a phase of 0.95 and inc 0.1 give 1.05, which reduces to 0.05, with the -1 step
        // placed 0.5 samples back.
        while (phase >= 1.0f)
            phase -= 1.0f;
        insertStep(phase / inc, -1.0f);
        wrapped = true;
    };
    if (sync >= 0.0f)
    {
        // A wrap strictly further back than the sync comes first.
        if (phase >= 1.0f && (phase - 1.0f) / inc > sync)
            wrap();
        sawSync(sync);
    }
    // Any wrap not taken before the sync is decided here against the restarted phase.
    if (phase >= 1.0f)
        wrap();
    const auto taps = advanceOutput(phase - 0.5f);
    return taps.correction + taps.naive;
}

float OscillatorCore::renderSaw(float increment)
{
    return saw(increment, noSync);
}

// ---- pulse -----------------------------------------------------------------------------

void OscillatorCore::pulseSync(float g)
{
    // The level restarts where the start phase lies, as after a reset. Toggling it instead
    // would invert every other synced cycle whenever the sync comes before the width edge,
    // and the result would sound an octave below the master.
    const float newLevel = startPhase >= width ? -1.0f : 1.0f;
    // No step is inserted when the level already matches, for example when the sync lands in the
    // half where the start phase also lies.
    if (newLevel != level)
        insertStep(g, level);
    level = newLevel;
    phase = startPhase + g * lastIncrement;
    edgeDone = startPhase >= width ? 1 : 0;
}

float OscillatorCore::pulse(float increment, float newWidth, float sync)
{
    const float inc = begin(increment);
    bool syncPending = sync >= 0.0f;
    // Each pass takes the earliest remaining event, the one with the largest offset, among the
    // edge, the wrap and the sync, until none is left in this sample.
    for (;;)
    {
        const bool edgeDue = edgeDone == 0 && phase >= width;
        const bool wrapDue = phase >= 1.0f;
        const float edgeOffset = (phase - width) / inc;
        const float wrapOffset = (phase - 1.0f) / inc;
        // Of two own events the one further back goes first; on a tie the wrap.
        const bool edgeFirst = edgeDue && !(wrapDue && wrapOffset >= edgeOffset);
        const bool ownDue = edgeDue || wrapDue;
        const float ownOffset = edgeFirst ? edgeOffset : wrapOffset;

        // The sync runs first unless an own event lies at least as far back. It changes phase and
        // edgeDone, so the loop tests again.
        if (syncPending && !(ownDue && ownOffset >= sync))
        {
            pulseSync(sync);
            syncPending = false;
            continue;
        }
        if (!ownDue)
            break;
        if (edgeFirst)
        {
            insertStep(edgeOffset, level);
            level = -level;
            edgeDone = 1;
        }
        else
        {
            insertStep(wrapOffset, level);
            while (phase >= 1.0f)
                phase -= 1.0f;
            level = -level;
            wrapped = true;
            edgeDone = 0;
            width = newWidth; // a new width takes effect at the wrap
        }
    }
    // A level of ±1 gives a naive square of ±0.5.
    const auto taps = advanceOutput(0.5f * level);
    return taps.correction - taps.naive;
}

float OscillatorCore::renderPulse(float increment, float newWidth)
{
    return pulse(increment, newWidth, noSync);
}

// ---- triangle --------------------------------------------------------------------------

void OscillatorCore::triangleSync(float g)
{
    const float inc = lastIncrement;
    const float p = phase - g * inc;
    const float newDirection = startPhase > 0.5f ? -1.0f : 1.0f;
    const float startValue = startPhase > 0.5f ? 1.0f - startPhase : startPhase;
    // A corner goes in only when the slope's sign changes. The step moves the naive value from its
    // value at p to that of the start phase.
    if (newDirection != direction)
        insertCorner(g, newDirection * inc);
    insertStep(g, startValue - (direction < 0.0f ? 1.0f - p : p));
    direction = newDirection;
    phase = startPhase + g * inc;
}

float OscillatorCore::triangle(float increment, float sync)
{
    const float inc = begin(increment);
    bool syncPending = sync >= 0.0f;
    for (;;)
    {
        // Only a rising core can reach the peak, so once the direction turns the same sample
        // cannot report the peak again.
        const bool peakDue = direction > 0.0f && phase >= 0.5f;
        const bool wrapDue = phase >= 1.0f;
        const bool ownDue = peakDue || wrapDue;
        // The peak (at 0.5) always lies further back than the wrap (at 1).
        const float ownOffset = peakDue ? (phase - 0.5f) / inc : (phase - 1.0f) / inc;
        if (syncPending && !(ownDue && ownOffset >= sync))
        {
            triangleSync(sync);
            syncPending = false;
            continue;
        }
        if (!ownDue)
            break;
        if (peakDue)
        {
            direction = -1.0f;
            insertCorner(ownOffset, -inc);
        }
        else
        {
            direction = 1.0f;
            phase -= 1.0f;
            // After subtracting 1, the remaining phase divided by inc is how many samples back the
            // wrap lies.
            insertCorner(phase / inc, inc);
            wrapped = true;
        }
    }
    // The naive value rises from 0 to 0.5 and falls back, which the scaling below maps to
    // -0.5..0.5.
    const float naive = direction > 0.0f ? phase : 0.5f - (phase - 0.5f);
    const auto taps = advanceOutput(naive);
    return 2.0f * (taps.naive + taps.correction) - 0.5f;
}

float OscillatorCore::renderTriangle(float increment)
{
    return triangle(increment, noSync);
}

// ---- sine ------------------------------------------------------------------------------

void OscillatorCore::sineSync(float g)
{
    const float inc = lastIncrement;
    const float p = phase - g * inc;
    const float a = static_cast<float>(6.283185307179586 * static_cast<double>(startPhase));
    const float b = static_cast<float>(6.283185307179586 * static_cast<double>(p));
    // The sine's value, slope and curvature at the sync point are each taken to those at
    // startPhase, by a step, a corner and a curve correction respectively.
    insertStep(g, dsp::sinApprox(a) - dsp::sinApprox(b));
    insertCorner(g, (dsp::sinApprox(a + 1.5707964f) - dsp::sinApprox(b + 1.5707964f)) * inc * 3.1415927f);
    insertCurve(g, static_cast<float>(static_cast<double>((dsp::sinApprox(b) - dsp::sinApprox(a)) * inc * inc) *
                                      0.15707963267948966));
    phase = startPhase + g * inc;
}

float OscillatorCore::sine(float increment, float sync)
{
    begin(increment);
    // With a sync the wrapped flag stays false.
    if (sync >= 0.0f)
        sineSync(sync);
    else if (phase >= 1.0f)
        wrapped = true;
    // Also reduces a phase above 1 that the sync left behind.
    while (phase >= 1.0f)
        phase -= 1.0f;
    const auto taps = advanceOutput(sinOfCycles(phase));
    return 0.5f * (taps.naive + taps.correction);
}

float OscillatorCore::renderSine(float increment, float newWidth)
{
    // The sine output does not read width; it is stored so a reset or a later pulse starts from
    // the current value.
    width = newWidth;
    return sine(increment, noSync);
}

float OscillatorCore::render(int waveform, float increment, float newWidth)
{
    // The cases follow BankLanes' Waveform values 1 to 4. Any other value, off included, returns
    // silence and leaves the core untouched.
    switch (waveform)
    {
        case 1:
            return renderSaw(increment);
        case 2:
            return renderPulse(increment, newWidth);
        case 3:
            return renderTriangle(increment);
        case 4:
            return renderSine(increment, newWidth);
        default:
            return 0.0f;
    }
}

float OscillatorCore::renderSynced(int waveform, float increment, float newWidth, float syncOffset)
{
    // Clamping keeps the sync inside this sample and keeps the table reads in range.
    const float g = clampOffset(syncOffset);
    switch (waveform)
    {
        case 1:
            return saw(increment, g);
        case 2:
            return pulse(increment, newWidth, g);
        case 3:
            return triangle(increment, g);
        case 4:
            width = newWidth;
            return sine(increment, g);
        default:
            return 0.0f;
    }
}
