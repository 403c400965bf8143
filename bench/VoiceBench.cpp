// The cost of one output sample of the voices: one voice, and all twelve.
#include "../tests/support/ParameterFixture.h"
#include "engine/SynthEngine.h"
#include "engine/midi/QuibMidiProcessor.h"
#include "engine/voice/VoiceManager.h"

#include <benchmark/benchmark.h>

namespace
{
void renderVoices(benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juceInit; // the parameter state needs the message system
    const int count = static_cast<int>(state.range(0));
    ParameterOnlyProcessor proc;
    QuibMidiProcessor midi(proc.state());
    SynthEngine engine(proc.state(), midi, proc.params.legacyMode);
    proc.setPlain(ParamId::numberOfVoices, 1.0f);
    engine.handlePendingRequests();
    proc.setPlain(ParamId::osc2Waveform, 0.25f);      // both banks and the sub oscillator running
    proc.setPlain(ParamId::osc1NumberOfVoices, 1.0f); // seven unison cores
    for (int n = 0; n < count; ++n)
        engine.voiceManager->noteOn(1, 48 + n, 1.0f);

    float left = 0.0f, right = 0.0f;
    for (auto _ : state)
    {
        engine.renderSample(left, right);
        benchmark::DoNotOptimize(left);
        benchmark::DoNotOptimize(right);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(renderVoices)->Arg(1)->Arg(12);
} // namespace
