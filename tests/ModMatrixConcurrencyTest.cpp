// The editor and the preset reader change the matrix while the audio thread evaluates it.
// Every evaluation must see one whole published list: never a list in the middle of an
// insertion, removal or replacement. (Run under ThreadSanitizer too: BRENOR_SANITIZE=thread;
// there, any unsynchronised access between the two threads fails the run.)
#include "engine/ParamListener.h"
#include "engine/modulation/ModMatrix.h"
#include "processor/EditorModel.h"
#include "support/ParameterFixture.h"
#include "support/PresetTestProcessor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace
{
using M = ModMatrix;

// A list of n connections into one target whose amounts sum to total (sources all at 1).
juce::Array<MatrixConnection> listSummingTo(int target, int n, float total)
{
    juce::Array<MatrixConnection> list;
    for (int s = 0, added = 0; added < n; ++s)
    {
        if (s == M::plusTwoSource)
            continue;
        const float depth = total / static_cast<float>(n);
        list.add({s, target, M::plusOneSource, depth, MatrixConnection::intensityForDepth(depth), false});
        ++added;
    }
    return list;
}

TEST(ModMatrixConcurrencyTest, EvaluationSeesOnlyWholeListsWhileEditsRun)
{
    ParameterOnlyProcessor processor;
    ParamListener listener{processor.state(), processor.params.legacyMode};
    listener.setSampleRate(44100.0f);
    ModMatrix matrix{listener};

    // Two documents that drive one target by +1 and -1 in total, through many connections:
    // a half-replaced list would show a partial sum.
    const int summed = M::filter2ResonanceTarget;
    const auto plusOne = listSummingTo(summed, 20, 1.0f);
    const auto minusOne = listSummingTo(summed, 10, -1.0f);
    // A pair the editor adds, turns up and removes again between the replacements.
    const int edited = M::noisePanTarget;
    const int editedSource = M::lfo1Source;

    std::atomic<bool> stop{false};
    std::atomic<int> editCycles{0};
    std::thread editor([&] {
        while (!stop.load())
        {
            matrix.setConnections(editCycles.load() % 2 == 0 ? plusOne : minusOne);
            matrix.addConnection(editedSource, edited);
            matrix.setConnectionAmount(editedSource, edited, 1.0f, false, 1.0f);
            matrix.setConnectionSnap(editedSource, edited, true);
            juce::Array<MatrixConnection> copy;
            matrix.getConnectionsForTarget(summed, copy);
            matrix.removeConnection(editedSource, edited);
            editCycles.fetch_add(1);
        }
    });

    for (int s = 0; s < M::numSources; ++s)
        if (s != M::plusOneSource && s != M::plusTwoSource)
            matrix.sourceValues[static_cast<size_t>(s)] = 1.0f;

    const float summedBase = matrix.getBaseValue(summed);
    const float editedBase = matrix.getBaseValue(edited);
    int torn = 0, evaluations = 0;
    bool sawPlus = false, sawMinus = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(8);
    while (std::chrono::steady_clock::now() < deadline && !(sawPlus && sawMinus && editCycles.load() > 200))
    {
        for (int voice = 0; voice < M::numVoices; ++voice)
        {
            matrix.currentVoice = voice;
            matrix.evaluate();
            ++evaluations;

            // The summed target is unmodulated only before the first list is published.
            const float sum = matrix.getTargetValue(summed) - summedBase;
            const bool plus = std::abs(sum - 1.0f) < 1e-4f, minus = std::abs(sum + 1.0f) < 1e-4f;
            sawPlus |= plus;
            sawMinus |= minus;
            const float e = matrix.getTargetValue(edited) - editedBase;
            const bool editedWhole = e == 0.0f || std::abs(e - 1.0f) < 1e-6f;
            if (!(plus || minus || sum == 0.0f) || !editedWhole)
                ++torn;
        }
    }
    stop = true;
    editor.join();

    EXPECT_EQ(torn, 0) << "of " << evaluations << " evaluations";
    EXPECT_TRUE(sawPlus && sawMinus) << "the evaluation never picked up a new list";
    EXPECT_GT(editCycles.load(), 0);
}

// The editor's whole round of matrix work, as the overlay and the amount dialog do it, on
// this thread while the host's audio callback plays held notes on another; preset loads
// replace the list in between. The output must stay finite and the callback must keep going.
class MatrixEditsDuringPlayback : public PresetTest
{};

TEST_F(MatrixEditsDuringPlayback, EditorEditsAndPresetLoadsRaceTheAudioCallback)
{
    auto& model = processor->getEditorModel();
    processor->setRateAndBufferSizeDetails(44100.0, 64);
    processor->prepareToPlay(44100.0, 64);
    const auto preset = juce::parseXML("<Quib-One version=\"6\" presetName=\"Race\"><matrix>"
                                       "<connection source=\"3\" target=\"15\" modIntensity=\"0.9\"/>"
                                       "<connection source=\"10\" target=\"24\" modIntensity=\"0.2\"/>"
                                       "</matrix></Quib-One>");
    ASSERT_NE(preset, nullptr);

    std::atomic<bool> stop{false};
    std::atomic<int> blocks{0};
    std::atomic<bool> finite{true};
    std::thread audio([&] {
        juce::AudioBuffer<float> buffer(2, 64);
        juce::MidiBuffer notes;
        for (int note : {48, 55, 60, 64})
            notes.addEvent(juce::MidiMessage::noteOn(1, note, 0.9f), 0);
        while (!stop.load())
        {
            juce::MidiBuffer midi(blocks.load() == 0 ? notes : juce::MidiBuffer());
            processor->processBlock(buffer, midi);
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < buffer.getNumSamples(); ++i)
                    if (!std::isfinite(buffer.getSample(ch, i)))
                        finite = false;
            blocks.fetch_add(1);
        }
    });

    const int pairs[][2] = {{M::lfo1Source, M::filter1CutoffTarget},
                            {M::lfo2Source, M::osc1TuneTarget},
                            {M::velocitySource, M::masterVolumeTarget},
                            {M::randomSource, M::osc2PwTarget}};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    int rounds = 0;
    while (std::chrono::steady_clock::now() < deadline && (rounds < 200 || blocks.load() < 200))
    {
        for (const auto& [source, target] : pairs)
        {
            model.addConnection(source, target);
            model.setConnectionAmount(source, target, 0.1f * static_cast<float>(rounds % 11), rounds % 2 == 0);
            model.setConnectionSnap(source, target, rounds % 3 == 0);
            model.setConnectionAmountSource(source, target, rounds % M::numSources);
            (void)model.connectionsForTarget(target);
        }
        (void)model.connections();
        (void)model.matrixVersion();
        for (const auto& [source, target] : pairs)
            if (rounds % 2 == 0)
                model.removeConnection(source, target);
        if (rounds % 25 == 0)
            processor->loadPresetXml(preset.get());
        ++rounds;
    }
    stop = true;
    audio.join();

    EXPECT_TRUE(finite.load());
    EXPECT_GT(blocks.load(), 0);
    EXPECT_GE(rounds, 1);
}
} // namespace
