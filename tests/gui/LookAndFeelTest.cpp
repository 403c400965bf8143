// The program's look-and-feel: which embedded face every font name gets, the custom colour
// ids, popup-menu sizes, the label font, and the one instance per process.
#include "gui/widgets/QuibLookAndFeel.h"
#include "support/GuiProbe.h"

#include <gtest/gtest.h>

namespace
{
// One font request and the face it must resolve to.
struct FontCase
{
    const char* typefaceName;
    int styleFlags;
    const char* family;
    const char* style;
};

// Family and style as the embedded files name them.
const FontCase kFontCases[] = {
    {"dejavubold", juce::Font::plain, "DejaVu Sans", "Bold"},
    {"DejaVuBold", juce::Font::plain, "DejaVu Sans", "Bold"}, // the bold name ignores case
    {"DEJAVUBOLD", juce::Font::italic, "DejaVu Sans", "Bold"},
    {"Verdana", juce::Font::plain, "DejaVu Sans", "Bold"},
    {"verdana", juce::Font::bold, "DejaVu Sans", "Book"}, // the other names are exact
    {"Arial Black", juce::Font::plain, "Lato", "Black"},
    {"arial black", juce::Font::plain, "DejaVu Sans", "Book"},
    {"<Sans-Serif>", juce::Font::bold, "DejaVu Sans", "Book"}, // style flags never decide
    {"Helvetica", juce::Font::plain, "DejaVu Sans", "Book"},
};

// Installs the program's look-and-feel as the default before each test, so fonts and drawing go
// through it.
class LookAndFeel : public testing::Test
{
protected:
    void SetUp() override { QuibLookAndFeel::installAsDefault(); }
};
} // namespace

TEST_F(LookAndFeel, EveryFontNameGetsItsEmbeddedFace)
{
    auto& lookAndFeel = QuibLookAndFeel::getInstance();
    for (const auto& c : kFontCases)
    {
        SCOPED_TRACE(c.typefaceName);
        // Built from a name, a 14 px height and style flags; the rows show that only the name
        // decides the face.
        const juce::Font font(c.typefaceName, 14.0f, c.styleFlags);
        const auto typeface = lookAndFeel.getTypefaceForFont(font);
        ASSERT_NE(typeface, nullptr);
        EXPECT_EQ(typeface->getName(), c.family);
        EXPECT_EQ(typeface->getStyle(), c.style);

        // Text drawn through the default look-and-feel resolves the same way.
        EXPECT_EQ(juce::Font(c.typefaceName, 14.0f, c.styleFlags).getTypefacePtr()->getName(), c.family);
    }
}

TEST(LookAndFeelColours, CustomColourIdsReadBlackUntilSetAndWidgetsPreferTheirOwn)
{
    // A look-and-feel as the process starts with, whatever other tests wrote into theirs.
    delete &QuibLookAndFeel::getInstance();
    QuibLookAndFeel::installAsDefault();

    juce::Component widget;
    for (int id : {QuibLookAndFeel::backgroundColourId, QuibLookAndFeel::borderColourId, QuibLookAndFeel::textColourId,
                   QuibLookAndFeel::sliderArcColourId})
    {
        SCOPED_TRACE(id);
        // All four custom ids read as opaque black until some colour is set for them.
        EXPECT_EQ(widget.findColour(id), juce::Colour(0xff000000));
    }

    auto& lookAndFeel = QuibLookAndFeel::getInstance();
    lookAndFeel.setColour(QuibLookAndFeel::textColourId, juce::Colour(0xff111213));
    EXPECT_EQ(widget.findColour(QuibLookAndFeel::textColourId), juce::Colour(0xff111213));
    // A colour set on the widget itself wins over the look-and-feel's value for the same id.
    widget.setColour(QuibLookAndFeel::textColourId, juce::Colour(0xff445566));
    EXPECT_EQ(widget.findColour(QuibLookAndFeel::textColourId), juce::Colour(0xff445566));
}

