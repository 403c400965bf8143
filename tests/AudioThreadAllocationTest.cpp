// The whole audio callback, once warmed up, neither allocates nor frees: notes, controllers,
// the sustain pedal, the arpeggiator and sequencer, every effect, an MPE phrase, and modulation
// cables added, turned and removed between blocks, at two sample rates.
#include "engine/modulation/ModMatrix.h"
#include "processor/EditorModel.h"
#include "processor/QuibAudioProcessor.h"
#include "support/AllocationCounter.h"
#include "support/CaseName.h"
#include "support/PresetFolders.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace
{
using Phrase = void (*)(juce::MidiBuffer&, int block, int blockSize);
void addPhrase(juce::MidiBuffer& midi, int block, int blockSize);
void addMpePhrase(juce::MidiBuffer& midi, int block, int blockSize);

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

// A phrase of held notes, steals, pedal, wheels and controllers, spread over the blocks.
void addPhrase(juce::MidiBuffer& midi, int block, int blockSize)
{
    const int at = blockSize / 3;
    switch (block % 16)
    {
        case 0:
            for (int note : {48, 55, 60, 64, 67, 72, 76})
                midi.addEvent(juce::MidiMessage::noteOn(1, note, 0.8f), at);
            break;
        case 2:
            midi.addEvent(juce::MidiMessage::controllerEvent(1, 64, 127), at); // pedal down
            midi.addEvent(juce::MidiMessage::pitchWheel(1, 12000), at + 1);
            midi.addEvent(juce::MidiMessage::controllerEvent(1, 1, 90), at + 2);
            break;
        case 4:
            for (int note : {48, 55, 60})
                midi.addEvent(juce::MidiMessage::noteOff(1, note), at);
            for (int note : {36, 43, 79, 84, 88, 91}) // more than the voices: steals
                midi.addEvent(juce::MidiMessage::noteOn(1, note, 0.6f), at + 5);
            break;
        case 6:
            midi.addEvent(juce::MidiMessage::channelPressureChange(1, 70), at);
            midi.addEvent(juce::MidiMessage::controllerEvent(1, 2, 40), at);     // breath
            midi.addEvent(juce::MidiMessage::controllerEvent(1, 64, 0), at + 3); // pedal up
            break;
        case 8:
            midi.addEvent(juce::MidiMessage::allNotesOff(1), at);
            break;
        case 10:
        {
            const juce::uint8 sysex[] = {0x7e, 0x7f, 0x06, 0x01};
            midi.addEvent(juce::MidiMessage::createSysExMessage(sysex, sizeof(sysex)), at);
            midi.addEvent(juce::MidiMessage::noteOn(1, 62, 1.0f), blockSize + 7); // past the end
            break;
        }
        case 12:
            midi.addEvent(juce::MidiMessage::noteOff(1, 62), at);
            midi.addEvent(juce::MidiMessage::pitchWheel(1, 8192), at);
            break;
        default:
            break;
    }
}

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

// An MPE phrase: notes on member channels with their own bend, pressure and timbre, the
// master channel's bend and pedal, notes joining and leaving, a zone reset.
void addMpePhrase(juce::MidiBuffer& midi, int block, int blockSize)
{
    const int at = blockSize / 4;
    switch (block % 16)
    {
        case 0:
            for (int i = 0; i < 6; ++i)
            {
                midi.addEvent(juce::MidiMessage::pitchWheel(2 + i, 8192 + 500 * i), at);
                midi.addEvent(juce::MidiMessage::noteOn(2 + i, 52 + 3 * i, 0.7f), at + 1);
            }
            break;
        case 2:
            for (int i = 0; i < 6; ++i)
            {
                midi.addEvent(juce::MidiMessage::channelPressureChange(2 + i, 40 + 10 * i), at);
                midi.addEvent(juce::MidiMessage::controllerEvent(2 + i, 74, 30 + 12 * i), at + 2);
                midi.addEvent(juce::MidiMessage::pitchWheel(2 + i, 4000 + 1500 * i), at + 4);
            }
            midi.addEvent(juce::MidiMessage::pitchWheel(1, 12000), at + 6);
            break;
        case 4:
            midi.addEvent(juce::MidiMessage::controllerEvent(1, 64, 127), at);
            for (int i = 0; i < 3; ++i)
                midi.addEvent(juce::MidiMessage::noteOff(2 + i, 52 + 3 * i), at + 1);
            for (int i = 0; i < 8; ++i) // more notes than voices: steals
                midi.addEvent(juce::MidiMessage::noteOn(8 + i, 70 + i, 0.5f), at + 3);
            break;
        case 6:
            midi.addEvent(juce::MidiMessage::controllerEvent(1, 64, 0), at);
            midi.addEvent(juce::MidiMessage::pitchWheel(1, 8192), at + 1);
            for (int i = 3; i < 6; ++i)
                midi.addEvent(juce::MidiMessage::noteOff(2 + i, 52 + 3 * i), at + 2);
            break;
        case 8:
            midi.addEvent(juce::MidiMessage::allNotesOff(1), at);
            break;
        default:
            break;
    }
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
