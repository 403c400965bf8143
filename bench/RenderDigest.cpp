// Not a timing: a digest of the exact output bits of every factory preset played through
// the whole processor (a held chord, then its tail). An optimisation that must not change
// the sound runs `brenor_bench --benchmark_filter=renderDigest` before and after; the
// digests printed have to match. BRENOR_PRESETS names the presets folder (default: the
// source tree's resources/presets); BRENOR_SIMD=sse2 runs the SSE2 kernels on a processor
// that has AVX2, and the digests must match those too.
#include "engine/Simd.h"
#include "processor/QuibAudioProcessor.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
constexpr double kSampleRate = 44100.0;
constexpr int kBlockSize = 256;

// FNV-1a over the samples' bit patterns.
struct Digest
{
    uint64_t value = 14695981039346656037ull;

    void add(float sample)
    {
        uint32_t bits;
        std::memcpy(&bits, &sample, sizeof bits);
        for (int i = 0; i < 4; ++i)
        {
            value ^= (bits >> (8 * i)) & 0xffu;
            value *= 1099511628211ull;
        }
    }
};

uint64_t playPreset(const juce::File& preset)
{
    QuibAudioProcessor processor;
    processor.setRateAndBufferSizeDetails(kSampleRate, kBlockSize);
    processor.prepareToPlay(kSampleRate, kBlockSize);
    if (!processor.loadPresetFile(preset.getFullPathName()))
        return 0;

    const int notes[] = {36, 48, 55, 60, 64, 67, 71, 74};
    const int holdBlocks = static_cast<int>(0.75 * kSampleRate / kBlockSize);
    const int tailBlocks = static_cast<int>(0.25 * kSampleRate / kBlockSize);
    juce::AudioBuffer<float> buffer(2, kBlockSize);
    Digest digest;
    for (int block = 0; block < holdBlocks + tailBlocks; ++block)
    {
        juce::MidiBuffer midi;
        for (size_t n = 0; n < std::size(notes); ++n)
        {
            // Staggered starts also steal and retrigger voices in some presets.
            if (block == static_cast<int>(n) * 4)
                midi.addEvent(juce::MidiMessage::noteOn(1, notes[n], 0.3f + 0.08f * static_cast<float>(n)), 7);
            else if (block == holdBlocks)
                midi.addEvent(juce::MidiMessage::noteOff(1, notes[n]), 0);
        }
        buffer.clear();
        processor.processBlock(buffer, midi);
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < kBlockSize; ++i)
                digest.add(buffer.getSample(channel, i));
    }
    return digest.value;
}

void renderDigest(benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juceInit;
    if (const char* simd = std::getenv("BRENOR_SIMD"); simd != nullptr && std::strcmp(simd, "sse2") == 0)
        dsp::forceSimdLevel(dsp::SimdLevel::sse2);
    const char* folderPath = std::getenv("BRENOR_PRESETS");
    const juce::File folder(folderPath != nullptr ? juce::String(folderPath)
                                                  : juce::String(BRENOR_SOURCE_DIR "/resources/presets"));
    auto presets = folder.findChildFiles(juce::File::findFiles, true, "*.brenor");
    presets.sort();
    for (auto _ : state)
    {
        Digest all;
        for (const auto& preset : presets)
        {
            const uint64_t value = playPreset(preset);
            std::printf("%016llx  %s\n", static_cast<unsigned long long>(value),
                        preset.getRelativePathFrom(folder).toRawUTF8());
            for (int i = 0; i < 64; i += 8)
                all.value = (all.value ^ ((value >> i) & 0xffu)) * 1099511628211ull;
        }
        std::printf("%016llx  all %d presets\n", static_cast<unsigned long long>(all.value), presets.size());
    }
}
BENCHMARK(renderDigest)->Iterations(1)->Unit(benchmark::kSecond);
} // namespace
