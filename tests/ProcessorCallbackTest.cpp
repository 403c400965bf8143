// The processor's audio callback against what hosts actually send: missing or partial
// transport information, tempo and rate changes, values that are not numbers, odd time
// signatures, pre-roll, zero-sample blocks, and several instances side by side.
#include "engine/ParamListener.h"
#include "engine/SynthEngine.h"
#include "engine/modulation/FreeEnvelope.h"
#include "engine/sequencing/ArpSeqController.h"
#include "processor/QuibAudioProcessor.h"
#include "support/ProcessorInternals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace
{
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Models a host's play head; when position is unset, getPosition returns an empty Optional, as a
// host that has a play head but gives no position for the block.
class FakePlayHead : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override
    {
        if (!position)
            return {};
        return *position;
    }

    // processHostBlock clears this before each block, so a position never carries over from the
    // block before.
    std::optional<PositionInfo> position;
};

// The defaults describe a playing 4/4 transport at 120 BPM and 44.1 kHz at the song start; each
// case changes only the fields it tests.
struct HostBlock
{
    double sampleRate = 44100.0;
    // nullopt leaves the tempo out of PositionInfo while the time signature, position and play
    // state are still given.
    std::optional<double> bpm = 120.0;
    bool hasPlayHead = true;
    bool hasPosition = true;
    int numerator = 4, denominator = 4;
    double ppq = 0.0;
    bool playing = true;
};

// Renders one block as the host describes it; returns whether every output sample is finite.
bool processHostBlock(QuibAudioProcessor& processor, FakePlayHead& playHead, const HostBlock& block,
                      int numSamples = 256)
{
    // Only records the rate on the processor; the tests expect the engine to take it up inside
    // processBlock, not here or in prepareToPlay.
    processor.setRateAndBufferSizeDetails(block.sampleRate, numSamples);
    playHead.position.reset();
    if (block.hasPosition)
    {
        juce::AudioPlayHead::PositionInfo info;
        if (block.bpm)
            info.setBpm(*block.bpm);
        info.setTimeSignature(juce::AudioPlayHead::TimeSignature{block.numerator, block.denominator});
        info.setPpqPosition(block.ppq);
        info.setIsPlaying(block.playing);
        playHead.position = info;
    }
    // A null play head models hosts that provide none at all.
    processor.setPlayHead(block.hasPlayHead ? &playHead : nullptr);

    juce::AudioBuffer<float> buffer(2, numSamples);
    juce::MidiBuffer midi;
    // Each block carries a note-on at sample 0, so a voice is sounding while the odd tempo or rate
    // is applied.
    midi.addEvent(juce::MidiMessage::noteOn(1, 60, 0.8f), 0);
    processor.processBlock(buffer, midi);
    // Detached so the processor keeps no pointer to the caller's play head between blocks.
    processor.setPlayHead(nullptr);

    // A single NaN or infinite sample in either channel fails the block.
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < numSamples; ++i)
            if (!std::isfinite(buffer.getSample(c, i)))
                return false;
    // The output must also come back empty: the plug-in sends no MIDI, including the note-on it
    // was given.
    return midi.isEmpty();
}

HostBlock at(double sampleRate, std::optional<double> bpm = 120.0)
{
    HostBlock block;
    block.sampleRate = sampleRate;
    block.bpm = bpm;
    return block;
}

HostBlock withSignature(int numerator, int denominator)
{
    HostBlock block;
    block.bpm = 140.0;
    block.numerator = numerator;
    block.denominator = denominator;
    return block;
}

HostBlock atPosition(double ppq)
{
    HostBlock block;
    block.bpm = 140.0;
    block.ppq = ppq;
    return block;
}

struct CallbackCase
{
    const char* what;
    std::vector<HostBlock> blocks;
    float sampleRate; // the rate every DSP object runs at afterwards
    float tempo;      // the tempo the engine uses afterwards
};

