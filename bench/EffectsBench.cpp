// The cost of one stereo sample through each effect, switched on, and through the idle
// chain (every effect off).
#include "../tests/support/ParameterFixture.h"
#include "engine/effects/ChorusEngine.h"
#include "engine/effects/DelayEngine.h"
#include "engine/effects/EqEngine.h"
#include "engine/effects/ReverbEngine.h"

#include <benchmark/benchmark.h>

namespace
{
// 0 EQ, 1 chorus (both units), 2 delay, 3 reverb, 4 all four off.
void processEffect(benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juceInit; // the parameter state needs the message system
    ParameterOnlyProcessor proc;
    EqEngine eq(proc.state());
    ChorusEngine chorus(proc.state());
    DelayEngine delay(proc.state());
    ReverbEngine reverb(proc.state());
    const auto which = state.range(0);
    if (which == 0)
        proc.setPlain(ParamId::eqOn, 1.0f);
    if (which == 1)
    {
        proc.setPlain(ParamId::chorusOne, 1.0f);
        proc.setPlain(ParamId::chorusTwo, 1.0f);
    }
    if (which == 2)
    {
        proc.setPlain(ParamId::delayDryWet, 0.5f);
        proc.setPlain(ParamId::delayOn, 1.0f);
    }
    if (which == 3)
    {
        proc.setPlain(ParamId::reverbDryWet, 0.5f);
        proc.setPlain(ParamId::reverbOn, 1.0f);
    }

    float left = 0.1f, right = -0.1f;
    for (auto _ : state)
    {
        eq.process(left, right);
        chorus.process(left, right);
        delay.process(left, right);
        reverb.process(left, right);
        benchmark::DoNotOptimize(left);
        benchmark::DoNotOptimize(right);
        left = 0.1f;
        right = -0.1f;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(processEffect)->DenseRange(0, 4);

// Switching the delay off and on, then one 64-sample block: the switch empties both
// four-second lines before the block's first sample, which must not cost the audio thread
// a pass over the buffers.
void delaySwitchOn(benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juceInit;
    ParameterOnlyProcessor proc;
    DelayEngine delay(proc.state());
    delay.reserve(192000.0f);
    delay.prepare(192000.0f);
    proc.setPlain("delayDryWet", 0.5f);

    for (auto _ : state)
    {
        proc.setPlain("delayOn", 0.0f);
        proc.setPlain("delayOn", 1.0f);
        for (int i = 0; i < 64; ++i)
        {
            float left = 0.1f, right = -0.1f;
            delay.process(left, right);
            benchmark::DoNotOptimize(left);
            benchmark::DoNotOptimize(right);
        }
    }
}
BENCHMARK(delaySwitchOn);
} // namespace