TEST_F(LookAndFeel, PopupMenuItemsAndSeparatorsAreTwentyPixelsTall)
{
    auto& lookAndFeel = QuibLookAndFeel::getInstance();
    struct Item
    {
        const char* text;
        bool separator;
        int standardHeight;
    };
    // Separators, and standard heights of 0, 30 or 44, all end up 20 px tall.
    for (const auto& item :
         {Item{"Load", false, 0}, Item{"", true, 0}, Item{"A longer menu entry", false, 30}, Item{"", true, 44}})
    {
        SCOPED_TRACE(item.text);
        int width = 0, height = 0;
        lookAndFeel.getIdealPopupMenuItemSize(item.text, item.separator, item.standardHeight, width, height);
        EXPECT_EQ(height, 20);
        EXPECT_GT(width, 0);
    }

    // Popup menus use a 16 px bold font.
    const auto font = lookAndFeel.getPopupMenuFont();
    EXPECT_FLOAT_EQ(font.getHeight(), 16.0f);
    EXPECT_TRUE(font.isBold());
}

TEST_F(LookAndFeel, LabelsDrawNarrowerWithoutChangingTheirFont)
{
    juce::Label label;
    label.setFont(juce::Font("Verdana", 15.0f, juce::Font::bold));
    // Only the returned font is narrowed to 0.9; the label's own font keeps its scale of 1.
    const auto drawn = QuibLookAndFeel::getInstance().getLabelFont(label);
    EXPECT_FLOAT_EQ(drawn.getHorizontalScale(), 0.9f);
    EXPECT_FLOAT_EQ(drawn.getHeight(), 15.0f);
    EXPECT_FLOAT_EQ(label.getFont().getHorizontalScale(), 1.0f);
}

TEST_F(LookAndFeel, CaretIsWhite)
{
    juce::TextEditor editor;
    // The caller owns the returned caret, so the unique_ptr deletes it.
    std::unique_ptr<juce::CaretComponent> caret(QuibLookAndFeel::getInstance().createCaretComponent(&editor));
    EXPECT_EQ(caret->findColour(juce::CaretComponent::caretColourId), juce::Colour(0xffffffff));
}

TEST_F(LookAndFeel, NarrowTableHeaderColumnDrawsNoText)
{
    juce::TableHeaderComponent header;
    header.setColour(juce::TableHeaderComponent::highlightColourId, juce::Colour(0xff202020));
    header.setColour(juce::TableHeaderComponent::textColourId, juce::Colour(0xffffffff));

    for (int width : {40, 120})
    {
        SCOPED_TRACE(width);
        // Cleared to transparent, so any opaque pixel comes from the drawing call.
        juce::Image image(juce::Image::ARGB, width, 24, true);
        juce::Graphics g(image);
        // The last argument, 0, asks for no sort arrow.
        QuibLookAndFeel::getInstance().drawTableHeaderColumn(g, header, "Name", 1, width, 24, false, false, 0);
        EXPECT_EQ(image.getPixelAt(1, 1), juce::Colour(0xff202020)) << "the whole cell is filled";
        // Stems of a bold glyph are fully covered, so white appears only where text is.
        EXPECT_EQ(guiprobe::contains(image, juce::Colour(0xffffffff)), width > 40);
    }
}

TEST_F(LookAndFeel, SortArrowPointsUpForwardsAndDownBackwards)
{
    juce::TableHeaderComponent header;
    const juce::Colour fill(0xffe0e0e0);
    header.setColour(juce::TableHeaderComponent::highlightColourId, fill);
    header.setColour(juce::TableHeaderComponent::textColourId, fill);

    // A 120 x 24 cell: the arrow fits (90, 2, 8, 20), a triangle 6.4 high centred at y = 12.
    struct Case
    {
        int flags;
        bool wideAtBottom;
    };
    for (const auto& c : {Case{juce::TableHeaderComponent::sortedForwards, true},
                          Case{juce::TableHeaderComponent::sortedBackwards, false}})
    {
        SCOPED_TRACE(c.flags);
        juce::Image image(juce::Image::ARGB, 120, 24, true);
        juce::Graphics g(image);
        QuibLookAndFeel::getInstance().drawTableHeaderColumn(g, header, "Name", 1, 120, 24, false, false, c.flags);
        // x 91 is near the left edge of the arrow's box at 90..98; a triangle that is wide at the
        // bottom covers it only below the centre line y 12 (here y 14), and one that is wide at
        // the top covers it only above (here y 10).
        const bool darkLow = image.getPixelAt(91, 14) != fill;
        const bool darkHigh = image.getPixelAt(91, 10) != fill;
        EXPECT_EQ(darkLow, c.wideAtBottom);
        EXPECT_EQ(darkHigh, !c.wideAtBottom);
    }
}

