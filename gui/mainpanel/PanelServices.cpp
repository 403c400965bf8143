/*
 * A thin forwarding layer. Every call except versionString goes to the processor's editor model,
 * so the panel reaches parameters, locks and settings only through it. versionString returns a
 * compile-time string and needs no instance.
 */
#include "gui/mainpanel/PanelServices.h"

#include "gui/widgets/DisplayReportingSlider.h"
#include "processor/QuibAudioProcessor.h"
#include "processor/QuibProperties.h"

namespace MainPanel
{
juce::AudioProcessorValueTreeState& PanelServices::parameterState() const
{
    return processor.getEditorModel().parameterState();
}

float PanelServices::parameterValue(ParamId id) const
{
    return processor.getEditorModel().parameterValue(id);
}

bool PanelServices::isLocked(Lock lock) const
{
    return processor.getEditorModel().isLocked(lock);
}

void PanelServices::setLocked(Lock lock, bool locked) const
{
    processor.getEditorModel().setLocked(lock, locked);
}

UserColours PanelServices::userColours() const
{
    const auto& settings = processor.getEditorModel().settings();
    // The order follows UserColours: background, text, border, slider arc.
    return {settings.backgroundColour, settings.textColour, settings.borderColour, settings.sliderArcColour};
}

juce::String PanelServices::versionString()
{
    return BRENOR_VERSION_STRING;
}

void PanelServices::makeLearnTarget(DisplayReportingSlider& control, const char* parameterId) const
{
    // The processor itself becomes the target, and the parameter id is passed through unchanged.
    control.setMidiLearnTarget(&processor, parameterId);
}
} // namespace MainPanel
