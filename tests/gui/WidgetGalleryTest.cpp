// Writes a picture of every control of the kit in its states, for a person to check against
// the drawing rules: knobs, faders, combo boxes, buttons, icons and the display.
#include "gui/widgets/QuibArrowButtonComponent.h"
#include "gui/widgets/QuibComboBox.h"
#include "gui/widgets/QuibDisplay.h"
#include "gui/widgets/QuibFileBrowserTextButtonComponent.h"
#include "gui/widgets/QuibIconButtonComponent.h"
#include "gui/widgets/QuibKnob.h"
#include "gui/widgets/QuibLockButton.h"
#include "gui/widgets/QuibSliderAttachment.h"
#include "gui/widgets/QuibSliderComponent.h"
#include "gui/widgets/QuibTextButton.h"
#include "processor/ParameterIds.h"
#include "processor/QuibProperties.h"
#include "support/EditorFixture.h"
#include "support/EmbeddedIcons.h"
#include "support/GuiProbe.h"

#include <gtest/gtest.h>

namespace
{
// One knob to draw: whether it is bipolar, shows its arc or is stepped, the value it is set to and
// the caption written under it.
struct KnobCase
{
    bool bipolar, showArc, stepped;
    double value;
    const char* caption;
};

// Each row becomes one 64-pixel knob, 80 pixels right of the one before, so the ten knobs span x
// 16 to 800.
const KnobCase kKnobs[] = {
    {false, true, false, 0.0, "uni 0"},    {false, true, false, 0.3, "uni .3"},   {false, true, false, 1.0, "uni 1"},
    {true, true, false, 0.25, "bi .25"},   {true, true, false, 0.5, "bi .5"},     {true, true, false, 0.9, "bi .9"},
    {false, true, true, 0.12, "step .12"}, {false, true, true, 0.13, "step .13"}, {false, true, true, 1.0, "step 1"},
    {true, false, false, 0.7, "no ring"},
};

class Gallery : public juce::Component
{
public:
    // The constructor lays the controls out by hand: knobs along the top, a second row from y 112
    // whose x advances after each group, icon buttons from y 256, and the display beside them.
    explicit Gallery(QuibAudioProcessor& processor) : display(processor)
    {
        int x = 16;
        for (const auto& c : kKnobs)
        {
            auto& knob = add(knobs, std::make_unique<QuibKnob>(c.bipolar, c.showArc));
            knob.stepped = c.stepped;
            knob.setValue(c.value, juce::dontSendNotification);
            knob.setBounds(x, 16, 64, 64);
            captions.push_back({c.caption, {x - 8, 82, 80, 14}});
            x += 80;
        }

        x = 16;
        // Four faders 36 pixels apart leave x at 160 for the combo boxes.
        for (double value : {0.0, 0.3, 0.7, 1.0})
        {
            auto& fader = add(faders, std::make_unique<QuibSliderComponent>());
            fader.setValue(value, juce::dontSendNotification);
            fader.setBounds(x, 112, 24, 120);
            x += 36;
        }
        // Id 0 selects no item. Ids are numbered from 1 as items are added, so id 2 shows "HP 12".
        // The second combo box sits 40 pixels lower.
        for (int selected : {0, 2})
        {
            auto& combo = add(combos, std::make_unique<QuibComboBox>());
            for (const char* name : {"LP 24", "HP 12", "BAND PASS WIDE"})
                combo.addItem(name, combo.getNumItems() + 1);
            combo.setSelectedId(selected, juce::dontSendNotification);
            combo.setBounds(x + 8, 112 + (selected == 0 ? 0 : 40), 120, 28);
        }
        x += 144;
        for (bool on : {false, true})
        {
            auto& text = add(textButtons, std::make_unique<QuibTextButton>(on ? "SYNC" : "TRIGGER"));
            text.setToggleState(on, juce::dontSendNotification);
            text.setBounds(x, 112 + (on ? 40 : 0), 60, 28);
        }
        x += 76;
        // A 2 by 2 grid of arrow buttons: the left column points left and the bottom row is
        // toggled on.
        for (int i = 0; i < 4; ++i)
        {
            auto& arrow = add(arrows, std::make_unique<QuibArrowButtonComponent>());
            arrow.pointsLeft = i % 2 == 0;
            arrow.setToggleState(i >= 2, juce::dontSendNotification);
            arrow.setBounds(x + (i % 2) * 30, 112 + (i / 2) * 40, 24, 28);
        }
        x += 76;
        for (bool enabled : {true, false})
        {
            auto& browser = add(browserButtons, std::make_unique<QuibFileBrowserTextButtonComponent>());
            browser.caption = enabled ? "LOAD" : "DISABLED";
            browser.fontScale = 0.7f;
            browser.setEnabled(enabled);
            browser.setBounds(x, 112 + (enabled ? 0 : 40), 110, 28);
        }
        x += 126;
        for (bool on : {false, true})
        {
            auto& lock = add(locks, std::make_unique<QuibLockButton>());
            lock.setToggleState(on, juce::dontSendNotification);
            lock.setBounds(x + (on ? 30 : 0), 112, 24, 30);
        }

        x = 16;
        // Each embedded icon gets a column of three buttons: plain, toggled and hovered. x moves
        // on by 44 pixels after the third.
        for (const auto& icon : kEmbeddedIcons)
            for (int state = 0; state < 3; ++state)
            {
                auto& button = add(icons, std::make_unique<QuibIconButtonComponent>(
                                              icon.text(), juce::Colour(0xff797979), juce::Colour(0xffaaaaaa), false));
                button.setBounds(x, 256 + state * 36, 32, 32);
                if (state == 1)
                    button.setToggleState(true, juce::dontSendNotification);
                // A synthetic mouse entry at the button's centre makes it draw its hover state
                // without a real pointer.
                if (state == 2)
                    button.mouseEnter(guiprobe::mouseAtCentre(button));
                x += state == 2 ? 44 : 0;
            }

        display.setBounds(360, 256, 208, 100);
        addAndMakeVisible(display);
        setSize(824, 380);
    }

