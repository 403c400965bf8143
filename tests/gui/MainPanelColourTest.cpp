// The colour scheme: what colourChanged leaves in the shared look-and-feel, the labels that
// take the background colour, and probes of the painted panel: background, frames, title
// bars, sockets, bands and waveform marks.
#include "gui/mainpanel/PanelChildBuilder.h"
#include "gui/mainpanel/PanelColourScheme.h"
#include "gui/mainpanel/PanelPainting.h"
#include "gui/widgets/QuibLookAndFeel.h"
#include "processor/QuibProperties.h"
#include "support/MainPanelFixture.h"

#include <gtest/gtest.h>

using namespace MainPanel;

namespace
{
const juce::Colour kBackground(0xff828282), kText(0xff204060), kBorder(0xff602010), kArc(0xff10c020);

// Only the panel's own painting: the children stay out of the picture.
juce::Image paintPanelOnly(SubComponent& panel)
{
    juce::Image image(juce::Image::ARGB, panel.getWidth(), panel.getHeight(), true);
    juce::Graphics g(image);
    panel.paint(g);
    return image;
}
} // namespace

class MainPanelColours : public MainPanelFixture
{
protected:
    void useColours(juce::Colour background, juce::Colour text, juce::Colour border, juce::Colour arc)
    {
        auto& settings = *processor->properties;
        settings.backgroundColour = background;
        settings.textColour = text;
        settings.borderColour = border;
        settings.sliderArcColour = arc;
    }
};

TEST_F(MainPanelColours, TheLookAndFeelHoldsTheSchemeAfterColourChanged)
{
    auto& p = open();
    useColours(kBackground, kText, kBorder, kArc);
    p.colourChanged();

    auto& lookAndFeel = QuibLookAndFeel::getInstance();
    const std::pair<int, juce::uint32> expected[] = {
        {QuibLookAndFeel::backgroundColourId, 0xff828282},
        {QuibLookAndFeel::textColourId, 0xff204060},
        {QuibLookAndFeel::borderColourId, 0xff602010},
        {QuibLookAndFeel::sliderArcColourId, 0xff10c020},
        {0x1003830, 0xff262323}, // table header highlight
        {0x1003800, 0xffaaaaaa}, // table header text
        {0x1002800, 0x00ff1212}, // list box background
        {0x1002820, 0xffaaaaaa}, // list box text
        {0x1000200, 0xff454545}, // text editor background
        {0x1000201, 0xff204060}, // text editor text: the user text colour
        {0x1000202, 0xffaa3232}, // text editor highlight
        {0x1000203, 0xffaaaaaa}, // text editor highlighted text
        {0x1000205, 0xff454545}, // text editor outline
        {0x1000206, 0x22aaaaaa}, // text editor focused outline
        {0x1000281, 0xff204060}, // label text: the user text colour
        {0x1000540, 0xffaa3232}, // file list highlight
        {0x1000541, 0xffcccccc}, // file list text
        {0x1000c00, 0xff454545}, // combo box outline
        {0x1000a00, 0xffcccccc}, // combo box text
        {0x1000b00, 0xff454545}, // combo box background
        {0x1000900, 0xffaa3232}, // popup menu highlighted background
        {0x1000600, 0xffcccccc}, // popup menu text
        {0x1000700, 0xff454545}, // popup menu background
        {0x1005813, 0xff646464}, // tab text: 130 times 1/1.3 is exactly 100
        {0x1005814, 0xffffffff}, // front tab outline
        {0x1005815, 0xff828282}, // front tab text: the background
    };
    for (const auto& [id, argb] : expected)
        EXPECT_EQ(lookAndFeel.findColour(id), juce::Colour(argb)) << std::hex << id;
    EXPECT_EQ(std::size(kFixedSchemeRows), std::size(expected) - 4);

    // Idempotent.
    p.colourChanged();
    for (const auto& [id, argb] : expected)
        EXPECT_EQ(lookAndFeel.findColour(id), juce::Colour(argb)) << std::hex << id;
}

TEST(MainPanelColourScheme, TheTabTextDarkensTheBackgroundByTruncation)
{
    const std::pair<juce::uint32, juce::uint32> cases[] = {
        {0xffafaca7, 0xff868480}, // the default background: 134, 132, 128
        {0xff828282, 0xff646464}, // 130 gives 100, not 99
        {0xffffffff, 0xffc4c4c4}, // 255 gives 196
        {0x80ff0000, 0x80c40000}, // the alpha is kept
    };
    for (const auto& [background, tab] : cases)
        EXPECT_EQ(darkenedBackground(juce::Colour(background)), juce::Colour(tab)) << std::hex << background;
}

