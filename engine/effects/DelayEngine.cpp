/*
 * Runs the stereo delay from nine parameters. parameterChanged stores plain values and counts each
 * delayOn change. process, on the audio thread, clears both lines when that count has moved.
 * applyControls then pushes only the changed times, cut settings and feedback into the lines.
 * prepare marks every applied value stale so that rebuilt lines receive all controls again. setBpm
 * supplies the tempo that synced times divide by.
 */
#include "engine/effects/DelayEngine.h"

#include "engine/ParameterAccess.h"
#include "engine/SyncedRates.h"
#include "engine/effects/EffectSampleRate.h"

#include <algorithm>

namespace
{
// Each id here needs a matching case in parameterChanged.
constexpr ParamId kIds[] = {ParamId::delayOn,     ParamId::delayDryWet,    ParamId::delayTime,
                            ParamId::delaySync,   ParamId::delayTwiceLeft, ParamId::delayTwiceRight,
                            ParamId::delayLowCut, ParamId::delayHighCut,   ParamId::delayFeedback};

// The lines take a fifth of the input and give their output back five times as loud.
constexpr float kSendLevel = 0.2f;
constexpr float kReturnLevel = 5.0f;

float sideTime(float wholeTime, bool twice)
{
    // Halves the time for a 2x side, caps it at 1 (the full four seconds) and floors it at 0.01. A
    // whole of 1.6 gives 0.8 with twice and 1 without; a whole of 0.004 gives 0.01.
    const float t = std::min(1.0f, twice ? 0.5f * wholeTime : wholeTime);
    return t < 0.01f ? 0.01f : t;
}
} // namespace

DelayEngine::DelayEngine(juce::AudioProcessorValueTreeState& s) : state(s)
{
    reserve(dsp::defaultReservedSampleRate);
    prepare(44100.0f);
    ParameterAccess::listenAndApply(state, *this, kIds);
}

DelayEngine::~DelayEngine()
{
    ParameterAccess::stopListening(state, *this, kIds);
}

void DelayEngine::parameterChanged(const juce::String& idText, float x)
{
    const auto id = ParameterIds::find(idText);
    if (!id)
        return;
    switch (*id)
    {
        case ParamId::delayOn:
            on = x > 0.5f;
            // Switches to off are counted too, so the lines are cleared the next time process runs
            // with the delay on.
            onChanges.fetch_add(1, std::memory_order_relaxed);
            break;
        case ParamId::delayDryWet:
            // The wet share is squared: a dry/wet value of 0.5 mixes in 0.25.
            wet = x * x;
            break;
        case ParamId::delayTime:
            time = x;
            break;
        case ParamId::delaySync:
            synced = x > 0.5f;
            break;
        case ParamId::delayTwiceLeft:
            twiceLeft = x > 0.5f;
            break;
        case ParamId::delayTwiceRight:
            twiceRight = x > 0.5f;
            break;
        case ParamId::delayHighCut:
            highCut = x;
            break;
        case ParamId::delayLowCut:
            lowCut = x;
            break;
        case ParamId::delayFeedback:
            feedback = x;
            break;
        default:
            break;
    }
}

void DelayEngine::refreshParameters()
{
    ParameterAccess::applyCurrent(state, *this, kIds);
}

void DelayEngine::reserve(float maxSampleRate)
{
    maxSampleRate = dsp::usableSampleRate(maxSampleRate);
    if (maxSampleRate <= reservedRate)
        return;
    reservedRate = maxSampleRate;
    leftLine.reserve(maxSampleRate);
    rightLine.reserve(maxSampleRate);
    prepare(sampleRate);
}

void DelayEngine::prepare(float rate)
{
    sampleRate = dsp::usableSampleRate(rate);
    leftLine.prepare(sampleRate);
    rightLine.prepare(sampleRate);
    controlsValid = false; // the new lines take every control value again
}

void DelayEngine::setBpm(float newBpm)
{
    bpm = newBpm;
    // A tempo outside 1..1000 is kept in bpm but not used for timing, which keeps the division in
    // applyControls away from zero.
    if (bpm > 1.0f && bpm < 1000.0f)
        timingBpm = bpm;
}

void DelayEngine::applyControls()
{
    const float t = time.load();
    const bool sync = synced.load(), twiceL = twiceLeft.load(), twiceR = twiceRight.load();
    // Times are recomputed only when a timing input or the tempo changes, or after prepare or
    // construction left controlsValid false.
    if (!controlsValid || t != appliedTime || sync != appliedSynced || twiceL != appliedTwiceLeft ||
        twiceR != appliedTwiceRight || timingBpm != appliedBpm)
    {
        appliedTime = t;
        appliedSynced = sync;
        appliedTwiceLeft = twiceL;
        appliedTwiceRight = twiceR;
        appliedBpm = timingBpm;

        float whole;
        if (sync)
        {
            // The tabled value divided by the tempo is the fraction of the four seconds.
            float noteValue = t;
            // noteValue is passed by reference and read back after the call.
            SyncedRates::getSyncedDelayTime(noteValue);
            whole = noteValue / timingBpm;
        }
        else
            whole = SyncedRates::freeDelayTime(t);
        leftLine.setTime(sideTime(whole, twiceL));
        rightLine.setTime(sideTime(whole, twiceR));
    }

    const float low = lowCut.load(), high = highCut.load(), amount = feedback.load();
    // Cut settings and feedback are pushed to both lines only on change, as the times are.
    if (!controlsValid || low != appliedLowCut)
    {
        appliedLowCut = low;
        leftLine.setLowCut(low);
        rightLine.setLowCut(low);
    }
    if (!controlsValid || high != appliedHighCut)
    {
        appliedHighCut = high;
        leftLine.setHighCut(high);
        rightLine.setHighCut(high);
    }
    if (!controlsValid || amount != appliedFeedback)
    {
        appliedFeedback = amount;
        // Feedback maps through (2a - 1)^3 + 1: 0 gives 0, 0.5 gives 1 (echoes hold their level),
        // 0.75 gives 1.125 and 1 gives 2. The curve stays flat near the middle.
        const float bent = 2.0f * amount - 1.0f;
        leftLine.setFeedbackGain(bent * bent * bent + 1.0f);
        rightLine.setFeedbackGain(bent * bent * bent + 1.0f);
    }
    // Set after every branch, so later samples only compare values.
    controlsValid = true;
}

void DelayEngine::silence()
{
    leftLine.silence();
    rightLine.silence();
}

void DelayEngine::process(float& left, float& right)
{
    const float w = wet.load();
    // Written as !(w > 0) so that a NaN share also counts as off.
    if (!on.load() || !(w > 0.0f))
        return;

    const uint32_t changes = onChanges.load(std::memory_order_relaxed);
    // clearedOnChanges starts at ~0u, so the first processed sample also takes this branch; a
    // change in the count clears both lines before this sample.
    if (changes != clearedOnChanges)
    {
        clearedOnChanges = changes;
        leftLine.clear();
        rightLine.clear();
    }
    // Controls apply after the clear and before the lines run, so this sample already uses the new
    // values.
    applyControls();

    const float l = leftLine.process(kSendLevel * left);
    const float r = rightLine.process(kSendLevel * right);
    // With w already squared the dry part keeps 1 - w; at w = 1 only five times the line's output
    // remains.
    left = (1.0f - w) * left + kReturnLevel * w * l;
    right = (1.0f - w) * right + kReturnLevel * w * r;
}
