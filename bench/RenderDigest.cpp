// Not a timing: digests of the exact output bits of the whole processor. renderDigest plays
// every factory preset (a held chord, then its tail); sweepDigest plays scenes of random
// settings, matrix connections, block sizes and rates with a phrase that steals, retriggers,
// bends and presses, so that paths no factory sound takes are covered too. An optimisation
// that must not change the sound runs `brenor_bench --benchmark_filter=Digest` before and
// after; the digests printed have to match. BRENOR_PRESETS names the presets folder
// (default: the source tree's resources/presets); BRENOR_SIMD=sse2 runs the SSE2 kernels on
// a processor that has AVX2, and the digests must match those too.
#include "../tests/support/ProcessorInternals.h"
#include "engine/OutsideText.h"
#include "engine/Simd.h"
#include "engine/modulation/ModMatrix.h"
#include "processor/FolderListing.h"
#include "processor/QuibAudioProcessor.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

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
    const juce::File folder(folderPath != nullptr ? outsidetext::fromUtf8(folderPath).value_or(juce::String())
                                                  : juce::String(BRENOR_SOURCE_DIR "/resources/presets"));
    auto presets = FolderListing::filesBelow(folder, "*.brenor");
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

// A reproducible source of scene settings (the engine's own generator: 32-bit LCG).
struct SceneRandom
{
    uint32_t state;
    float uniform() // 0..1
    {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / 16777216.0f;
    }
    int below(int n) { return static_cast<int>(uniform() * static_cast<float>(n)) % n; }
    // A normalised parameter value: the ends of the range are common, as in real sounds.
    float value()
    {
        const float u = uniform();
        return u < 0.15f ? 0.0f : (u < 0.3f ? 1.0f : (u < 0.4f ? 0.5f : uniform()));
    }
};

uint64_t playScene(uint32_t scene)
{
    SceneRandom random{scene * 2654435761u + 1u};
    const double rates[] = {44100.0, 48000.0, 96000.0};
    const int blockSizes[] = {256, 64, 100, 512};
    const double rate = rates[scene % 3];
    const int blockSize = blockSizes[(scene / 3) % 4];

    QuibAudioProcessor processor;
    processor.setRateAndBufferSizeDetails(rate, blockSize);
    processor.prepareToPlay(rate, blockSize);
    for (int i = 0; i < ParameterIds::numParameters; ++i)
    {
        const auto id = static_cast<ParamId>(i);
        // Preset stepping and MIDI learn act on files and the learn map, not on the sound.
        if (id == ParamId::presetup || id == ParamId::presetdown || id == ParamId::midilearn ||
            id == ParamId::midiclear || id == ParamId::midilock)
            continue;
        processor.params->getParameter(id)->setValueNotifyingHost(random.value());
    }
    auto& matrix = *engineOf(processor).voiceManager->modMatrix;
    const int connections = random.below(7);
    for (int c = 0; c < connections; ++c)
    {
        const int source = random.below(ModMatrix::numSources), target = random.below(ModMatrix::numTargets);
        matrix.addConnection(source, target);
        matrix.setConnectionAmount(source, target, random.uniform(), false, 1.0f);
        if (random.uniform() < 0.3f)
            matrix.setConnectionAmountSource(source, target, random.below(ModMatrix::numSources));
    }

    // The phrase, in seconds: chords that steal, a retrigger, bends and pressure on the
    // notes' own channels (MPE when it is on), releases and a tail.
    struct Event
    {
        double time;
        juce::MidiMessage message;
    };
    std::vector<Event> events;
    const auto note = [&](double t, int channel, int key, bool on) {
        events.push_back({t, on ? juce::MidiMessage::noteOn(channel, key, 0.2f + 0.8f * random.uniform())
                                : juce::MidiMessage::noteOff(channel, key)});
    };
    const int root = 36 + random.below(36);
    for (int i = 0; i < 3; ++i)
        note(0.0, 2 + i, root + 4 * i, true);
    events.push_back({0.03, juce::MidiMessage::pitchWheel(2, random.below(16384))});
    events.push_back({0.04, juce::MidiMessage::controllerEvent(1, 1, random.below(128))});
    events.push_back({0.05, juce::MidiMessage::channelPressureChange(3, random.below(128))});
    events.push_back({0.06, juce::MidiMessage::controllerEvent(4, 74, random.below(128))});
    for (int i = 0; i < 5; ++i)
        note(0.08 + 0.01 * i, 1, root + 7 + 5 * i, true);
    note(0.15, 2, root, false);
    note(0.17, 1, root + 7, true); // a sounding key again: retrigger or legato
    events.push_back({0.2, juce::MidiMessage::pitchWheel(1, random.below(16384))});
    for (int i = 0; i < 3; ++i)
        note(0.25, 2 + i, root + 4 * i, false);
    for (int i = 0; i < 5; ++i)
        note(0.27 + 0.005 * i, 1, root + 7 + 5 * i, false);

    const auto total = static_cast<int64_t>(0.4 * rate);
    juce::AudioBuffer<float> buffer(2, blockSize);
    Digest digest;
    for (int64_t start = 0; start < total; start += blockSize)
    {
        juce::MidiBuffer midi;
        for (const auto& e : events)
        {
            const auto at = static_cast<int64_t>(e.time * rate) - start;
            if (at >= 0 && at < blockSize)
                midi.addEvent(e.message, static_cast<int>(at));
        }
        buffer.clear();
        processor.processBlock(buffer, midi);
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < blockSize; ++i)
                digest.add(buffer.getSample(channel, i));
    }
    return digest.value;
}

void sweepDigest(benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juceInit;
    if (const char* simd = std::getenv("BRENOR_SIMD"); simd != nullptr && std::strcmp(simd, "sse2") == 0)
        dsp::forceSimdLevel(dsp::SimdLevel::sse2);
    constexpr uint32_t kScenes = 240;
    for (auto _ : state)
    {
        Digest all;
        for (uint32_t scene = 0; scene < kScenes; ++scene)
        {
            const uint64_t value = playScene(scene);
            std::printf("%016llx  scene %u\n", static_cast<unsigned long long>(value), scene);
            for (int i = 0; i < 64; i += 8)
                all.value = (all.value ^ ((value >> i) & 0xffu)) * 1099511628211ull;
        }
        std::printf("%016llx  all %u scenes\n", static_cast<unsigned long long>(all.value), kScenes);
    }
}
BENCHMARK(sweepDigest)->Iterations(1)->Unit(benchmark::kSecond);
} // namespace
