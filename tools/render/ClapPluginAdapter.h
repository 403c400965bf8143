// A hosted CLAP plug-in as a juce::AudioPluginInstance, so the render host plays it like its
// VST3 and VST2 plug-ins: parameters, blocks with MIDI, the transport, host state. Beyond what
// JUCE's formats offer, it places parameter changes and note expressions at exact samples.
#pragma once

#include "ClapHostedPlugin.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <string>

namespace render
{

class ClapPluginAdapter : public juce::AudioPluginInstance
{
public:
    // Null with a message when the file is no usable CLAP plug-in.
    static std::unique_ptr<ClapPluginAdapter> load(const juce::File& file, std::string& error);
    ~ClapPluginAdapter() override;

    // Events at absolute sample positions from the start of rendering.
    void scheduleParameter(juce::int64 sample, clap::Id id, double plainValue);
    void scheduleExpression(juce::int64 sample, int key, int32_t expressionId, double value);

    clapHost::HostedPlugin& hosted() { return *plugin; }

    void fillInPluginDescription(juce::PluginDescription& description) const override;
    const juce::String getName() const override { return name; }
    void prepareToPlay(double sampleRate, int maximumBlockSize) override;
    void releaseResources() override;
    void processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioPluginInstance::processBlock;
    void setNonRealtime(bool isNonRealtime) noexcept override;

    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram(int) override {}
    const juce::String getProgramName(int) override { return {}; }
    void changeProgramName(int, const juce::String&) override {}
    void getStateInformation(juce::MemoryBlock& destination) override;
    void setStateInformation(const void* data, int size) override;

private:
    ClapPluginAdapter(std::unique_ptr<clapHost::Library> library, std::unique_ptr<clapHost::HostedPlugin> plugin);
    class Parameter;

    std::unique_ptr<clapHost::Library> library;
    std::unique_ptr<clapHost::HostedPlugin> plugin;
    juce::String name;
    clapHost::Timeline timeline;
    clapHost::EventList in, out;
    juce::int64 position = 0;
};

} // namespace render
