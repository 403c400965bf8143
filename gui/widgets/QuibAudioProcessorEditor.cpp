#include "gui/widgets/QuibAudioProcessorEditor.h"

#include "processor/QuibAudioProcessor.h"

QuibAudioProcessorEditor::QuibAudioProcessorEditor(QuibAudioProcessor& processor)
    : juce::AudioProcessorEditor(processor)
{
    setSize(852, 675); // the 1136 x 900 design at the default scale of 0.75
}

void QuibAudioProcessorEditor::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(0xffafaca7));
    g.setColour(juce::Colour(0xff111213));
    g.drawText("Brenor", getLocalBounds(), juce::Justification::centred);
}
