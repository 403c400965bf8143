#include "processor/QuibAudioProcessor.h"

QuibAudioProcessor::QuibAudioProcessor()
    : juce::AudioProcessor(BusesProperties().withOutput("Output", juce::AudioChannelSet::stereo(), true))
{
    params = std::make_unique<Params>(*this);
}

QuibAudioProcessor::~QuibAudioProcessor() = default;

void QuibAudioProcessor::prepareToPlay(double, int) {}

void QuibAudioProcessor::processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages)
{
    buffer.clear();
    midiMessages.clear();
}

juce::AudioProcessorEditor* QuibAudioProcessor::createEditor()
{
    return new juce::GenericAudioProcessorEditor(*this);
}

void QuibAudioProcessor::getStateInformation(juce::MemoryBlock&) {}

void QuibAudioProcessor::setStateInformation(const void*, int) {}

bool QuibAudioProcessor::isBusesLayoutSupported(const BusesLayout& layouts) const
{
    if (layouts.outputBuses.isEmpty())
        return false;
    return layouts.getMainOutputChannelSet().size() == 2;
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new QuibAudioProcessor();
}
