#include "gui/pages/SequencerComponent.h"

SequencerComponent::SequencerComponent(QuibAudioProcessor& processorToUse, QuibDisplay& displayToUse)
    : processor(processorToUse), display(displayToUse)
{
    setInterceptsMouseClicks(false, true);
    setSize(1136, 150);
}
