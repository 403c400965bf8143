// The audio thread renders steadily while a host thread automates parameters and restores
// its saved state, and an editor thread edits the modulation matrix, the free envelope, the
// sequencer and the tuning, switches legacy mode and the preset locks and loads presets. The
// audio thread neither allocates nor takes a lock or waits for another thread, and what it
// renders stays finite. (Run under ThreadSanitizer too: BRENOR_SANITIZE=thread.)
#include "processor/QuibAudioProcessor.h"
#include "support/AllocationCounter.h"
#include "support/LockWaitCounter.h"
#include "support/MidiPhrases.h"
#include "support/PresetFolders.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <mutex>
#include <thread>
#include <vector>

namespace
{
constexpr double kRate = 48000.0;
constexpr int kBlockSize = 128;
constexpr int kPhraseBlocks = 16;
// Each editing thread makes at least this many rounds, and keeps going until the audio
// thread has rendered at least this many blocks under its edits.
constexpr int kRounds = 24;
constexpr int kBlocksUnderEdits = 400;

// Counts what the audio thread did inside the callback only: the test's own bookkeeping
// around it is not the plug-in's.
struct AudioThreadReport
{
    int blocks = 0, allocations = 0, lockWaits = 0, nonFinite = 0;
};

class AudioThread
{
public:
    explicit AudioThread(QuibAudioProcessor& p) : processor(p)
    {
        for (int b = 0; b < kPhraseBlocks; ++b)
            midiphrases::addPhrase(phrase[static_cast<size_t>(b)], b, kBlockSize);
        // Room for the longest block of the phrase, so refilling never grows it.
        midi.ensureSize(4096);
    }

    // One block of the phrase, as a host would call it; counts only inside the callback.
    void renderBlock()
    {
        midi.clear();
        midi.addEvents(phrase[static_cast<size_t>(report.blocks % kPhraseBlocks)], 0, -1, 0);
        {
            ScopedAllocationCounter allocations;
            ScopedLockWaitCounter waits;
            processor.processBlock(buffer, midi);
            report.allocations += allocations.count();
            report.lockWaits += waits.count();
        }
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < kBlockSize; ++i)
                report.nonFinite += std::isfinite(buffer.getSample(channel, i)) ? 0 : 1;
        ++report.blocks;
        blocksRendered.store(report.blocks, std::memory_order_relaxed);
    }

    int blocks() const { return blocksRendered.load(std::memory_order_relaxed); }

    // Blocks rendered before the race are not reported.
    void forget()
    {
        report = {};
        blocksRendered = 0;
    }

    void start(std::atomic<int>& editorsRunning)
    {
        thread = std::thread([this, &editorsRunning] {
            // Keeps rendering a little after the editors finish, so their last changes are
            // played too.
            int after = 0;
            while (editorsRunning.load() > 0 || after++ < 2 * kPhraseBlocks)
                renderBlock();
        });
    }

    AudioThreadReport finish()
    {
        thread.join();
        return report;
    }

private:
    QuibAudioProcessor& processor;
    juce::AudioBuffer<float> buffer{2, kBlockSize};
    std::array<juce::MidiBuffer, kPhraseBlocks> phrase;
    juce::MidiBuffer midi;
    AudioThreadReport report;
    std::atomic<int> blocksRendered{0};
    std::thread thread;
};

juce::Array<juce::File> factoryPresets(int count)
{
    auto files = presetfolders::factoryPresetSources().findChildFiles(juce::File::findFiles, true, "*.brenor");
    files.sort();
    files.removeRange(count, files.size());
    return files;
}

// The host: automation of every parameter in turn, and now and then a saved state restored.
void hostEdits(QuibAudioProcessor& processor, const std::vector<juce::MemoryBlock>& states, int round)
{
    juce::Random random(round);
    const auto& parameters = processor.getParameters();
    for (int i = round % 5; i < parameters.size(); i += 5)
        parameters[i]->setValueNotifyingHost(random.nextFloat());
    if (round % 3 == 0)
    {
        const auto& state = states[static_cast<size_t>(round / 3) % states.size()];
        processor.setStateInformation(state.getData(), static_cast<int>(state.getSize()));
    }
}

