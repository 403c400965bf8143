// A processor at the parameter defaults with the parameter display and the user's colour
// scheme in the look-and-feel, for tests of one page of the tab area on its own; the page
// is deleted before the display and the processor.
#pragma once

#include "EditorFixture.h"
#include "GuiProbe.h"
#include "gui/mainpanel/PanelColourScheme.h"
#include "gui/widgets/QuibDisplay.h"
#include "processor/EditorModel.h"
#include "processor/QuibProperties.h"

#include <memory>

class PageFixture : public EditorFixture
{
protected:
    PageFixture()
    {
        const auto& settings = *processor->properties;
        MainPanel::applyColourScheme(QuibLookAndFeel::getInstance(), {settings.backgroundColour, settings.textColour,
                                                                      settings.borderColour, settings.sliderArcColour});
    }

    ~PageFixture() override { page.reset(); }

    // A new page, replacing any before it.
    template <typename Page> Page& open()
    {
        page = std::make_unique<Page>(*processor, display);
        page->setVisible(true);
        return dynamic_cast<Page&>(*page);
    }

    // The page open now, or a new one.
    template <typename Page> Page& opened()
    {
        if (page == nullptr)
            return open<Page>();
        return dynamic_cast<Page&>(*page);
    }

    EditorModel& model() { return processor->getEditorModel(); }

    QuibDisplay display{*processor};
    std::unique_ptr<juce::Component> page;
};
