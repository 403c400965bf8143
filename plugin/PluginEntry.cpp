// The plug-in's entry point: every format wrapper asks it for the processor. The processor
// made here opens the editor, and offers the CLAP wrapper what that format adds.
#include "gui/widgets/QuibAudioProcessorEditor.h"
#include "plugin/clap/ClapCapabilities.h"
#include "processor/QuibAudioProcessor.h"

#include <algorithm>
#include <iterator>

namespace
{
// The switches whose value changes how another parameter's value reads: the LFO rates and
// the delay time show note values while synced, the arpeggiator's tempo likewise.
constexpr ParamId kValueTextSwitches[] = {ParamId::lfo1Sync, ParamId::lfo2Sync, ParamId::delaySync,
                                          ParamId::arpSeqTempoSync};

class PluginProcessor final : public QuibAudioProcessor, public ClapCapabilities
{
public:
    PluginProcessor()
        : QuibAudioProcessor([](QuibAudioProcessor& processor) -> juce::AudioProcessorEditor* {
              return new QuibAudioProcessorEditor(processor);
          })
    {
        for (const ParamId id : kValueTextSwitches)
            if (auto* parameter = params->getParameter(id))
                textSwitchIndices[textSwitchCount++] = parameter->getParameterIndex();
    }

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

    bool chokeKey(int key) override
    {
        chokeNote(key);
        return true;
    }

    bool setParameterOnAudioThread(int parameterIndex, float normalisedValue) override
    {
        applyParameterOnAudioThread(parameterIndex, normalisedValue);
        return true;
    }

    StateLoad loadState(const void* data, int sizeInBytes) override
    {
        return applyHostState(data, sizeInBytes) ? StateLoad::applied : StateLoad::refused;
    }

    bool switchesValueTexts(int parameterIndex) const override
    {
        const auto* end = textSwitchIndices + textSwitchCount;
        return std::find(textSwitchIndices, end, parameterIndex) != end;
    }

    // The cutoffs read differently in legacy mode.
    uint32_t valueTextContext() const override { return params->legacyMode.load() ? 1u : 0u; }

private:
    int textSwitchIndices[std::size(kValueTextSwitches)] = {};
    int textSwitchCount = 0;
};
} // namespace

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new PluginProcessor();
}
