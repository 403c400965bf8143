#include "gui/pages/FreeEnvelopeComponent.h"

FreeEnvelopeComponent::FreeEnvelopeComponent(QuibAudioProcessor& processorToUse, QuibDisplay& displayToUse)
    : processor(processorToUse), display(displayToUse)
{
    setInterceptsMouseClicks(false, true);
    setSize(1136, 150);
}