    void paint(juce::Graphics& g) override
    {
        // The colours come from the look-and-feel that the test set from the processor's
        // properties.
        g.fillAll(findColour(QuibLookAndFeel::backgroundColourId));
        g.setColour(findColour(QuibLookAndFeel::textColourId));
        g.setFont(juce::Font(11.0f));
        for (const auto& caption : captions)
            g.drawText(caption.first, caption.second, juce::Justification::centred, false);
    }

    QuibDisplay display;

private:
    // Makes the control a visible child, then moves it into the list that owns it, and returns it
    // so the caller can set its state and bounds.
    template <typename T> T& add(std::vector<std::unique_ptr<T>>& list, std::unique_ptr<T> control)
    {
        addAndMakeVisible(*control);
        list.push_back(std::move(control));
        return *list.back();
    }

    std::vector<std::unique_ptr<QuibKnob>> knobs;
    std::vector<std::unique_ptr<QuibSliderComponent>> faders;
    std::vector<std::unique_ptr<QuibComboBox>> combos;
    std::vector<std::unique_ptr<QuibTextButton>> textButtons;
    std::vector<std::unique_ptr<QuibArrowButtonComponent>> arrows;
    std::vector<std::unique_ptr<QuibFileBrowserTextButtonComponent>> browserButtons;
    std::vector<std::unique_ptr<QuibLockButton>> locks;
    std::vector<std::unique_ptr<QuibIconButtonComponent>> icons;
    // Each caption's text and the rectangle it is centred in, drawn by paint.
    std::vector<std::pair<juce::String, juce::Rectangle<int>>> captions;
};
} // namespace

using WidgetGallery = EditorFixture;

TEST_F(WidgetGallery, PictureOfEveryControl)
{
    // The shared look-and-feel instance takes the processor's colours, so every control in the
    // gallery draws with them.
    auto& lookAndFeel = QuibLookAndFeel::getInstance();
    const auto& colours = *processor->properties;
    lookAndFeel.setColour(QuibLookAndFeel::backgroundColourId, colours.backgroundColour);
    lookAndFeel.setColour(QuibLookAndFeel::textColourId, colours.textColour);
    lookAndFeel.setColour(QuibLookAndFeel::borderColourId, colours.borderColour);
    lookAndFeel.setColour(QuibLookAndFeel::sliderArcColourId, colours.sliderArcColour);

    Gallery gallery(*processor);
    // Touching the volume parameter and running one timer tick makes the display show a value in
    // the picture.
    gallery.display.parameterTouched(ParameterIds::volume, 0.5f);
    gallery.display.timerCallback();

    // A snapshot at scale 2 of the whole gallery, including its children.
    const auto image = gallery.createComponentSnapshot(gallery.getLocalBounds(), true, 2.0f);
    // A check that the picture was actually drawn; judging the rest is left to a person looking at
    // the written file.
    EXPECT_TRUE(guiprobe::contains(image, colours.backgroundColour));
    guiprobe::writePicture(image, "widget-gallery.png");
}
