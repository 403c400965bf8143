// The plug-in's entry point: every format wrapper asks it for the processor. The processor
// made here opens the editor, and offers the CLAP wrapper what that format adds.
#include "gui/widgets/QuibAudioProcessorEditor.h"
#include "plugin/clap/ClapCapabilities.h"
#include "processor/QuibAudioProcessor.h"

namespace
{
class PluginProcessor final : public QuibAudioProcessor, public ClapCapabilities
{
public:
    PluginProcessor()
        : QuibAudioProcessor([](QuibAudioProcessor& processor) -> juce::AudioProcessorEditor* {
              return new QuibAudioProcessorEditor(processor);
          })
    {}

    // The host's note expressions (tuning, brightness, pressure) reach the MPE processor at
    // the sample the wrapper delivers them; every other event stays with the wrapper.
    bool supportsDirectEvent(uint16_t spaceId, uint16_t type) override
    {
        return spaceId == clap::kCoreEventSpace && type == clap::kEventNoteExpression;
    }

    void handleDirectEvent(const clap::EventHeader* event, int) override
    {
        if (event == nullptr || !supportsDirectEvent(event->spaceId, event->type) ||
            event->size < sizeof(clap::NoteExpressionEvent))
            return;
        const auto& expression = *reinterpret_cast<const clap::NoteExpressionEvent*>(event);
        applyNoteExpression(expression.expressionId, expression.key, expression.value);
    }

    bool isKeySounding(int key) const override { return QuibAudioProcessor::isKeySounding(key); }
};
} // namespace

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new PluginProcessor();
}