// Each row runs its blocks through a fresh processor; a rate or tempo that is zero, negative or
// not finite is ignored, keeping the last valid one, or 44.1 kHz and 120 BPM when none came
// before.
const CallbackCase kCases[] = {
    {"no play head: 120 BPM",
     {[] {
         HostBlock b;
         b.hasPlayHead = false;
         return b;
     }()},
     44100.0f,
     120.0f},
    {"play head without position: 120 BPM",
     {[] {
         HostBlock b;
         b.hasPosition = false;
         return b;
     }()},
     44100.0f,
     120.0f},
    {"position without tempo: 120 BPM", {at(44100.0, std::nullopt)}, 44100.0f, 120.0f},
    {"first block at 120 BPM still applies it", {at(44100.0, 120.0)}, 44100.0f, 120.0f},
    {"first block at 140 BPM", {at(44100.0, 140.0)}, 44100.0f, 140.0f},
    {"tempo change re-applies", {at(44100.0, 140.0), at(44100.0, 90.0)}, 44100.0f, 90.0f},
    {"NaN tempo keeps the tempo in use", {at(44100.0, 140.0), at(44100.0, kNaN)}, 44100.0f, 140.0f},
    {"infinite tempo keeps the tempo in use", {at(44100.0, 140.0), at(44100.0, kInf)}, 44100.0f, 140.0f},
    {"zero tempo keeps the tempo in use", {at(44100.0, 140.0), at(44100.0, 0.0)}, 44100.0f, 140.0f},
    {"negative tempo keeps the tempo in use", {at(44100.0, 140.0), at(44100.0, -30.0)}, 44100.0f, 140.0f},
    {"NaN tempo in the first block gives 120 BPM", {at(44100.0, kNaN)}, 44100.0f, 120.0f},
    {"48 kHz host prepares before rendering", {at(48000.0)}, 48000.0f, 120.0f},
    {"rate change re-prepares", {at(48000.0), at(96000.0)}, 96000.0f, 120.0f},
    {"zero rate ignored", {at(48000.0), at(0.0)}, 48000.0f, 120.0f},
    {"negative rate ignored", {at(48000.0), at(-44100.0)}, 48000.0f, 120.0f},
    {"NaN rate ignored", {at(48000.0), at(kNaN)}, 48000.0f, 120.0f},
    {"zero rate in the first block keeps 44.1 kHz", {at(0.0)}, 44100.0f, 120.0f},
    {"time signature 0/0 while playing", {withSignature(0, 0)}, 44100.0f, 140.0f},
    {"negative time signature", {withSignature(-3, -8)}, 44100.0f, 140.0f},
    {"pre-roll before the song start", {atPosition(-3.7), atPosition(-0.01), atPosition(0.02)}, 44100.0f, 140.0f},
    {"NaN song position", {atPosition(kNaN)}, 44100.0f, 140.0f},
};

TEST(ProcessorCallback, HostTransportAndRateEdgeCases)
{
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.what);
        QuibAudioProcessor processor;
        FakePlayHead playHead;
        auto& engine = engineOf(processor);
        // The cached tempo starts at -1, so the first block's tempo always differs from it, even
        // when the host sends 120.
        EXPECT_EQ(ProcessorInternals::cachedTempo(processor), -1.0f);

        // A stale tempo in the arpeggiator shows whether the first block's tempo step ran,
        // also when the host's tempo equals the 120 BPM everything starts with.
        engine.arpSeqController->bpm = 1.0f;

        for (const auto& block : c.blocks)
            EXPECT_TRUE(processHostBlock(processor, playHead, block));

        // The rate and tempo are kept in several places; every one of them must agree after the
        // last block.
        EXPECT_EQ(ProcessorInternals::engineSampleRate(processor), c.sampleRate);
        EXPECT_EQ(engine.paramListener->sampleRate.load(), c.sampleRate);
        EXPECT_EQ(engine.freeEnvelope->sampleRate, c.sampleRate);
        EXPECT_EQ(ProcessorInternals::cachedTempo(processor), c.tempo);
        EXPECT_EQ(engine.paramListener->bpm.load(), c.tempo);
        EXPECT_EQ(engine.arpSeqController->bpm.load(), c.tempo);
    }
}

