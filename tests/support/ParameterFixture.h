// A bare processor that owns only the 170 parameters and their state, for testing one
// engine object against real parameters without the rest of the plug-in.
#pragma once

#include "processor/Params.h"

#include <juce_audio_processors/juce_audio_processors.h>

class ParameterOnlyProcessor : public juce::AudioProcessor
{
public:
    ParameterOnlyProcessor() : params(*this) {}

    // Sets a parameter by its plain value, notifying listeners as a control would.
    void setPlain(const juce::String& id, float plainValue) { setPlain(params.getParameter(id), plainValue); }
    void setPlain(ParamId id, float plainValue) { setPlain(params.getParameter(id), plainValue); }

    juce::AudioProcessorValueTreeState& state() { return *params.parameterState; }

    const juce::String getName() const override { return "test"; }
    void prepareToPlay(double, int) override {}
    void releaseResources() override {}
    using juce::AudioProcessor::processBlock;
    void processBlock(juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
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
    void getStateInformation(juce::MemoryBlock&) override {}
    void setStateInformation(const void*, int) override {}

    Params params;

private:
    static void setPlain(juce::AudioParameterFloat* parameter, float plainValue)
    {
        jassert(parameter != nullptr);
        parameter->setValueNotifyingHost(parameter->convertTo0to1(plainValue));
    }
};
