// A host's value taken on the audio thread without a lock (the CLAP wrapper's path) reaches
// every engine object that listens to the parameter, as the same value set through the
// parameter state does: two processors, each given every parameter one way, play a phrase
// to the same samples, and their parameters and parameter states read the same.
#include "processor/QuibAudioProcessor.h"
#include "support/AllocationCounter.h"
#include "support/LockWaitCounter.h"
#include "support/MidiPhrases.h"
#include "support/PresetFolders.h"

#include <gtest/gtest.h>

namespace
{
constexpr double kRate = 48000.0;
constexpr int kBlockSize = 128;

std::vector<float> playPhrase(QuibAudioProcessor& processor, int blocks)
{
    std::vector<float> rendered;
    juce::AudioBuffer<float> buffer(2, kBlockSize);
    for (int b = 0; b < blocks; ++b)
    {
        juce::MidiBuffer midi;
        midiphrases::addPhrase(midi, b, kBlockSize);
        processor.processBlock(buffer, midi);
        for (int channel = 0; channel < 2; ++channel)
            rendered.insert(rendered.end(), buffer.getReadPointer(channel),
                            buffer.getReadPointer(channel) + kBlockSize);
    }
    return rendered;
}

TEST(ParameterOnAudioThread, ReachesTheEngineAsTheParameterStateDoes)
{
    presetfolders::useFolderWithoutDefaultPreset();
    QuibAudioProcessor viaState, viaAudioThread;
    for (auto* processor : {&viaState, &viaAudioThread})
    {
        processor->setRateAndBufferSizeDetails(kRate, kBlockSize);
        processor->prepareToPlay(kRate, kBlockSize);
    }
    playPhrase(viaState, 4);
    playPhrase(viaAudioThread, 4);

    // Every parameter a new value, in host order, each way.
    juce::Random random(170);
    const auto& parameters = viaState.getParameters();
    const auto& others = viaAudioThread.getParameters();
    ASSERT_EQ(parameters.size(), others.size());
    int allocations = 0, lockWaits = 0;
    for (int i = 0; i < parameters.size(); ++i)
    {
        const float value = random.nextFloat();
        parameters[i]->setValueNotifyingHost(value);
        const ScopedAllocationCounter allocationCounter;
        const ScopedLockWaitCounter lockCounter;
        viaAudioThread.applyParameterOnAudioThread(i, value);
        allocations += allocationCounter.count();
        lockWaits += lockCounter.count();
    }
    EXPECT_EQ(allocations, 0);
    if (ScopedLockWaitCounter::counting())
    {
        EXPECT_EQ(lockWaits, 0);
    }

    for (int i = 0; i < parameters.size(); ++i)
    {
        const auto* parameter = dynamic_cast<juce::RangedAudioParameter*>(parameters[i]);
        ASSERT_NE(parameter, nullptr);
        SCOPED_TRACE(parameter->paramID);
        EXPECT_EQ(others[i]->getValue(), parameters[i]->getValue());
        EXPECT_EQ(viaAudioThread.params->parameterState->getRawParameterValue(parameter->paramID)->load(),
                  viaState.params->parameterState->getRawParameterValue(parameter->paramID)->load());
    }

    const auto expected = playPhrase(viaState, 48);
    const auto played = playPhrase(viaAudioThread, 48);
    ASSERT_EQ(played.size(), expected.size());
    size_t firstDifference = 0;
    while (firstDifference < played.size() && played[firstDifference] == expected[firstDifference])
        ++firstDifference;
    EXPECT_EQ(firstDifference, played.size());
    float loudest = 0.0f;
    for (float x : played)
        loudest = std::max(loudest, std::abs(x));
    EXPECT_GT(loudest, 0.001f) << "the phrase is heard";
}
} // namespace
