#include "gui/mainpanel/PanelServices.h"

#include "gui/widgets/DisplayReportingSlider.h"
#include "processor/QuibAudioProcessor.h"
#include "processor/QuibProperties.h"

namespace MainPanel
{
namespace
{
std::atomic<bool>& flag(QuibAudioProcessor& processor, Lock lock)
{
    switch (lock)
    {
        case Lock::effects:
            return processor.fxLock;
        case Lock::sequencer:
            return processor.arpSeqLock;
        case Lock::freeEnvelope:
            break;
    }
    return processor.freeEnvelopeLock;
}
} // namespace

juce::AudioProcessorValueTreeState& PanelServices::parameterState() const
{
    return *processor.params->parameterState;
}

float PanelServices::parameterValue(const char* parameterId) const
{
    return processor.params->getParameterValue(parameterId);
}

bool PanelServices::isLocked(Lock lock) const
{
    return flag(processor, lock).load();
}

void PanelServices::setLocked(Lock lock, bool locked) const
{
    flag(processor, lock).store(locked);
}

UserColours PanelServices::userColours() const
{
    const auto& settings = *processor.properties;
    return {settings.backgroundColour, settings.textColour, settings.borderColour, settings.sliderArcColour};
}

juce::String PanelServices::versionString()
{
    return JucePlugin_VersionString;
}

void PanelServices::makeLearnTarget(DisplayReportingSlider& control, const char* parameterId) const
{
    control.setMidiLearnTarget(&processor, parameterId);
}
} // namespace MainPanel
