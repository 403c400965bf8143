#include "gui/widgets/MidiLearnTarget.h"

#include "processor/QuibAudioProcessor.h"

void MidiLearnTarget::touch() const
{
    if (processor != nullptr)
        processor->touchedParameterId.set(parameterId);
}
