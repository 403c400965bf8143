// An editor opened on a processor at the parameter defaults, with access to its main panel
// and to the rows the panel was built from.
#pragma once

#include "EditorFixture.h"
#include "GuiProbe.h"
#include "gui/mainpanel/PanelChildBuilder.h"
#include "gui/mainpanel/SubComponent.h"
#include "gui/widgets/QuibAudioProcessorEditor.h"
#include "gui/widgets/QuibComboBox.h"
#include "gui/widgets/QuibDisplay.h"
#include "gui/widgets/QuibKnob.h"
#include "gui/widgets/QuibLockButton.h"
#include "gui/widgets/QuibSliderComponent.h"
#include "gui/widgets/QuibTextButton.h"

class MainPanelFixture : public EditorFixture
{
protected:
    SubComponent& open()
    {
        editor = std::make_unique<QuibAudioProcessorEditor>(*processor);
        return panel();
    }

    SubComponent& panel() { return dynamic_cast<SubComponent&>(editor->getMainPanel()); }

    static const MainPanel::ChildRow& row(int index) { return *MainPanel::allRows()[static_cast<size_t>(index)]; }

    juce::Component& child(int index) { return *panel().getChild(index); }

    std::unique_ptr<QuibAudioProcessorEditor> editor;
};
