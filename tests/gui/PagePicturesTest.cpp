// Pictures of the three pages of the tab area as the editor shows them, in a state that
// exercises what they draw: a shaped envelope with a selected point and its handles and
// the playhead, a sequencer with edited, lit and faded steps, the effects with some
// switches on. For a person to check against the page tables.
#include "engine/modulation/FreeEnvelope.h"
#include "engine/sequencing/ArpSeqController.h"
#include "engine/sequencing/StepSequencer.h"
#include "gui/pages/EnvelopeEditorView.h"
#include "gui/pages/FreeEnvelopeComponent.h"
#include "gui/pages/QuibSequencerSteps.h"
#include "gui/pages/SequencerComponent.h"
#include "processor/ParameterIds.h"
#include "support/MainPanelFixture.h"
#include "support/ProcessorInternals.h"

#include <gtest/gtest.h>

namespace
{
constexpr int kTabArea = 177;
} // namespace

class PagePictures : public MainPanelFixture
{
protected:
    juce::TabbedComponent& tabs() { return panel().getChildAs<juce::TabbedComponent>(kTabArea); }

    void picture(int tab, const juce::String& fileName)
    {
        tabs().setCurrentTabIndex(tab);
        guiprobe::runPendingMessages();
        const auto whole = guiprobe::render(panel());
        const auto area = tabs().getBounds();
        guiprobe::writePicture(whole.getClippedImage(area), fileName);
        // Twice the size, for the details.
        const auto zoomed = whole.getClippedImage(area).rescaled(area.getWidth() * 2, area.getHeight() * 2,
                                                                 juce::Graphics::lowResamplingQuality);
        guiprobe::writePicture(zoomed, fileName.replace(".png", "-x2.png"));
    }
};

TEST_F(PagePictures, TheThreePagesInTheEditor)
{
    open();
    auto& model = processor->getEditorModel();

    // Envelope: three inner points, the middle one selected with its handles; two voices play.
    model.editEnvelopePoints([](std::vector<SplinePoint>& points) {
        const float shape[][2] = {{0.2f, 0.9f}, {0.45f, 0.2f}, {0.7f, 0.6f}};
        for (const auto& xy : shape)
        {
            SplinePoint p;
            p.centerPointX = xy[0];
            p.centerPointY = xy[1];
            p.controlPointLeftX = xy[0] - 0.08f;
            p.controlPointLeftY = xy[1] + 0.1f;
            p.controlPointRightX = xy[0] + 0.08f;
            p.controlPointRightY = xy[1] - 0.1f;
            p.selected = xy[0] == 0.45f;
            points.push_back(p);
        }
        return true;
    });
    auto& envelope = *engineOf(*processor).freeEnvelope;
    envelope.voicePhases[0] = 0.4f;
    envelope.voicePhases[1] = 0.75f;
    auto& envelopePage = dynamic_cast<FreeEnvelopeComponent&>(*tabs().getTabContentComponent(0));
    envelopePage.getEditorView().timerCallback();
    picture(0, "page-mod-env.png");

    // Step mode shows bars, and hides UNIPOLAR.
    for (int i = 0; i < 16; ++i)
        model.setEnvelopeStep(i, std::sin(static_cast<float>(i) * 0.7f));
    processor->params->getParameter(ParameterIds::freeEnvelopeStepMode)->setValueNotifyingHost(1.0f);
    envelopePage.timerCallback();
    picture(0, "page-mod-env-steps.png");

    // Sequencer: 12 active steps, some edited, step 6 just played.
    processor->params->getParameter(ParameterIds::seqSteps)->setValueNotifyingHost(11.0f / 15.0f);
    for (int i = 0; i < 16; i += 3)
    {
        SequencerStep::Values v;
        v.noteoffset = i * 3 - 12;
        v.velocity = static_cast<float>(i) / 16.0f;
        v.slide = i % 2 == 0;
        v.pause = i == 9;
        model.setSequencerStep(i, v);
    }
    engineOf(*processor).arpSeqController->stepSequencer->playIndex = 6;
    auto& sequencerPage = dynamic_cast<SequencerComponent&>(*tabs().getTabContentComponent(1));
    sequencerPage.getStepRow().timerCallback();
    picture(1, "page-sequencer.png");

    for (const char* id : {ParameterIds::eqOn, ParameterIds::delayOn, ParameterIds::chorusOne})
        processor->params->getParameter(id)->setValueNotifyingHost(1.0f);
    picture(2, "page-fx.png");
}
