// Texts of the main panel that are wider than their boxes still show whole: the "OFF" mark
// beside each waveform knob and the two-line caption beside each hard-sync button. Pixel
// probes of the painted panel and of the rendered labels.
#include "gui/mainpanel/PanelPainting.h"
#include "processor/QuibProperties.h"
#include "support/MainPanelFixture.h"

#include <gtest/gtest.h>

namespace
{
constexpr int kInkTolerance = 60; // anti-aliased edges of the glyphs

struct InkBox
{
    int left = 1 << 20, right = -1, top = 1 << 20, bottom = -1;
    int count = 0;
};

InkBox inkIn(const juce::Image& image, juce::Rectangle<int> area, juce::Colour ink)
{
    InkBox box;
    area = area.getIntersection(image.getBounds());
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (guiprobe::near(image.getPixelAt(x, y), ink, kInkTolerance))
            {
                box.left = std::min(box.left, x);
                box.right = std::max(box.right, x + 1);
                box.top = std::min(box.top, y);
                box.bottom = std::max(box.bottom, y + 1);
                ++box.count;
            }
    return box;
}

// The runs of rows that hold ink: one per line of text.
std::vector<InkBox> inkLines(const juce::Image& image, juce::Colour ink)
{
    std::vector<InkBox> lines;
    bool inLine = false;
    for (int y = 0; y < image.getHeight(); ++y)
    {
        const auto row = inkIn(image, {0, y, image.getWidth(), 1}, ink);
        if (row.count == 0)
        {
            inLine = false;
            continue;
        }
        if (!inLine)
            lines.push_back({});
        inLine = true;
        auto& line = lines.back();
        line.left = std::min(line.left, row.left);
        line.right = std::max(line.right, row.right);
        line.top = std::min(line.top, row.top);
        line.bottom = std::max(line.bottom, row.bottom);
        line.count += row.count;
    }
    return lines;
}
} // namespace

class MainPanelTextFit : public MainPanelFixture
{};

TEST_F(MainPanelTextFit, TheOffMarkShowsTheWholeWordFromItsLeftEdge)
{
    auto& p = open();
    juce::Image image(juce::Image::ARGB, p.getWidth(), p.getHeight(), true);
    {
        juce::Graphics g(image);
        p.paint(g);
    }
    guiprobe::writePicture(image.getClippedImage({0, 60, 700, 120}), "waveform-marks.png");

    const auto text = processor->properties->textColour;
    const juce::Font font("Arial Black", 12.0f, juce::Font::bold);
    const int widthOfO = juce::roundToInt(font.getStringWidthFloat("O"));
    const int widthOfOf = juce::roundToInt(font.getStringWidthFloat("OF"));
    const int widthOfOff = juce::roundToInt(font.getStringWidthFloat("OFF"));
    ASSERT_GT(widthOfOff, 20) << "the word no longer overflows the 20-pixel box; the probes below prove nothing";

    // The word's box starts 18 pixels left of each waveform knob and is centred on the knob's
    // middle row; its rows above the left tick line (y 127 to 129) hold only the word.
    for (const int knobX : {88, 316, 544})
    {
        SCOPED_TRACE(knobX);
        const int left = knobX - 18;
        const int top = 123;
        EXPECT_EQ(inkIn(image, {left - 4, top - 2, 4, 14}, text).count, 0) << "ink left of the box";
        const auto o = inkIn(image, {left, top - 2, widthOfO, 14}, text);
        EXPECT_LE(o.left, left + 2) << "the word keeps its left edge";
        EXPECT_GE(o.bottom - o.top, 7) << "the letters keep their size";
        EXPECT_LE(o.bottom - o.top, 11);
        EXPECT_GT(inkIn(image, {left + widthOfOf, top - 2, widthOfOff - widthOfOf, 6}, text).count, 3)
            << "the last F is drawn";
    }
}

TEST_F(MainPanelTextFit, TheHardSyncCaptionsShowTheirTwoLines)
{
    auto& p = open();
    const auto background = juce::Colour(0xffafaca7);
    for (const int index : {49, 227})
    {
        SCOPED_TRACE(index);
        auto& label = p.getChildAs<juce::Label>(index);
        ASSERT_EQ(label.getText(), "OSC III\nHARD SYNC");
        const auto image = guiprobe::render(label, background);
        guiprobe::writePicture(image, "hard-sync-caption-" + juce::String(index) + ".png");

        const auto font = QuibLookAndFeel::getInstance().getLabelFont(label);
        const auto lines = inkLines(image, label.findColour(juce::Label::textColourId));
        ASSERT_EQ(lines.size(), 2u) << "\"OSC III\" over \"HARD SYNC\"";
        // Both lines start at the text area's left edge; the second is the wider one and is
        // neither cut nor wrapped (within a pixel or two of squeezing, never below 90 %).
        EXPECT_NEAR(lines[0].left, lines[1].left, 1);
        EXPECT_LE(lines[0].left, label.getBorderSize().getLeft() + 1);
        EXPECT_GT(lines[1].right - lines[1].left, lines[0].right - lines[0].left);
        EXPECT_GE(static_cast<float>(lines[1].right - lines[1].left), 0.9f * font.getStringWidthFloat("HARD SYNC"));
        EXPECT_LE(lines[1].right, label.getWidth());
        // The pair stays centred in the 28-pixel box, as JUCE places a block of lines.
        EXPECT_NEAR((lines[0].top + lines[1].bottom) * 0.5, label.getHeight() * 0.5, 2.5);
    }
}
