// The buttons: the shared flash rule, the icon button's images, colours and momentary
// presses, and the drawing of the text, arrow, browser and lock buttons.
#include "gui/widgets/ControlGeometry.h"
#include "gui/widgets/QuibArrowButtonComponent.h"
#include "gui/widgets/QuibFileBrowserTextButtonComponent.h"
#include "gui/widgets/QuibIconButtonComponent.h"
#include "gui/widgets/QuibLockButton.h"
#include "gui/widgets/QuibLookAndFeel.h"
#include "gui/widgets/QuibTextButton.h"
#include "support/EmbeddedIcons.h"
#include "support/GuiProbe.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Two distinct colours, so renders can tell text from background pixels.
const juce::Colour kText(0xff111213), kBackground(0xffafaca7);

// Tests that compare pixels with kText or kBackground call this first, so the shared look-and-feel
// draws with those colours.
void colourKit()
{
    QuibLookAndFeel::installAsDefault();
    auto& lookAndFeel = QuibLookAndFeel::getInstance();
    lookAndFeel.setColour(QuibLookAndFeel::textColourId, kText);
    lookAndFeel.setColour(QuibLookAndFeel::backgroundColourId, kBackground);
}

juce::String saveIcon()
{
    return juce::String::fromUTF8(BinaryData::save24px_svg, BinaryData::save24px_svgSize);
}

// Which of the icon button's images (children: normal, on, hover) are visible.
std::vector<bool> visibleImages(QuibIconButtonComponent& button)
{
    std::vector<bool> visible;
    for (auto* child : button.getChildren())
        visible.push_back(child->isVisible());
    return visible;
}

// Records the toggle state at each click notification, so a momentary press is logged as on, then
// off.
struct ClickLog : juce::Button::Listener
{
    void buttonClicked(juce::Button* button) override { states.push_back(button->getToggleState()); }
    std::vector<bool> states;
};

template <typename ButtonType> class FlashRule : public testing::Test
{};

using FlashingTypes = testing::Types<QuibTextButton, QuibArrowButtonComponent, QuibFileBrowserTextButtonComponent>;
// Each FlashRule test runs once for each of the three button types.
TYPED_TEST_SUITE(FlashRule, FlashingTypes);

// Only the text button is built with a caption; the other types are default-constructed.
template <typename ButtonType> std::unique_ptr<ButtonType> makeButton()
{
    if constexpr (std::is_same_v<ButtonType, QuibTextButton>)
        return std::make_unique<QuibTextButton>("SAVE");
    else
        return std::make_unique<ButtonType>();
}

void click(juce::Button& button)
{
    // triggerClick posts its click as a message, so the pending messages must run before the state
    // is checked.
    button.triggerClick();
    guiprobe::runPendingMessages();
}
} // namespace

TYPED_TEST(FlashRule, AClickLightsTheButtonFor200MsAndASecondClickRestartsIt)
{
    auto button = makeButton<TypeParam>();
    button->flashOnClick = true;

    click(*button);
    EXPECT_TRUE(button->getToggleState());
    EXPECT_TRUE(button->isTimerRunning());
    EXPECT_EQ(button->getTimerInterval(), 200);

    click(*button);
    EXPECT_TRUE(button->getToggleState()) << "still on after a second click";
    EXPECT_TRUE(button->isTimerRunning());

    // Calling the callback directly stands in for the 200 ms expiring, with no waiting.
    button->timerCallback();
    EXPECT_FALSE(button->getToggleState());
    EXPECT_FALSE(button->isTimerRunning());
}

TYPED_TEST(FlashRule, WithoutFlashOnClickTheFrameworkBehaviourStays)
{
    auto button = makeButton<TypeParam>();
    click(*button);
    EXPECT_FALSE(button->isTimerRunning());
    // Only the text button toggles on a click.
    EXPECT_EQ(button->getToggleState(), (std::is_same_v<TypeParam, QuibTextButton>));
    // None of the three types takes keyboard focus.
    EXPECT_FALSE(button->getWantsKeyboardFocus());
}

TEST(IconButton, EveryEmbeddedIconParsesAndTextThatIsNotSvgDrawsNothing)
{
    for (const auto& icon : kEmbeddedIcons)
    {
        SCOPED_TRACE(icon.name);
        QuibIconButtonComponent button(icon.text(), juce::Colour(0xff797979), juce::Colour(0xffaaaaaa), true);
        // Every embedded icon must build all three images.
        EXPECT_TRUE(button.hasIcon());
        EXPECT_EQ(button.getNumChildComponents(), 3);
    }

    struct Broken
    {
        const char* text;
        bool parses; // the XML reader accepts an unclosed root; its drawing is empty
    };
    // Only the unclosed svg element parses, and it still draws nothing.
    for (const auto& broken : {Broken{"", false}, Broken{"not svg at all", false}, Broken{"<<>>", false},
                               Broken{"<html><body/></html>", false}, Broken{"<svg width=\"24\"", true}})
    {
        SCOPED_TRACE(broken.text);
        QuibIconButtonComponent button(broken.text, juce::Colour(0xff797979), juce::Colour(0xffaaaaaa), false);
        EXPECT_EQ(button.hasIcon(), broken.parses);
        button.setSize(24, 24);
        button.setIconColour(juce::Colour(0xff123456));
        // Hovering and recolouring make sure no image state paints the icon colour; the centre
        // pixel must keep the green drawn behind the button.
        button.mouseEnter(guiprobe::mouseAtCentre(button));
        const auto image = guiprobe::render(button, juce::Colour(0xff00ff00));
        EXPECT_FALSE(guiprobe::contains(image, juce::Colour(0xff123456)));
        EXPECT_EQ(image.getPixelAt(12, 12), juce::Colour(0xff00ff00));
    }
}