// The editor: matrix, free envelope, sequencer, tuning, legacy mode, locks and presets.
void editorEdits(EditorModel& model, const juce::Array<juce::File>& presets, int round)
{
    juce::Random random(1000 + round);
    for (int k = 0; k < 10; ++k)
    {
        const int source = random.nextInt(26), target = random.nextInt(31);
        if (model.addConnection(source, target))
        {
            model.setConnectionAmount(source, target, random.nextFloat(), random.nextBool());
            model.setConnectionAmountSource(source, target, random.nextInt(26));
            model.setConnectionSnap(source, target, random.nextBool());
        }
    }
    for (const auto& connection : model.connections())
        if (random.nextInt(3) == 0)
            model.removeConnection(connection.source, connection.target);

    model.editEnvelopePoints([&](std::vector<SplinePoint>& points) {
        SplinePoint point;
        point.centerPointX = random.nextFloat();
        point.centerPointY = random.nextFloat();
        point.controlPointLeftX = point.controlPointRightX = point.centerPointX;
        point.controlPointLeftY = point.controlPointRightY = point.centerPointY;
        point.selected = true;
        points.push_back(point);
        return true;
    });
    if (round % 2 == 0)
        model.removeSelectedEnvelopePoint();
    model.setEnvelopeStep(round % EditorModel::numEnvelopeSteps, random.nextFloat() * 2.0f - 1.0f);
    if (round % 7 == 6)
        model.resetEnvelope();

    SequencerStep::Values step;
    step.noteoffset = random.nextInt({-12, 13});
    step.velocity = random.nextFloat();
    step.length = random.nextFloat();
    step.slide = random.nextBool();
    model.setSequencerStep(round % EditorModel::numSequencerSteps, step);

    std::array<float, EditorModel::numTuningNotes> table{};
    for (int n = 0; n < EditorModel::numTuningNotes; ++n)
        table[static_cast<size_t>(n)] = static_cast<float>(n) + 0.1f * random.nextFloat();
    model.setTuning("stretched " + juce::String(round), table);

    model.setLocked(EditorModel::Lock::effects, round % 4 == 1);
    if (round % 5 == 2)
        model.setLegacyMode(!model.legacyMode());
    if (round % 2 == 1)
        model.presetBrowser().loadPreset(presets[(round / 2) % presets.size()].getFullPathName());
}

TEST(AudioThreadUnderEdits, NeitherAllocatesNorWaitsWhileOtherThreadsEdit)
{
    presetfolders::useFolderWithoutDefaultPreset();
    QuibAudioProcessor processor;
    processor.setRateAndBufferSizeDetails(kRate, kBlockSize);
    processor.prepareToPlay(kRate, kBlockSize);
    auto& model = processor.getEditorModel();

    const auto presets = factoryPresets(8);
    ASSERT_GE(presets.size(), 4);
    // Saved states of a few sounds, taken before the race.
    std::vector<juce::MemoryBlock> states;
    for (int i = 0; i < 3; ++i)
    {
        ASSERT_TRUE(model.presetBrowser().loadPreset(presets[presets.size() - 1 - i].getFullPathName()));
        processor.getStateInformation(states.emplace_back());
    }

    // One calm pass of every edit between blocks, so that whatever the audio thread
    // prepares on first use (the first block, the first tempo) is prepared before counting.
    AudioThread audio(processor);
    for (int round = 0; round < 2; ++round)
    {
        hostEdits(processor, states, round * 3);
        editorEdits(model, presets, round);
        for (int b = 0; b < kPhraseBlocks; ++b)
            audio.renderBlock();
    }
    audio.forget();

    std::atomic<int> editorsRunning{2};
    auto editUntilEnough = [&](auto&& edit) {
        return std::thread([&, edit] {
            for (int round = 0; round < kRounds || audio.blocks() < kBlocksUnderEdits; ++round)
                edit(round);
            --editorsRunning;
        });
    };
    audio.start(editorsRunning);
    auto host = editUntilEnough([&](int round) { hostEdits(processor, states, round); });
    auto editor = editUntilEnough([&](int round) { editorEdits(model, presets, round); });
    host.join();
    editor.join();
    const auto report = audio.finish();

    EXPECT_GE(report.blocks, kBlocksUnderEdits);
    EXPECT_EQ(report.allocations, 0) << "in " << report.blocks << " blocks";
    EXPECT_EQ(report.lockWaits, 0) << "in " << report.blocks << " blocks";
    EXPECT_EQ(report.nonFinite, 0);
}

// The counter must see the locks the plug-in could take, or the test above proves nothing.
TEST(AudioThreadUnderEdits, TheWaitCounterSeesLocks)
{
    if (!ScopedLockWaitCounter::counting())
        GTEST_SKIP() << "locks are not counted in this build";
    std::mutex standard;
    juce::CriticalSection critical;
    juce::SpinLock spin;
    ScopedLockWaitCounter waits;
    {
        const std::lock_guard<std::mutex> a(standard);
    }
    {
        const juce::ScopedLock b(critical);
    }
    EXPECT_EQ(waits.count(), 2);
    {
        // An uncontended spin lock never waits; a contended one yields.
        const juce::SpinLock::ScopedLockType c(spin);
    }
    EXPECT_EQ(waits.count(), 2);
}
} // namespace
