// The whole audio callback, once warmed up, neither allocates nor frees: notes, controllers,
// the sustain pedal, the arpeggiator and sequencer, and every effect, at two sample rates.
#include "processor/QuibAudioProcessor.h"
#include "support/AllocationCounter.h"
#include "support/CaseName.h"
#include "support/MidiPhrases.h"
#include "support/PresetFolders.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace
{
using Phrase = void (*)(juce::MidiBuffer&, int block, int blockSize);
using midiphrases::addMpePhrase;
using midiphrases::addPhrase;

struct AllocationCase
{
    const char* what;
    std::vector<std::pair<const char*, float>> settings; // normalised values
    Phrase phrase = addPhrase;
};

const AllocationCase kCases[] = {
    {"PlainNotes", {}},
    {"Arpeggiator", {{"arpOn", 1.0f}, {"arpSeqTempoSync", 1.0f}}},
    {"Sequencer", {{"seqOn", 1.0f}}},
    {"EveryEffect",
     {{"eqOn", 1.0f},
      {"chorusOne", 1.0f},
      {"chorusTwo", 1.0f},
      {"delayOn", 1.0f},
      {"delaySync", 1.0f},
      {"reverbOn", 1.0f}}},
    {"MonoLegatoGlide", {{"numberOfVoices", 0.0f}, {"portamentoMode", 1.0f}}},
    {"Mpe", {{"mpeEnabled", 1.0f}, {"mpePitchEnabled", 1.0f}}, addMpePhrase},
};

void PrintTo(const AllocationCase& c, std::ostream* os)
{
    *os << c.what;
}

class AudioThreadAllocation : public testing::TestWithParam<AllocationCase>
{};

TEST_P(AudioThreadAllocation, TheCallbackNeitherAllocatesNorFrees)
{
    for (const double rate : {44100.0, 96000.0})
    {
        presetfolders::useFolderWithoutDefaultPreset();
        QuibAudioProcessor processor;
        const int blockSize = 256;
        processor.setRateAndBufferSizeDetails(rate, blockSize);
        processor.prepareToPlay(rate, blockSize);
        for (const auto& [id, value] : GetParam().settings)
            processor.params->getParameter(id)->setValueNotifyingHost(value);

        juce::AudioBuffer<float> buffer(2, blockSize);
        // Prepared MIDI buffers: the host owns them, so filling them is not the callback's work.
        const int blocks = static_cast<int>(2.0 * rate) / blockSize;
        std::vector<juce::MidiBuffer> phrase(static_cast<size_t>(blocks));
        for (int b = 0; b < blocks; ++b)
            GetParam().phrase(phrase[static_cast<size_t>(b)], b, blockSize);

        // One pass to let everything that prepares lazily (first block, first tempo) do so.
        for (auto midi : phrase)
            processor.processBlock(buffer, midi);

        std::vector<juce::MidiBuffer> copies(phrase);
        ScopedAllocationCounter allocations;
        for (auto& midi : copies)
            processor.processBlock(buffer, midi);
        EXPECT_EQ(allocations.count(), 0) << rate;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, AudioThreadAllocation, testing::ValuesIn(kCases), CaseName());
} // namespace
