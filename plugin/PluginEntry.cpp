// The plug-in's entry point: every format wrapper asks it for the processor, which opens
// the editor through the factory given here.
#include "gui/widgets/QuibAudioProcessorEditor.h"
#include "processor/QuibAudioProcessor.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new QuibAudioProcessor([](QuibAudioProcessor& processor) -> juce::AudioProcessorEditor* {
        return new QuibAudioProcessorEditor(processor);
    });
}
