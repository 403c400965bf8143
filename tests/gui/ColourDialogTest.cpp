// The colour dialog: its layout, the five ready-made schemes stored as the exact decimal
// texts of their colours and read back by a new settings object, live changes from the
// selectors, "OK", and a picture of the editor with the dialog open.
#include "gui/presets/ColourDialog.h"
#include "gui/widgets/QuibLookAndFeel.h"
#include "support/ToolbarFixture.h"

#include <gtest/gtest.h>

namespace
{
// Each test opens a fresh toolbar through the fixture. Settings writes go to the shared settings
// file, so the destructor below puts the four colours back.
class ColourDialogTest : public ToolbarFixture
{
protected:
    // The settings file outlives the test: later editors in the same process start from the
    // default colours again.
    ~ColourDialogTest() override
    {
        settings().setColour("backgroundcolour", juce::Colour(QuibProperties::defaultBackgroundColour));
        settings().setColour("textcolour", juce::Colour(QuibProperties::defaultTextColour));
        settings().setColour("bordercolour", juce::Colour(QuibProperties::defaultBorderColour));
        settings().setColour("sliderarccolour", juce::Colour(QuibProperties::defaultSliderArcColour));
    }

    ColourDialog& openDialog()
    {
        auto& toolbar = openToolbar();
        // This drives the same callback the options menu's "change colours" entry uses, without
        // showing the menu.
        toolbar.presetBar().menu().optionsMenuCallback(QuibPresetPopupMenu::changeColours);
        return toolbar.presetBar().menu().getColourDialog();
    }

    // The texts come back in the order background, text, border, slider arc. This is the order of
    // the selector indices and of each case's texts below.
    juce::StringArray storedTexts()
    {
        juce::StringArray texts;
        // "none" stands for a key that was never written, so a missing key fails the comparison
        // visibly.
        for (const auto* key : {"backgroundcolour", "textcolour", "bordercolour", "sliderarccolour"})
            texts.add(settings().getValue(key, "none"));
        return texts;
    }
};

TEST_F(ColourDialogTest, ChildrenAtTheirPlaces)
{
    auto& dialog = openDialog();
    EXPECT_EQ(dialog.getBounds(), juce::Rectangle<int>(303, 175, 530, 550));
    EXPECT_EQ(dialog.getParentComponent(), panel().getToolbar());
    EXPECT_EQ(dialog.caption().getText(), "Choose background and text colour:");
    EXPECT_EQ(dialog.caption().getBounds(), juce::Rectangle<int>(20, 15, 500, 50));
    // The four selectors, 200 by 200 each, form a two-by-two grid with the caption above it.
    const juce::Rectangle<int> selectors[] = {
        {20, 60, 200, 200}, {220, 60, 200, 200}, {20, 270, 200, 200}, {220, 270, 200, 200}};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(dialog.selector(i).getBounds(), selectors[i]) << i;
    const char* captions[] = {"Default", "Grey", "Black", "Green", "Red"};
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ(dialog.schemeButton(i).caption, captions[i]);
        // The buttons are stacked 30 pixels apart, so their y values are 70, 100, 130, 160 and
        // 190.
        EXPECT_EQ(dialog.schemeButton(i).getBounds(), juce::Rectangle<int>(440, 70 + 30 * i, 60, 20));
        EXPECT_TRUE(dialog.schemeButton(i).flashOnClick);
    }
    EXPECT_EQ(dialog.ok().caption, "OK");
    EXPECT_EQ(dialog.ok().getBounds(), juce::Rectangle<int>(225, 510, 80, 20));
    // Selector 0 holds the background colour.
    EXPECT_EQ(dialog.selector(0).getCurrentColour(), settings().backgroundColour) << "starts from the colours in force";
}

TEST_F(ColourDialogTest, SchemesAreStoredAsExactDecimalTextsAndComeBackAfterARestart)
{
    struct Case
    {
        int button;
        juce::StringArray texts; // background, text, border, slider arc
    };
    // Unsigned decimal of each 0xAARRGGBB value, worked out by hand.
    const Case cases[] = {
        {2, {"4280294428", "4288054147", "4290088550", "4288054147"}},
        {3, {"4280294428", "4288054147", "4284921218", "4288054147"}},
        {4, {"4294057999", "4278190080", "4279307790", "4278190080"}},
        {1, {"4284900966", "4280754722", "4279374354", "4280754722"}},
        {0, {"4289703079", "4279308819", "4281939763", "4279726771"}},
    };
    auto& dialog = openDialog();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.button);
        dialog.schemeButton(c.button).triggerClick();
        // Lets the queued messages run before the stored texts are read.
        guiprobe::runPendingMessages();
        EXPECT_EQ(storedTexts(), c.texts);

        // A new settings object reads the same file, as the next start would.
        QuibProperties restarted(nullptr, 0);
        const juce::Colour expected[] = {restarted.backgroundColour, restarted.textColour, restarted.borderColour,
                                         restarted.sliderArcColour};
        for (int i = 0; i < 4; ++i)
        {
            // The ARGB value is cast to 64-bit unsigned so the text is the positive decimal,
            // matching how the scheme was stored.
            EXPECT_EQ(juce::String(static_cast<juce::uint64>(expected[i].getARGB())), c.texts[i]);
            EXPECT_EQ(dialog.selector(i).getCurrentColour(), expected[i]);
        }
        EXPECT_EQ(settings().textColour, restarted.textColour) << "the cached colours follow too";
        EXPECT_EQ(QuibLookAndFeel::getInstance().findColour(QuibLookAndFeel::borderColourId), restarted.borderColour)
            << "the editor took the scheme";
    }
}