TEST(IconButton, RecolouringFollowsTheFiveSeventhsRule)
{
    // The on colour is passed first and the normal colour second, as the following checks show.
    QuibIconButtonComponent button(saveIcon(), juce::Colour(0xff797979), juce::Colour(0xffaaaaaa), true);
    EXPECT_EQ(button.getNormalColour(), juce::Colour(0xffaaaaaa));
    EXPECT_EQ(button.getOnColour(), juce::Colour(0xff797979));
    EXPECT_EQ(button.getHoverColour(), QuibIconButtonComponent::lightened(juce::Colour(0xff797979)));

    button.setIconColour(juce::Colour(0xff111213));
    EXPECT_EQ(button.getNormalColour(), juce::Colour(0xff111213));
    // The expected values match darkening each channel to 5/7 and lightening it by 2/7 of its
    // distance to 255, truncated: 0x11 gives 0x0c and 0x55, 0x13 gives 0x0d and 0x56.
    EXPECT_EQ(button.getOnColour(), juce::Colour(0xff0c0c0d));
    EXPECT_EQ(button.getHoverColour(), juce::Colour(0xff555556));

    // The on image is drawn in the darkened colour.
    button.setSize(48, 48);
    button.setToggleState(true, juce::dontSendNotification);
    // The button needs a size and the on state before its darkened image shows up in a render.
    EXPECT_TRUE(guiprobe::contains(guiprobe::render(button), juce::Colour(0xff0c0c0d)));

    // The current normal colour changes nothing, even with other on and hover colours.
    QuibIconButtonComponent favourite(saveIcon(), juce::Colour(0xff0ba9e3), juce::Colour(0xff3d3d3d), false);
    // Setting the colour the button already has as normal leaves the on and hover colours from the
    // constructor.
    favourite.setIconColour(juce::Colour(0xff3d3d3d));
    EXPECT_EQ(favourite.getOnColour(), juce::Colour(0xff0ba9e3));
    EXPECT_EQ(favourite.getHoverColour(), QuibIconButtonComponent::lightened(juce::Colour(0xff0ba9e3)));
}

TEST(IconButton, MomentaryPressNotifiesOnThenOffAndHidesTheHoverImage)
{
    QuibIconButtonComponent button(saveIcon(), juce::Colour(0xff797979), juce::Colour(0xffaaaaaa), true);
    button.setSize(24, 24);
    ClickLog log;
    button.addListener(&log);

    button.mouseEnter(guiprobe::mouseAtCentre(button));
    // While hovered, the normal and hover images both show.
    EXPECT_EQ(visibleImages(button), (std::vector<bool>{true, false, true}));

    // Pressed, only the on image shows.
    button.mouseDown(guiprobe::mouseAtCentre(button));
    EXPECT_EQ(visibleImages(button), (std::vector<bool>{false, true, false}));
    // Released after a drag out of the button: still ends off.
    button.mouseUp(guiprobe::mouseAt(button, {60.0f, 60.0f}, {12.0f, 12.0f}, true));
    EXPECT_EQ(log.states, (std::vector<bool>{true, false}));
    EXPECT_FALSE(button.getToggleState());
    EXPECT_EQ(visibleImages(button), (std::vector<bool>{true, false, false})) << "no hover until re-entered";

    button.mouseExit(guiprobe::mouseAtCentre(button));
    button.mouseEnter(guiprobe::mouseAtCentre(button));
    EXPECT_EQ(visibleImages(button), (std::vector<bool>{true, false, true}));
    // The log is declared after the button and so destroyed first; it is removed here so the
    // button keeps no pointer to it.
    button.removeListener(&log);
}

TEST(IconButton, ToggleStaysOnAfterRelease)
{
    // The last constructor argument is false here, while the momentary test passes true.
    QuibIconButtonComponent button(saveIcon(), juce::Colour(0xff0ba9e3), juce::Colour(0xff3d3d3d), false);
    button.setSize(24, 24);
    button.setToggleState(true, juce::sendNotification);
    EXPECT_EQ(visibleImages(button), (std::vector<bool>{false, true, false}));
}