TEST_F(LookAndFeel, TabsFillInTheBorderColourWhateverTheirState)
{
    // Without the tab text colours an open editor's colour scheme writes into the instance.
    delete &QuibLookAndFeel::getInstance();
    QuibLookAndFeel::installAsDefault();

    const juce::Colour border(0xff393733);
    QuibLookAndFeel::getInstance().setColour(QuibLookAndFeel::borderColourId, border);

    juce::TabbedButtonBar bar(juce::TabbedButtonBar::TabsAtTop);
    bar.addTab("ENVELOPE", juce::Colour(0xff393733), -1);
    bar.addTab("FX", juce::Colour(0xff393733), -1);
    bar.setSize(300, 30);
    ASSERT_EQ(bar.getNumTabs(), 2);
    // Two tabs share the 300 px bar equally.
    EXPECT_EQ(bar.getTabButton(0)->getWidth(), 150);

    for (int front : {0, 1})
    {
        SCOPED_TRACE(front);
        bar.setCurrentTabIndex(front);
        const auto image = guiprobe::render(bar, juce::Colour(0xffff00ff));
        // x 4 lies inside the first tab and x 152 inside the second; both must show the border
        // colour, whichever tab is in front.
        EXPECT_EQ(image.getPixelAt(4, 15), border) << "first tab";
        EXPECT_EQ(image.getPixelAt(152, 15), border) << "second tab";
        // Text contrasting with the dark tab colour: white, at full strength.
        EXPECT_TRUE(guiprobe::contains(image, juce::Colour(0xffffffff), {0, 0, 148, 30}));
    }
}

TEST(LookAndFeelInstance, IsOneObjectAndItsDeletionLeavesAUsableDefault)
{
    auto& first = QuibLookAndFeel::getInstance();
    // getInstance returns the same object on every call.
    EXPECT_EQ(&first, &QuibLookAndFeel::getInstance());

    QuibLookAndFeel::installAsDefault();
    EXPECT_EQ(&juce::LookAndFeel::getDefaultLookAndFeel(), &first);

    // As at shutdown: the default falls back to the framework's own.
    delete &first;
    // After deletion the default must no longer be the deleted object, which would leave drawing
    // through a dangling reference.
    auto& fallback = juce::LookAndFeel::getDefaultLookAndFeel();
    EXPECT_EQ(dynamic_cast<QuibLookAndFeel*>(&fallback), nullptr);
    juce::Label label("label", "still drawn");
    label.setSize(80, 20);
    // Drawing a label through the fallback must still work.
    guiprobe::render(label);

    // getInstance creates a new object after the old one was deleted, and installing it makes it
    // the default again.
    auto& second = QuibLookAndFeel::getInstance();
    QuibLookAndFeel::installAsDefault();
    EXPECT_EQ(&juce::LookAndFeel::getDefaultLookAndFeel(), &second);
}

TEST(LookAndFeelInstance, InstallingDropsFacesResolvedBefore)
{
    // Resolved through the framework's default look-and-feel first, then cached.
    const auto before = juce::Font("Verdana", 12.0f, juce::Font::plain).getTypefacePtr();
    ASSERT_NE(before, nullptr);

    // Installing must drop the face cached above; otherwise "Verdana" would keep the framework's
    // face instead of DejaVu Sans Bold, the face listed for it in kFontCases.
    QuibLookAndFeel::installAsDefault();
    const auto after = juce::Font("Verdana", 12.0f, juce::Font::plain).getTypefacePtr();
    EXPECT_EQ(after->getName(), "DejaVu Sans");
    EXPECT_EQ(after->getStyle(), "Bold");
}