TEST_F(ColourDialogTest, ASelectorChangeAppliesAllFourColoursWithFullAlpha)
{
    auto& dialog = openDialog();
    // Selector 1 is the text colour. The colour given has alpha 0x80, but everything below expects
    // alpha 0xff.
    dialog.selector(1).setCurrentColour(juce::Colour(0x80123456));
    guiprobe::runPendingMessages(); // selectors announce changes asynchronously
    EXPECT_EQ(settings().getValue("textcolour", {}), juce::String(0xff123456u));
    EXPECT_EQ(settings().textColour, juce::Colour(0xff123456));
    // The dialog's own caption and the toolbar icons take the new text colour straight away.
    EXPECT_EQ(dialog.caption().findColour(juce::Label::textColourId), juce::Colour(0xff123456));
    EXPECT_EQ(panel().getToolbar()->saveButton().getNormalColour(), juce::Colour(0xff123456)) << "icons recoloured";
}

TEST_F(ColourDialogTest, OkHidesTheDialogAndReopeningStartsFromTheColoursInForce)
{
    auto& dialog = openDialog();
    dialog.schemeButton(4).triggerClick(); // "Red"
    guiprobe::runPendingMessages();
    dialog.ok().triggerClick();
    guiprobe::runPendingMessages();
    // "OK" detaches the dialog rather than deleting it, so the same reference is used again below.
    EXPECT_EQ(dialog.getParentComponent(), nullptr);
    EXPECT_EQ(settings().backgroundColour, juce::Colour(0xfff2200f));

    // The selector is changed without a notification, so the settings keep red. Reopening must
    // therefore reload the selector from the settings to pass.
    dialog.selector(0).setCurrentColour(juce::Colours::white, juce::dontSendNotification);
    panel().getToolbar()->presetBar().menu().optionsMenuCallback(QuibPresetPopupMenu::changeColours);
    EXPECT_EQ(dialog.selector(0).getCurrentColour(), juce::Colour(0xfff2200f));
}

TEST_F(ColourDialogTest, ClosingTheEditorWithTheDialogOpenLeavesNothingBehind)
{
    auto& dialog = openDialog();
    dialog.selector(0).setCurrentColour(juce::Colour(0xff102030)); // an announcement still pending
    // The editor is destroyed while the selector's change is still queued. After the loop runs,
    // the background is still the default, so the queued change was dropped rather than applied.
    editor.reset();
    guiprobe::runPendingMessages();
    EXPECT_EQ(settings().backgroundColour, juce::Colour(QuibProperties::defaultBackgroundColour));
}

TEST_F(ColourDialogTest, PictureOfTheEditorWithTheDialogOpen)
{
    model().presetBrowser().setCurrentPresetName("Warm Strings");
    set("mtsEnabled", 1.0f);
    auto& dialog = openDialog();
    dialog.schemeButton(2).triggerClick(); // "Black"
    guiprobe::runPendingMessages();
    auto& toolbar = *panel().getToolbar();
    // The timer callbacks are run by hand so the picture shows what the first ticks would draw.
    toolbar.timerCallback();
    toolbar.presetBar().timerCallback();
    panel().timerCallback();

    const auto image = panel().createComponentSnapshot(panel().getLocalBounds(), true, 1.0f);
    guiprobe::writePicture(image, "toolbar-colour-dialog.png");

    const auto background = juce::Colour(0xff201c1c);
    // Dialog-local (100, 490) lies below the selectors, which end at 470, and above "OK", which
    // starts at 510. Only the dialog's panel is drawn there.
    EXPECT_EQ(image.getPixelAt(303 + 100, 175 + 490), background) << "the dialog's panel in the new background";
    EXPECT_TRUE(guiprobe::near(image.getPixelAt(303 + 10, 175 + 300), juce::Colours::black, 20)) << "its black outline";
    EXPECT_TRUE(guiprobe::contains(image, juce::Colour(0xff968383), {14 + 26, 8, 280, 26})) << "the preset name";
}
} // namespace