TEST(TextButton, FillAndCaptionSwapWithTheState)
{
    colourKit();
    QuibTextButton button("ARP");
    button.setSize(60, 28);
    // The caption is fixed at construction; setButtonText leaves it unchanged.
    button.setButtonText("changed later");
    EXPECT_EQ(button.caption, "ARP");

    const juce::Colour behind(0xffff00ff);
    const auto off = guiprobe::render(button, behind);
    // Off, the fill is the text colour mixed 0.8 of the way toward the background, and the caption
    // is drawn in the text colour.
    EXPECT_EQ(off.getPixelAt(4, 4), kText.interpolatedWith(kBackground, 0.8f));
    EXPECT_TRUE(guiprobe::contains(off, kText));
    EXPECT_FALSE(guiprobe::contains(off, kBackground));

    button.setToggleState(true, juce::dontSendNotification);
    const auto on = guiprobe::render(button, behind);
    EXPECT_EQ(on.getPixelAt(4, 4), kText.interpolatedWith(kBackground, 0.2f));
    // On, the fill leans toward the text colour and the caption inside the inset rectangle is
    // drawn in the background colour.
    EXPECT_TRUE(guiprobe::contains(on, kBackground, {4, 4, 52, 20}));
}

TEST(ArrowButton, BoxRoundedOnlyOutsideAndTriangleContrastingWhenOn)
{
    colourKit();
    const auto box = kText.interpolatedWith(kBackground, 0.8f);
    for (bool left : {true, false})
    {
        SCOPED_TRACE(left ? "left" : "right");
        QuibArrowButtonComponent arrow;
        arrow.pointsLeft = left;
        arrow.setSize(24, 30);
        const auto off = guiprobe::render(arrow, juce::Colour(0xffff00ff));
        // The inner corners are square, the outer ones round.
        const int inner = left ? 23 : 0, outer = left ? 0 : 23;
        EXPECT_TRUE(guiprobe::near(off.getPixelAt(inner, 0), box, 3));
        EXPECT_EQ(off.getPixelAt(outer, 0), juce::Colour(0xffff00ff));
        // Row 15 is the middle of the 30 pixel height; the tip sits 7 pixels in from the side it
        // points to.
        const int tipX = left ? 7 : 16;
        EXPECT_EQ(off.getPixelAt(tipX, 15), kText);

        arrow.setToggleState(true, juce::dontSendNotification);
        const auto on = guiprobe::render(arrow);
        EXPECT_EQ(on.getPixelAt(tipX, 15), kText.contrasting(0.3f));
    }
}

TEST(FileBrowserButton, GreysAndTheDisabledCaption)
{
    QuibFileBrowserTextButtonComponent button;
    button.caption = "LOAD";
    button.fontScale = 0.8f;
    button.setSize(100, 30);
    const auto normal = guiprobe::render(button);
    // The fill at (3, 3) is the light grey mixed 0.8 of the way toward the near-black.
    EXPECT_EQ(normal.getPixelAt(3, 3), juce::Colour(0xffaaaaaa).interpolatedWith(juce::Colour(0xff121212), 0.8f));
    EXPECT_TRUE(guiprobe::contains(normal, juce::Colour(0xffaaaaaa)));

    juce::Component parent;
    parent.addAndMakeVisible(button);
    // Disabling the parent disables the button too, since a component is enabled only while its
    // parents are.
    parent.setEnabled(false);
    const auto disabled = guiprobe::render(button);
    EXPECT_TRUE(guiprobe::contains(disabled, juce::Colour(0xff777777)));
    EXPECT_FALSE(guiprobe::contains(disabled, juce::Colour(0xffaaaaaa)));
}

TEST(LockButton, ShackleAndBodyGeometryAndGreenWhenOn)
{
    // For 24 by 30, the shackle is 12 high and 12 wide, half the width, and the body starts at 12
    // and is 12 high.
    const auto shape = ControlGeometry::lockShape(24, 30);
    EXPECT_FLOAT_EQ(shape.shackle.h, 12.0f);
    EXPECT_FLOAT_EQ(shape.body.y, 12.0f);
    EXPECT_FLOAT_EQ(shape.body.h, 12.0f);
    EXPECT_FLOAT_EQ(shape.shackle.w, 12.0f);

    colourKit();
    QuibLockButton lock;
    lock.setSize(24, 30);
    EXPECT_FALSE(lock.getWantsKeyboardFocus());
    const auto off = guiprobe::render(lock);
    // (12, 18) lies inside the body, which spans rows 12 to 24, so it shows the body's fill: grey
    // when off, green when on.
    EXPECT_EQ(off.getPixelAt(12, 18), juce::Colour(0xff666666).interpolatedWith(kBackground, 0.6f));
    lock.setToggleState(true, juce::dontSendNotification);
    const auto on = guiprobe::render(lock);
    EXPECT_EQ(on.getPixelAt(12, 18), juce::Colour(0xff66ff66).interpolatedWith(kBackground, 0.4f));
}
