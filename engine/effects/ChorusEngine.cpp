/*
 * Runs the two chorus units from three parameters. parameterChanged, on the listener thread, only
 * turns each value into an on flag or a dry/wet share. process, on the audio thread, advances both
 * units' fades and runs each active unit's two lines and high-passes. The constructor reserves and
 * prepares before it starts listening. reserve prepares again at the current rate after it grows
 * the buffers.
 */
#include "engine/effects/ChorusEngine.h"

#include "engine/ParameterAccess.h"
#include "engine/effects/EffectSampleRate.h"

namespace
{
// The ids listened to here and dropped in the destructor; each needs a case in parameterChanged.
constexpr ParamId kIds[] = {ParamId::chorusOne, ParamId::chorusTwo, ParamId::chorusDryWet};

// Per line: where its triangle starts (the two lines of a unit sweep in opposite
// directions) and its step times the rate (a 2 s cycle for unit I, about 1.205 s for II).
struct LineRow
{
    float lfoStart;
    float lfoStepTimesRate;
};
constexpr LineRow kLineRows[] = {{1.0f, 2.0f}, {-1.0f, 2.0f}, {-1.0f, 3.32f}, {1.0f, 3.32f}};

// The wet signal is mixed in 1.4 times as loud as the dry one.
constexpr float kWetLevel = 1.4f;
} // namespace

ChorusEngine::ChorusEngine(juce::AudioProcessorValueTreeState& s) : state(s)
{
    // prepare only fits each line into the buffer already reserved, so reserve must come first.
    reserve(dsp::defaultReservedSampleRate);
    prepare(44100.0f);
    // Listening starts only once the lines are built.
    ParameterAccess::listenAndApply(state, *this, kIds);
}

ChorusEngine::~ChorusEngine()
{
    // A parameter change must never reach a destroyed engine.
    ParameterAccess::stopListening(state, *this, kIds);
}

void ChorusEngine::parameterChanged(const juce::String& idText, float x)
{
    const auto id = ParameterIds::find(idText);
    // Ids outside this engine's table are ignored.
    if (!id)
        return;
    switch (*id)
    {
        case ParamId::chorusOne:
            // A switch counts as on above 0.5.
            unitOn[0] = x > 0.5f;
            break;
        case ParamId::chorusTwo:
            unitOn[1] = x > 0.5f;
            break;
        case ParamId::chorusDryWet:
            dryWet = x;
            break;
        default:
            break;
    }
}

void ChorusEngine::refreshParameters()
{
    ParameterAccess::applyCurrent(state, *this, kIds);
}

void ChorusEngine::reserve(float maxSampleRate)
{
    maxSampleRate = dsp::usableSampleRate(maxSampleRate);
    // Buffers never shrink: an equal or lower rate returns without preparing again.
    if (maxSampleRate <= reservedRate)
        return;
    reservedRate = maxSampleRate;
    for (auto& line : lines)
        line.reserve(maxSampleRate);
    // Preparing again lets lines that were cut short by a smaller reservation take their full
    // length at the current rate.
    prepare(sampleRate);
}

void ChorusEngine::prepare(float rate)
{
    sampleRate = dsp::usableSampleRate(rate);
    for (size_t i = 0; i < lines.size(); ++i)
        lines[i].prepare(sampleRate, kLineRows[i].lfoStart, kLineRows[i].lfoStepTimesRate);
    dryWetSmoother.setSampleRate(sampleRate);
    // 441 / rate gives 0.01 at 44100 Hz, the field's starting value. The high-pass feeds back
    // 0.999 - 0.4 * 0.01 = 0.995 of its output.
    highPassCoefficient = 441.0f / sampleRate;
}

void ChorusEngine::silence()
{
    for (auto& line : lines)
        line.silence();
    for (auto& highPass : highPasses)
    {
        // Only the filter states are reset; the denormal offset keeps its value.
        highPass.previousInput = 0.0f;
        highPass.output = 0.0f;
    }
}

void ChorusEngine::runUnit(size_t unit, float w, float& left, float& right)
{
    // Unit 0 uses lines and high-passes 0 and 1, unit 1 uses 2 and 3.
    const size_t l = 2 * unit, r = 2 * unit + 1;
    const float wetLeft = highPasses[l].process(lines[l].process(left), highPassCoefficient);
    const float wetRight = highPasses[r].process(lines[r].process(right), highPassCoefficient);
    // At w = 1 no dry signal remains and the wet signal is 1.4 times the high-passed line output.
    const float mixedLeft = (1.0f - w) * left + kWetLevel * w * wetLeft;
    const float mixedRight = (1.0f - w) * right + kWetLevel * w * wetRight;
    fades[unit].mix(left, right, mixedLeft, mixedRight);
}

void ChorusEngine::process(float& left, float& right)
{
    // Both fades are advanced every sample, before the early return, so a switch change is seen
    // even when neither unit runs.
    const bool first = fades[0].follow(unitOn[0].load());
    const bool second = fades[1].follow(unitOn[1].load());
    if (!first && !second)
        return;

    // The smoother advances only while a unit runs, so after both units rest it resumes from where
    // it stopped.
    const float w = dryWetSmoother.step(dryWet.load());
    if (first)
        runUnit(0, w, left, right);
    if (second)
        runUnit(1, w, left, right);
}
