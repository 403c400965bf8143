#include "engine/sequencing/ArpSeqClock.h"

#include <cmath>

namespace
{
// Sums of increments drift from the exact grid by a few ulps; a boundary reached within a
// billionth of a step counts as reached, so a step due on a sample never slips to the next.
constexpr double kTolerance = 1.0e-9;
} // namespace

bool ArpSeqClock::tick(double delay)
{
    bool boundary = false;
    if (hostStepFlag)
    {
        hostStepFlag = false;
        boundary = true;
    }
    else if (phase >= 1.0 - kTolerance)
    {
        phase = std::max(0.0, phase - 1.0);
        boundary = true;
    }

    // A restart late in a host-locked step already played the step this boundary would bring.
    if (boundary && skipNextWrap && hostSync)
    {
        skipNextWrap = false;
        boundary = false;
    }

    if (boundary)
    {
        shufflePending = true;
        shuffleWait = phase;
    }

    bool due = false;
    if (shufflePending && delay <= shuffleWait + kTolerance)
    {
        shufflePending = false;
        shuffleWait = 0.0;
        due = true;
    }

    phase += increment;
    if (shufflePending)
        shuffleWait += increment;
    return due;
}

void ArpSeqClock::restart()
{
    if (!hostSync)
    {
        phase = 1.0;
        skipNextWrap = false;
    }
    else if (phase > 0.5)
        skipNextWrap = true;

    shuffleWait = 0.0;
    shufflePending = false;
    hostStepFlag = false;
}

double ArpSeqClock::syncedIncrement(float tempo) const
{
    return static_cast<double>(stepsPerBeat) * syncFactor * tempoSyncSpecial.load() /
           ((60.0 / static_cast<double>(tempo)) * static_cast<double>(sampleRate));
}

void ArpSeqClock::setSyncedRate(float factor, float tempo)
{
    syncFactor = factor;
    if (!(tempo > 0.0f && std::isfinite(tempo)))
        return;
    bpm = tempo;
    increment = syncedIncrement(tempo);
}

void ArpSeqClock::setFreeRate(float hz)
{
    freeRate = hz;
    increment = static_cast<double>(hz) / static_cast<double>(sampleRate);
}

void ArpSeqClock::followHost(float tempo, int numerator, int denominator, double ppqPosition, bool playing)
{
    if (!(tempo > 0.0f && std::isfinite(tempo)))
        return;
    bpm = tempo;
    increment = syncedIncrement(tempo);

    if (!playing || numerator < 1 || denominator < 1 || !std::isfinite(ppqPosition))
        return; // the phase runs on freely at the tempo

    const double x = static_cast<double>(syncFactor) * tempoSyncSpecial.load() * ppqPosition * stepsPerBeat;
    // floor keeps the fraction in 0..1 for a pre-roll (negative) position too; a fraction a
    // hair below 1 is the next boundary itself.
    double fraction = x - std::floor(x);
    if (!(fraction >= 0.0 && fraction < 1.0 - kTolerance))
        fraction = 0.0;

    if (phase >= 0.95 && fraction < 0.5)
        hostStepFlag = true; // the song position crossed into a new step between the blocks
    phase = fraction;
}