TEST_F(MainPanelColours, NineteenLabelsTakeTheBackgroundColourTheOthersFollowTheText)
{
    auto& p = open();
    useColours(kBackground, kText, kBorder, kArc);
    p.colourChanged();

    int named = 0;
    for (int index = 1; index <= kNumChildren; ++index)
    {
        auto* label = dynamic_cast<juce::Label*>(p.getChild(index));
        if (label == nullptr)
            continue;
        SCOPED_TRACE(index);
        if (label->getName() == kBackgroundColourTextName)
        {
            ++named;
            EXPECT_EQ(label->findColour(juce::Label::textColourId), kBackground);
        }
        else if (index == 47)
            EXPECT_EQ(label->findColour(juce::Label::textColourId), juce::Colour(kTitleBrown)) << "TUNING";
        else
        {
            EXPECT_FALSE(label->isColourSpecified(juce::Label::textColourId));
            EXPECT_EQ(label->findColour(juce::Label::textColourId), kText);
        }
    }
    EXPECT_EQ(named, 19);

    // Only the text colour changes: the named labels keep the background colour.
    useColours(kBackground, juce::Colour(0xff00ff00), kBorder, kArc);
    p.colourChanged();
    EXPECT_EQ(p.getChildAs<juce::Label>(5).findColour(juce::Label::textColourId), kBackground);
    EXPECT_EQ(p.getChildAs<juce::Label>(10).findColour(juce::Label::textColourId), juce::Colour(0xff00ff00));
}

TEST_F(MainPanelColours, PixelProbesOfThePaintedPanel)
{
    auto& p = open();
    for (const bool changed : {false, true})
    {
        SCOPED_TRACE(changed);
        if (changed)
        {
            useColours(kBackground, kText, kBorder, kArc);
            p.colourChanged();
        }
        const auto background = processor->properties->backgroundColour;
        const auto border = processor->properties->borderColour;
        const auto image = paintPanelOnly(p);

        struct Probe
        {
            const char* what;
            int x, y;
            juce::Colour colour;
        };
        const Probe probes[] = {
            {"background between the sections", 230, 200, background},
            {"background right of the frames", 1133, 440, background},
            {"OSC I frame line", 7, 200, border},
            {"filter frame line", 1129, 200, border},
            {"OSC I title bar", 15, 55, border},
            {"LFO II title bar", 1120, 560, border},
            {"the display's filled frame", 470, 500, border},
            {"the tab row strip", 700, 740, border},
            {"the filter divider", 910, 220, border},
            {"velocity socket", 36, 464, juce::Colour(kSocketColour)},
            {"MOD ENV socket on the strip", 616, 738, juce::Colour(kSocketColour)},
            {"LFO 1 rate socket", 880, 648, juce::Colour(kSocketColour)},
        };
        for (const auto& probe : probes)
            EXPECT_EQ(image.getPixelAt(probe.x, probe.y), probe.colour) << probe.what;

        // A band over a socket tints it; one over empty panel shows the border colour's
        // desaturated tint over the background.
        const auto tinted = image.getPixelAt(36, 400); // OSC I volume socket in a band
        EXPECT_NE(tinted, juce::Colour(kSocketColour));
        const auto band = border.withMultipliedSaturation(0.2f).withAlpha(static_cast<juce::uint8>(0x4c));
        EXPECT_TRUE(guiprobe::near(image.getPixelAt(100, 300), background.overlaidWith(band), 2));
    }
}

TEST_F(MainPanelColours, WaveformMarksFollowTheKnobsInTheTextColour)
{
    auto& p = open();
    const auto image = paintPanelOnly(p);
    const auto text = processor->properties->textColour;
    // Around the OSC I waveform knob at (88, 100, 56, 56): the SAW mark's vertical stroke at
    // x 93, the up tick at x 116 from y 102.8 to 120.44, the bracket's top at y 80.
    const std::pair<int, int> onMarks[] = {{93, 104}, {116, 110}, {150, 80}, {192, 90}};
    for (const auto& [x, y] : onMarks)
        EXPECT_TRUE(guiprobe::near(image.getPixelAt(x, y), text, 40)) << x << ", " << y;
    // The same marks around the OSC II and OSC III knobs, 228 and 456 pixels right.
    for (int dx : {228, 456})
        EXPECT_TRUE(guiprobe::near(image.getPixelAt(116 + dx, 110), text, 40)) << dx;
}
