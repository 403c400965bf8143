#include "gui/pages/FxComponent.h"

FxComponent::FxComponent(QuibAudioProcessor& processorToUse, QuibDisplay& displayToUse)
    : processor(processorToUse), display(displayToUse)
{
    setInterceptsMouseClicks(false, true);
    setSize(1136, 150);
}
