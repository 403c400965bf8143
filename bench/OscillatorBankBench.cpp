// Cost of one sample of a unison oscillator bank, by waveform and voice count.
#include "engine/oscillators/OscillatorBank.h"

#include <benchmark/benchmark.h>

namespace
{
void renderBank(benchmark::State& state)
{
    static const BlepTables tables;
    OscillatorBank bank(tables);
    bank.setWaveform(static_cast<int>(state.range(0)));
    bank.setUnison(static_cast<int>(state.range(1)), 0.0f);
    bank.setStereoAndMix(0.5f, 0.5f);
    float left = 0.0f, right = 0.0f;
    for (auto _ : state)
    {
        bank.render(0.0123f, 0.4f, 0.3f, left, right);
        benchmark::DoNotOptimize(left);
        benchmark::DoNotOptimize(right);
    }
    state.SetItemsProcessed(state.iterations());
}
} // namespace

// Waveform 1 saw, 2 pulse, 3 triangle, 4 sine; 1 and 7 unison voices.
BENCHMARK(renderBank)->ArgsProduct({{1, 2, 3, 4}, {1, 7}});
