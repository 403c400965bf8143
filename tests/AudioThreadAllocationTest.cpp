// The whole audio callback, once warmed up, neither allocates nor frees: notes, controllers,
// the sustain pedal, the arpeggiator and sequencer, every effect, an MPE phrase, and modulation
// cables added, turned and removed between blocks, at two sample rates.
#include "engine/modulation/ModMatrix.h"
#include "processor/EditorModel.h"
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
    bool matrixEdits = false; // the editor changes cables between blocks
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
    {"CablesAddedAndRemoved", {}, addPhrase, true},
};

void PrintTo(const AllocationCase& c, std::ostream* os)
{
    *os << c.what;
}

class AudioThreadAllocation : public testing::TestWithParam<AllocationCase>
{};

// A cable per source in turn: added with an amount, its snap and amount source changed, and
// removed again a few blocks later, so the callback sees new lists and row resets.
void editCables(EditorModel& model, int block)
{
    using M = ModMatrix;
    const int source = block % M::numSources;
    const int target = (block * 7) % M::numTargets;
    model.addConnection(source, target);
    model.setConnectionAmount(source, target, 0.8f, false);
    model.setConnectionSnap(source, target, block % 2 == 0);
    model.setConnectionAmountSource(source, target, (block + 3) % M::numSources);
    if (block >= 3)
        model.removeConnection((block - 3) % M::numSources, ((block - 3) * 7) % M::numTargets);
}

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
        int allocations = 0;
        for (size_t b = 0; b < copies.size(); ++b)
        {
            // The editor's work happens outside the callback; only the callback is counted.
            if (GetParam().matrixEdits)
                editCables(processor.getEditorModel(), static_cast<int>(b));
            ScopedAllocationCounter counter;
            processor.processBlock(buffer, copies[b]);
            allocations += counter.count();
        }
        EXPECT_EQ(allocations, 0) << rate;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, AudioThreadAllocation, testing::ValuesIn(kCases), CaseName());
} // namespace
