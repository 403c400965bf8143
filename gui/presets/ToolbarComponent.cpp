#include "gui/presets/ToolbarComponent.h"

ToolbarComponent::ToolbarComponent(QuibAudioProcessor& processorToUse, QuibAudioProcessorEditor* editorToUse,
                                   QuibColourComponent* colourComponentToUse)
    : processor(processorToUse), editor(editorToUse), colourComponent(colourComponentToUse)
{
    setInterceptsMouseClicks(false, true);
}

void ToolbarComponent::colourChanged() {}
