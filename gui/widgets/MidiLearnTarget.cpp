#include "gui/widgets/MidiLearnTarget.h"

#include "processor/ParameterIds.h"
#include "processor/QuibAudioProcessor.h"

void MidiLearnTarget::touch() const
{
    if (processor == nullptr)
        return;
    auto& model = processor->getEditorModel();
    // An ID that names no parameter leaves nothing for MIDI learn to bind.
    if (const auto id = ParameterIds::find(parameterId))
        model.setTouchedParameter(*id);
    else
        model.clearTouchedParameter();
}
