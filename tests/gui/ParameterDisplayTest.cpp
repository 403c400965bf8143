// The parameter display and the slider attachment that reports to it: what a hovered and
// moved control shows, which changes it ignores, and texts of the caller's own.
#include "gui/widgets/QuibDisplay.h"
#include "gui/widgets/QuibKnob.h"
#include "gui/widgets/QuibSliderAttachment.h"
#include "gui/widgets/QuibSliderComponent.h"
#include "processor/ParameterIds.h"
#include "support/EditorFixture.h"
#include "support/GuiProbe.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
// Fixture for each test: one display tied to the processor and three controls, each bound to its
// parameter through an attachment that also reports to that display.
class ParameterDisplay : public EditorFixture
{
protected:
    // Sizes give each control a centre for the synthetic mouse events and the display a 208-pixel
    // width whose middle, x 104, is the pixel the painting test samples.
    ParameterDisplay()
    {
        display.setSize(208, 100);
        for (auto* control : {&volume, &pan})
            control->setSize(48, 48);
        cutoff.setSize(30, 100);
    }

    // Only the mouse entering is sent; the display changes on its next timer tick, not here.
    void hover(juce::Slider& control) { control.mouseEnter(guiprobe::mouseAtCentre(control)); }

    QuibDisplay display{*processor};
    QuibKnob volume{false, true}, pan{true, true};
    QuibSliderComponent cutoff;
    // Attachments are declared after the display and the controls, so both already exist when the
    // attachments take them and are destroyed after the attachments.
    QuibSliderAttachment volumeAttachment{state(), ParameterIds::volume, display, volume};
    QuibSliderAttachment panAttachment{state(), ParameterIds::pan, display, pan};
    QuibSliderAttachment cutoffAttachment{state(), ParameterIds::filter1Cutoff, display, cutoff};
};
} // namespace

TEST_F(ParameterDisplay, StartsWithThePresetNameAfterTheFirstTick)
{
    EXPECT_EQ(display.getPresetNameText(), "");
    display.timerCallback();
    EXPECT_EQ(display.getPresetNameText(), processor->getCurrentPresetName());
    EXPECT_EQ(display.getNameText(), "");
    EXPECT_EQ(display.getValueText(), "");

    processor->setCurrentPresetName("Glass Pad");
    display.timerCallback();
    EXPECT_EQ(display.getPresetNameText(), "Glass Pad") << "a preset change shows without any control touched";
}

// The volume control starts at 0.5, which shows as -12.04 dB; at 1.0 it shows 0.00 dB.
TEST_F(ParameterDisplay, HoveringTheVolumeKnobShowsItsNameAndValueAtTheNextTick)
{
    hover(volume);
    EXPECT_EQ(display.getNameText(), "") << "nothing before the tick";
    display.timerCallback();
    EXPECT_EQ(display.getNameText(), "Volume:");
    EXPECT_EQ(display.getValueText(), "-12.04 dB");

    volume.setValue(1.0, juce::sendNotificationSync);
    display.timerCallback();
    EXPECT_EQ(display.getValueText(), "0.00 dB");
}

TEST_F(ParameterDisplay, OnlyTheShownParameterUpdatesIt)
{
    hover(volume);
    display.timerCallback();

    // Pan and cutoff are attached to the same display, but their changes are dropped while volume
    // is shown.
    pan.setValue(0.9, juce::sendNotificationSync);
    cutoff.setValue(0.1, juce::sendNotificationSync);
    display.timerCallback();
    EXPECT_EQ(display.getNameText(), "Volume:");
    EXPECT_EQ(display.getValueText(), "-12.04 dB");

    // A change of the shown parameter from elsewhere (a preset, the host) follows.
    parameter(ParameterIds::volume).setValueNotifyingHost(1.0f);
    // A parameter change reaches the control through the message loop, so it must run before the
    // tick.
    guiprobe::runPendingMessages();
    display.timerCallback();
    EXPECT_EQ(display.getValueText(), "0.00 dB");

    hover(cutoff);
    display.timerCallback();
    EXPECT_EQ(display.getNameText(), "Cutoff 1:");
}