// prepareToPlay at 96 kHz leaves the engine at 44.1 kHz; the new rate is applied only when a block
// is rendered.
TEST(ProcessorCallback, PrepareToPlayLeavesTheRateToTheNextBlock)
{
    QuibAudioProcessor processor;
    FakePlayHead playHead;
    processor.setRateAndBufferSizeDetails(96000.0, 256);
    processor.prepareToPlay(96000.0, 256);
    EXPECT_EQ(ProcessorInternals::engineSampleRate(processor), 44100.0f);
    EXPECT_TRUE(processHostBlock(processor, playHead, at(96000.0)));
    EXPECT_EQ(ProcessorInternals::engineSampleRate(processor), 96000.0f);
}

// Sustain pedal down: an event the audio thread carries out itself, visible on the engine.
juce::MidiBuffer pedalDown()
{
    juce::MidiBuffer midi;
    // Controller 64 at 127 is sustain pedal down, which the engine carries out itself and shows in
    // sustainPedal.
    midi.addEvent(juce::MidiMessage::controllerEvent(1, 64, 127), 0);
    return midi;
}

TEST(ProcessorCallback, ZeroSampleBlockStillDispatchesItsMidi)
{
    // A processor given a normal 64-sample block shows the pedal takes effect, so a failure on the
    // zero-sample block cannot come from the pedal handling itself.
    QuibAudioProcessor reference;
    {
        juce::AudioBuffer<float> buffer(2, 64);
        auto midi = pedalDown();
        reference.processBlock(buffer, midi);
    }
    ASSERT_TRUE(engineOf(reference).sustainPedal) << "a block with samples carries out the pedal";

    QuibAudioProcessor processor;
    juce::AudioBuffer<float> empty(2, 0);
    auto midi = pedalDown();
    processor.processBlock(empty, midi);
    EXPECT_TRUE(engineOf(processor).sustainPedal) << "a host's flush block must not lose note-offs or pedals";
}

// Even a block with no samples must consume all of its input MIDI and hand none back.
TEST(ProcessorCallback, ZeroSampleBlockReturnsNoMidi)
{
    QuibAudioProcessor processor;
    juce::AudioBuffer<float> empty(2, 0);
    auto midi = pedalDown();
    midi.addEvent(juce::MidiMessage::noteOff(1, 60), 0);
    processor.processBlock(empty, midi);
    EXPECT_TRUE(midi.isEmpty());
}

// Changes to the first instance's parameters, legacy mode, rate and tempo must not show up in the
// second.
TEST(ProcessorCallback, InstancesSideBySideShareNoState)
{
    FakePlayHead playHead;
    auto first = std::make_unique<QuibAudioProcessor>();
    auto second = std::make_unique<QuibAudioProcessor>();

    first->params->getParameter("volume")->setValueNotifyingHost(0.9f);
    first->params->legacyMode = true;
    EXPECT_TRUE(processHostBlock(*first, playHead, at(96000.0, 150.0)));

    EXPECT_FLOAT_EQ(second->params->getParameterValue("volume"), 0.5f);
    EXPECT_FALSE(second->params->legacyMode.load());
    EXPECT_EQ(ProcessorInternals::engineSampleRate(*second), 44100.0f);
    // -1 shows the second instance never took the 150 BPM block that the first processed.
    EXPECT_EQ(ProcessorInternals::cachedTempo(*second), -1.0f);
    EXPECT_EQ(engineOf(*second).paramListener->bpm.load(), 120.0f);
    EXPECT_EQ(engineOf(*second).paramListener->sampleRate.load(), 44100.0f);

    // Destroying the first (as a wrapper does with its short-lived description instance)
    // leaves the second working, and a third can be made afterwards.
    first.reset();
    // After the first instance is destroyed, the second still renders and takes the tempo of its
    // own block.
    EXPECT_TRUE(processHostBlock(*second, playHead, at(48000.0, 100.0)));
    EXPECT_EQ(ProcessorInternals::cachedTempo(*second), 100.0f);
    auto third = std::make_unique<QuibAudioProcessor>();
    EXPECT_EQ(ProcessorInternals::engineSampleRate(*third), 44100.0f);
    EXPECT_FLOAT_EQ(third->params->getParameterValue("volume"), 0.5f);
    second.reset();
    EXPECT_TRUE(processHostBlock(*third, playHead, at(44100.0, 120.0)));
}

} // namespace
