// What the audio thread and the host see while a preset file or a host state is applied:
// every parameter goes from its old value straight to its new one, so a block rendered at
// any moment of the load sounds like the old or the new preset and never like the defaults,
// and the host hears of each changed parameter once.
#include "support/Measure.h"
#include "support/PresetTestProcessor.h"

#include <map>
#include <optional>

namespace
{
// Two sounds that share a loud master volume (the default is 12 dB quieter) and differ in
// their filter: the defaults would show as a drop in level.
const char* const kOldSound = "<Quib-One version=\"6\" presetName=\"Old\" volume=\"0.9\" filter1Cutoff=\"0.7\" "
                              "osc1Waveform=\"0.4\"/>";
const char* const kNewSound = "<Quib-One version=\"6\" presetName=\"New\" volume=\"0.9\" filter1Cutoff=\"0.8\" "
                              "osc1Waveform=\"0.6\"/>";

// Long enough to hold a few periods of middle C, so a block's level does not depend on
// where in the waveform it starts.
constexpr int kBlock = 1024;

enum class Route
{
    presetFile,
    hostState
};

class PresetLoadTransition : public PresetTest, public juce::AudioProcessorValueTreeState::Listener
{
protected:
    PresetLoadTransition()
    {
        processor->setRateAndBufferSizeDetails(44100.0, kBlock);
        processor->prepareToPlay(44100.0, kBlock);
    }

    // Renders a block, optionally starting with a MIDI event.
    double renderBlock(std::optional<juce::MidiMessage> event = std::nullopt)
    {
        juce::AudioBuffer<float> buffer(2, kBlock);
        juce::MidiBuffer midi;
        if (event)
            midi.addEvent(*event, 0);
        processor->processBlock(buffer, midi);
        measure::Signal left(buffer.getReadPointer(0), buffer.getReadPointer(0) + kBlock);
        return measure::rms(left);
    }

    // The level of middle C played afresh and held for half a second, once the smoothers
    // have settled.
    double settledLevel()
    {
        renderBlock(juce::MidiMessage::noteOff(1, 60));
        renderBlock();
        renderBlock(juce::MidiMessage::noteOn(1, 60, 0.8f));
        for (int i = 0; i < 44100 / 2 / kBlock; ++i)
            renderBlock();
        return renderBlock();
    }

    void apply(Route route, const char* document)
    {
        if (route == Route::presetFile)
        {
            const auto file = temporaryFolder().getChildFile("sound.brenor");
            file.replaceWithText(document);
            ASSERT_TRUE(processor->loadPresetFile(file.getFullPathName()));
        }
        else
        {
            juce::MemoryBlock block;
            juce::AudioProcessor::copyXmlToBinary(*juce::parseXML(document), block);
            processor->setStateInformation(block.getData(), static_cast<int>(block.getSize()));
        }
    }

    // Every parameter change during a load renders a block, as the audio thread could at
    // that moment.
    void parameterChanged(const juce::String&, float) override
    {
        if (renderDuringLoad)
            levelsDuringLoad.push_back(renderBlock());
    }

    bool renderDuringLoad = false;
    std::vector<double> levelsDuringLoad;
};

TEST_F(PresetLoadTransition, BlocksRenderedDuringALoadNeverSoundLikeTheDefaults)
{
    const double defaultLevel = settledLevel();
    apply(Route::hostState, kNewSound);
    const double newLevel = settledLevel();
    apply(Route::hostState, kOldSound);
    const double oldLevel = settledLevel();
    // 1.5 dB around the two sounds; the defaults lie well outside.
    const double lowest = std::min(oldLevel, newLevel) * 0.84, highest = std::max(oldLevel, newLevel) * 1.19;
    ASSERT_LT(defaultLevel, 0.5 * lowest);

    for (const auto& id : ids())
        processor->params->parameterState->addParameterListener(id, this);
    for (const auto route : {Route::presetFile, Route::hostState})
    {
        SCOPED_TRACE(route == Route::presetFile ? "preset file" : "host state");
        apply(route, kOldSound);
        settledLevel();

        levelsDuringLoad.clear();
        renderDuringLoad = true;
        apply(route, kNewSound);
        renderDuringLoad = false;

        ASSERT_FALSE(levelsDuringLoad.empty());
        for (size_t i = 0; i < levelsDuringLoad.size(); ++i)
        {
            EXPECT_GT(levelsDuringLoad[i], lowest) << "block " << i;
            EXPECT_LT(levelsDuringLoad[i], highest) << "block " << i;
        }
    }
    for (const auto& id : ids())
        processor->params->parameterState->removeParameterListener(id, this);
}

// Counts the host's parameter notifications per parameter index.
struct HostNotifications : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged(juce::AudioProcessor*, int index, float) override { ++counts[index]; }
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails&) override {}
    std::map<int, int> counts;
};

TEST_F(PresetLoadTransition, TheHostHearsOfEachChangedParameterOnce)
{
    HostNotifications host;
    processor->addListener(&host);
    for (const auto route : {Route::presetFile, Route::hostState})
    {
        SCOPED_TRACE(route == Route::presetFile ? "preset file" : "host state");
        apply(route, kOldSound);

        host.counts.clear();
        apply(route, kNewSound);
        // volume stays at 0.9; the cutoff and the waveform change.
        EXPECT_EQ(host.counts.size(), 2u);
        for (const auto& [index, count] : host.counts)
            EXPECT_EQ(count, 1) << processor->getParameters()[index]->getName(64);

        host.counts.clear();
        apply(route, kNewSound);
        EXPECT_TRUE(host.counts.empty()) << "the same sound again changes nothing";
    }
    processor->removeListener(&host);
}
} // namespace