TEST_F(ParameterDisplay, SetTextShowsTheCallersTextsAndForgetsTheParameter)
{
    hover(volume);
    display.timerCallback();

    // The name comes back with a colon added: "Amount" shows as "Amount:".
    display.setText("Amount", "0.42");
    display.timerCallback();
    EXPECT_EQ(display.getNameText(), "Amount:");
    EXPECT_EQ(display.getValueText(), "0.42");

    volume.setValue(0.9, juce::sendNotificationSync);
    display.timerCallback();
    EXPECT_EQ(display.getValueText(), "0.42") << "the former parameter no longer updates it";

    // Hovering again rebinds the display to the knob.
    hover(volume);
    display.timerCallback();
    EXPECT_EQ(display.getNameText(), "Volume:");
}

TEST_F(ParameterDisplay, AValueSetOnAnotherThreadArrivesThroughTheMessageLoop)
{
    hover(volume);
    display.timerCallback();

    std::thread host([this] { parameter(ParameterIds::volume).setValueNotifyingHost(1.0f); });
    host.join();
    // Right after the other thread returns, the control still holds its starting 0.5.
    EXPECT_DOUBLE_EQ(volume.getValue(), 0.5) << "the control moves on the message thread only";

    guiprobe::runPendingMessages();
    EXPECT_DOUBLE_EQ(volume.getValue(), 1.0);
    display.timerCallback();
    EXPECT_EQ(display.getValueText(), "0.00 dB");
}

TEST_F(ParameterDisplay, ControlsOutlivingTheirAttachmentReportToNobody)
{
    QuibKnob knob(false, true);
    knob.setSize(48, 48);
    {
        QuibSliderAttachment attachment(state(), ParameterIds::osc1Volume, display, knob);
    }
    hover(knob);
    display.timerCallback();
    EXPECT_EQ(display.getNameText(), "");
}

TEST_F(ParameterDisplay, UnknownParameterLeavesTheControlUnbound)
{
    QuibKnob knob(false, true);
    knob.setSize(48, 48);
    // No parameter has this ID, so the value set next and the hover reach neither a parameter nor
    // the display.
    QuibSliderAttachment attachment(state(), "noSuchParameter", display, knob);
    knob.setValue(0.3, juce::sendNotificationSync);
    hover(knob);
    display.timerCallback();
    EXPECT_EQ(display.getNameText(), "") << "an ID with no parameter shows nothing";
}

TEST_F(ParameterDisplay, PaintsTheBoxTheShadeAndTheTexts)
{
    // Sets the colour on the shared look-and-feel instance, so the box colour below can be derived
    // from it.
    QuibLookAndFeel::getInstance().setColour(QuibLookAndFeel::backgroundColourId, juce::Colour(0xffafaca7));
    processor->setCurrentPresetName("A preset name far too long for the box to show whole");
    hover(volume);
    display.timerCallback();

    const auto image = guiprobe::render(display);
    // Expected box colour: the base green moved 10% toward that background, then darkened by 0.1;
    // compared within a tolerance of 3.
    const auto box = juce::Colour(0xff779966).interpolatedWith(juce::Colour(0xffafaca7), 0.1f).darker(0.1f);
    EXPECT_TRUE(guiprobe::near(image.getPixelAt(104, 40), box, 3)) << "the middle is nearly unshaded";
    EXPECT_LT(image.getPixelAt(2, 40).getBrightness(), box.getBrightness()) << "the edge is shaded";
    EXPECT_TRUE(guiprobe::contains(image, juce::Colour(0xff333231)));
    // The colour sought in the texts must be absent from the rightmost 8 pixels of the top 45
    // rows, where the overlong preset name would otherwise reach.
    EXPECT_FALSE(guiprobe::contains(image, juce::Colour(0xff333231), {200, 0, 8, 45})) << "long names are cut";
    guiprobe::writePicture(image, "display.png");
}
