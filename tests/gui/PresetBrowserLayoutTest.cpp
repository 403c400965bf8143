// The preset browser's look: its dark colour table and header cells, the scale and where it
// is stored, every child's place at the design scale, the table's sizes and column widths,
// the metadata editor's columns, the chips' flow layout, and a picture of it over the panel.
#include "gui/presets/PresetInfoComponent.h"
#include "gui/presets/QuibBrowserLookAndFeel.h"
#include "support/BrowserFixture.h"

#include <gtest/gtest.h>

namespace
{
// Fixture for the layout tests; it adds only a way to open the browser at a chosen scale on top of
// what BrowserFixture provides.
class BrowserLayout : public BrowserFixture
{
protected:
    // Opens the browser through the fixture and then sets the scale, so the returned reference is
    // the open browser already laid out at that scale.
    QuibPresetBrowserComponent& browserAt(float scale)
    {
        auto& opened = openBrowser();
        opened.setScale(scale);
        return opened;
    }
};

TEST(BrowserLookAndFeel, ColourTableAndHeaderCells)
{
    // The default look-and-feel is installed before the browser's own is built, so the base values
    // compared below come from a known state.
    QuibLookAndFeel::installAsDefault();
    QuibBrowserLookAndFeel lookAndFeel;
    const std::pair<int, juce::uint32> rows[] = {
        {juce::TableHeaderComponent::backgroundColourId, 0xff181818},
        {juce::TableHeaderComponent::highlightColourId, 0xff242424},
        {juce::TableHeaderComponent::outlineColourId, 0x00aaaaaa},
        {juce::ListBox::backgroundColourId, 0x00ff1212},
        {juce::PopupMenu::backgroundColourId, 0xff181818},
        {juce::PopupMenu::textColourId, 0xffd5dada},
        {juce::ScrollBar::thumbColourId, 0xff242424},
        {juce::Label::textColourId, 0xffaaaaaa},
        {juce::TextEditor::backgroundColourId, 0x00000000},
        {juce::TextEditor::textColourId, 0xffaaaaaa},
        {juce::TextEditor::highlightColourId, 0xff303030},
        {juce::TextEditor::focusedOutlineColourId, 0x22aaaaaa},
    };
    // Each row pairs a colour id with the value the browser's table must give it; a mismatch is
    // reported with the id in hex so the failing entry can be found.
    for (const auto& [id, colour] : rows)
        EXPECT_EQ(lookAndFeel.findColour(id), juce::Colour(colour)) << juce::String::toHexString(id);
    // A plain base object gives a different popup background, which shows that the browser's value
    // is its own entry and not the inherited one.
    EXPECT_EQ(QuibLookAndFeelBase().findColour(juce::PopupMenu::backgroundColourId), juce::Colour(0xff454545))
        << "the browser's own table replaces the base's entry";
    EXPECT_EQ(lookAndFeel.getPopupMenuFont().getHeight(), 16.0f);
    EXPECT_TRUE(lookAndFeel.getPopupMenuFont().isBold());

    // A cell 200 x 40: the caption from x 20, the triangle at the right of the text area,
    // no hover look.
    juce::TableHeaderComponent header;
    header.setLookAndFeel(&lookAndFeel);
    // Renders one header cell for column id 2 into a fresh 200 x 40 RGB image; `over` is passed as
    // both the mouse-over and the mouse-down flag, so one call covers both looks.
    const auto cell = [&](int flags, bool over) {
        juce::Image image(juce::Image::RGB, 200, 40, true);
        juce::Graphics g(image);
        lookAndFeel.drawTableHeaderColumn(g, header, "NAME", 2, 200, 40, over, over, flags);
        return image;
    };
    // `ink` is the colour of the caption and the sort triangle, and `fill` is the header
    // background.
    const juce::Colour ink(0xffaaaaaa), fill(0xff181818);
    const auto plain = cell(0, false);
    EXPECT_FALSE(guiprobe::contains(plain, ink, {0, 0, 20, 40})) << "nothing left of x 20";
    EXPECT_TRUE(guiprobe::contains(plain, ink, {20, 0, 60, 40}));
    // The pixel at (190, 20) lies right of the arrow area, which ends at x 180, so it must show
    // only the background.
    EXPECT_EQ(plain.getPixelAt(190, 20), fill);
    EXPECT_EQ(cell(0, true).getPixelAt(190, 20), fill) << "no hover or pressed look";
    // Text area 20..180, arrow area 160..180 reduced by 2.
    const auto up = cell(juce::TableHeaderComponent::sortedForwards, false);
    const auto down = cell(juce::TableHeaderComponent::sortedBackwards, false);
    // The arrow area 160..180 reduced by 2 on every side gives x 162, width 16, y 2 and height 36
    // in a cell 40 high; both triangles must fall inside it.
    EXPECT_TRUE(guiprobe::contains(up, ink, {162, 2, 16, 36}));
    EXPECT_TRUE(guiprobe::contains(down, ink, {162, 2, 16, 36}));
    EXPECT_NE(up.getPixelAt(170, 14), down.getPixelAt(170, 14)) << "the two triangles point different ways";
    // The header's look-and-feel is cleared once the cell checks are done; the narrow cell below
    // is drawn by calling the look-and-feel directly.
    header.setLookAndFeel(nullptr);

    // A 40-pixel cell is one pixel under the 41-pixel threshold, so the whole image must stay free
    // of ink.
    juce::Image narrow(juce::Image::RGB, 40, 40, true);
    juce::Graphics g(narrow);
    lookAndFeel.drawTableHeaderColumn(g, header, "NAME", 2, 40, 40, false, false, 0);
    EXPECT_FALSE(guiprobe::contains(narrow, ink)) << "a cell under 41 pixels has no caption";
}

// Each case gives what is stored under "BrowserScale" (or nothing), the scale the constructor must
// settle on, and the text it must write back under the same key.
TEST_F(BrowserLayout, StoredScaleIsReadLimitedAndWrittenBack)
{
    struct Case
    {
        const char* stored; // nullptr: absent
        float scale;
        const char* written;
    };
    const Case cases[] = {{nullptr, 0.75f, "0.75"}, {"12", 0.75f, "0.75"}, {"pad", 0.41f, "0.41"},
                          {"0.5", 0.5f, "0.5"},     {"3", 1.5f, "1.5"},    {"-1", 0.41f, "0.41"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.stored == nullptr ? "absent" : c.stored);
        // The absent case removes the key, so a value from the previous case cannot leak into it.
        if (c.stored != nullptr)
            settings().setValue("BrowserScale", c.stored);
        else
            settings().getUserSettings().removeValue("BrowserScale");
        // A new browser is built for each case, because the stored scale is read when the browser
        // is constructed.
        juce::Component parent;
        QuibPresetBrowserComponent browser(parent, model().presetBrowser(), settings(), presets.getFullPathName(),
                                           "brenor");
        EXPECT_EQ(browser.getScale(), c.scale);
        EXPECT_EQ(settings().getValue("BrowserScale", {}), c.written);
        // The chosen scale must reach the preset table, the metadata panel and the buttons' fonts
        // as well as the browser itself.
        EXPECT_EQ(browser.presetListBox->scale, c.scale);
        EXPECT_EQ(browser.presetInfo->scale, c.scale);
        EXPECT_EQ(browser.closeButton.fontScale, c.scale);
    }
}

TEST_F(BrowserLayout, PlusAndMinusStepByFivePercentWithinTheLimits)
{
    // One step up from the design scale: 0.75 x 1.05 = 0.7875, stored back as "0.7875".
    auto& browser = browserAt(0.75f);
    click(browser.plusButton);
    EXPECT_FLOAT_EQ(browser.getScale(), 0.7875f);
    EXPECT_EQ(settings().getValue("BrowserScale", {}), "0.7875");
    // From 2.0 a step up is held at 1.5, and from 0.2 a step down is held at 0.41; the buttons'
    // fonts follow the held value.
    browser.setScale(2.0f);
    click(browser.plusButton);
    EXPECT_EQ(browser.getScale(), 1.5f);
    EXPECT_EQ(browser.saveButton.fontScale, 1.5f);
    browser.setScale(0.2f);
    click(browser.minusButton);
    EXPECT_EQ(browser.getScale(), 0.41f);
    EXPECT_EQ(browser.minusButton.fontScale, 0.41f);
    EXPECT_EQ(browser.getBounds(), juce::Rectangle<int>(0, 0, 1136, 900)) << "laid out again at every scale";
}

// The first opening uses the design scale 0.75; the expected rectangles are all at that scale.
TEST_F(BrowserLayout, ChildrenAtTheirPlacesAtTheDesignScaleFromTheFirstOpening)
{
    auto& browser = openBrowser();
    ASSERT_EQ(browser.getScale(), 0.75f);
    EXPECT_NEAR(browser.getLeftPanelWidth(), 538.86f, 0.01f);
    EXPECT_EQ(browser.presetListBox->getHeaderHeight(), 37);
    struct Row
    {
        const char* what;
        juce::Component* child;
        juce::Rectangle<int> bounds;
    };
    // The button row sits at y 869 with 1-pixel gaps: "-" at 538, "+" at 538 + 30 + 1 = 569,
    // RELOAD at 569 + 30 + 1 = 600, then 600 + 178 + 1 = 779 and 779 + 178 + 1 = 958, so CLOSE
    // ends at 958 + 178 = 1136.
    const Row rows[] = {
        {"table", browser.presetListBox.get(), {538, 0, 597, 870}},
        {"-", &browser.minusButton, {538, 869, 30, 30}},
        {"+", &browser.plusButton, {569, 869, 30, 30}},
        {"RELOAD", &browser.reloadButton, {600, 869, 178, 30}},
        {"OPEN FOLDER...", &browser.openFolderButton, {779, 869, 178, 30}},
        {"CLOSE", &browser.closeButton, {958, 869, 178, 30}},
        {"SAVE", &browser.saveButton, {463, 0, 75, 37}},
        {"name", &browser.nameEditor, {0, 0, 538, 35}},
        {"metadata", browser.presetInfo.get(), {15, 44, 508, 64}},
        {"search", browser.searchEditor.get(), {48, 115, 435, 27}},
        {"favourites", browser.favouritesButton.get(), {498, 115, 25, 25}},
        {"sound banks", browser.soundbankFilterView.get(), {15, 187, 523, 326}},
        {"tags", browser.tagFilterView.get(), {15, 543, 523, 350}},
    };
    for (const auto& row : rows)
        EXPECT_EQ(row.child->getBounds(), row.bounds) << row.what;

    EXPECT_EQ(browser.presetInfo->caption(PresetInfoComponent::author).getText(), "Author:");
    EXPECT_EQ(browser.presetInfo->caption(PresetInfoComponent::description).getText(), "Description:");
    EXPECT_EQ(browser.closeButton.caption, "CLOSE");
    EXPECT_EQ(browser.searchEditor->getTextToShowWhenEmpty(), "Search...");
    EXPECT_EQ(browser.saveButton.getParentComponent(), nullptr) << "SAVE waits for an edit";

    // Left panel: the bands behind the metadata and the search field, the captions.
    const auto image = guiprobe::render(browser);
    EXPECT_EQ(image.getPixelAt(5, 60), juce::Colour(0xff202020));
    EXPECT_EQ(image.getPixelAt(5, 112), juce::Colour(0xff202020));
    EXPECT_EQ(image.getPixelAt(5, 175), juce::Colour(0xff181818));
    EXPECT_TRUE(guiprobe::contains(image, juce::Colour(0xffaaaaaa), {15, 160, 140, 22})) << "SOUNDBANKS:";
    EXPECT_TRUE(guiprobe::contains(image, juce::Colour(0xffaaaaaa), {15, 516, 60, 22})) << "TAGS:";
}

// A 600-pixel parent at scale 1 leaves the table 600 - 360 = 240 pixels, and 900 - 860 = 40 pixels
// below it.
TEST_F(BrowserLayout, TheLeftPanelIsNeverNarrowerThan360TimesTheScale)
{
    juce::Component parent;
    parent.setSize(600, 900);
    QuibPresetBrowserComponent browser(parent, model().presetBrowser(), settings(), presets.getFullPathName(),
                                       "brenor");
    // Setting the scale lays the browser out again against its parent's size.
    browser.setScale(1.0f);
    EXPECT_EQ(browser.getBounds(), juce::Rectangle<int>(0, 0, 600, 900));
    EXPECT_EQ(browser.getLeftPanelWidth(), 360.0f);
    EXPECT_EQ(browser.presetListBox->getBounds(), juce::Rectangle<int>(360, 0, 240, 860));
}

TEST_F(BrowserLayout, TableSizesAndColumnWidthsFollowTheScale)
{
    // The header height of 37 and row height of 24 below are the 0.75 sizes.
    auto& table = openBrowser().presetListBox->table;
    struct Column
    {
        int id, width, minimum, maximum;
    };
    auto& listBox = *browser().presetListBox;
    listBox.setScale(0.75f);
    const Column atDesignScale[] = {{1, 30, 30, 52}, {2, 300, 75, 750}, {3, 90, 90, 375}, {4, 150, 37, 600}};
    // The widths are checked right after set-up, before any resize can redistribute them.
    listBox.setupTable(); // set-up widths, before any layout
    auto& header = table.getHeader();
    for (const auto& c : atDesignScale)
    {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(header.getColumnWidth(c.id), c.width);
        // The limits show when a width is pushed past them.
        header.setColumnWidth(c.id, 1);
        EXPECT_EQ(header.getColumnWidth(c.id), c.minimum);
        header.setColumnWidth(c.id, 5000);
        EXPECT_EQ(header.getColumnWidth(c.id), c.maximum);
    }
    EXPECT_EQ(table.getRowHeight(), 24);
    EXPECT_EQ(table.getViewport()->getScrollBarThickness(), 15);
    EXPECT_EQ(listBox.getHeaderHeight(), 37);
    // Column 1, the star column, has a single space as its caption.
    EXPECT_EQ(header.getColumnName(1), " ");
    EXPECT_EQ(header.getColumnName(4), "SOUNDBANK");

    struct Widths
    {
        float scale;
        int width;
        int columns[4];
    };
    // For each scale and table width, the widths every column must have once the list box is
    // resized.
    const Widths cases[] = {{0.75f, 700, {30, 320, 175, 350}}, {1.0f, 500, {40, 260, 150, 300}}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.scale);
        listBox.setScale(c.scale);
        listBox.setSize(c.width, 400);
        for (int id = 1; id <= 4; ++id)
            EXPECT_EQ(header.getColumnWidth(id), c.columns[id - 1]) << "column " << id;
    }

    // At scale 0.01 the row height must not drop below one pixel.
    listBox.setScale(0.01f);
    EXPECT_EQ(table.getRowHeight(), 1) << "rows stay at least one pixel high";
}

TEST_F(BrowserLayout, MetadataEditorTakesTwoColumnsAbove350Pixels)
{
    auto& info = *openBrowser().presetInfo;
    // At scale 1 the two-column layout starts at widths above 350.
    info.setScale(1.0f);
    struct Case
    {
        int width;
        juce::Rectangle<int> author, description;
    };
    // Two columns: f = 351 / 2 - 130 = 45, a = 130 + 45 + 4.
    const Case cases[] = {{351, {179 + 130, 0, 45, 32}, {179 + 130, 34, 45, 32}},
                          {350, {130, 68, 220, 32}, {130, 102, 220, 32}}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.width);
        info.setSize(c.width, 200);
        EXPECT_EQ(info.editor(PresetInfoComponent::author).getBounds(), c.author);
        EXPECT_EQ(info.editor(PresetInfoComponent::description).getBounds(), c.description);
        // The sound-bank editor stays at (130, 0) in both layouts.
        EXPECT_EQ(info.editor(PresetInfoComponent::soundbank).getBounds().getPosition(), juce::Point<int>(130, 0));
    }
}

TEST(ChipFlow, ChipsWrapBeforeTheScrollBarMargin)
{
    // Width 100 at scale 1: the second 50-wide chip would end at 102, plus the margin of 20.
    auto two = QuibFilterViewList::flow({50, 50}, 100, 1.0f);
    // Each row is 34 high, so two rows give a height of 68.
    ASSERT_EQ(two.positions.size(), 2u);
    EXPECT_EQ(two.positions[0], juce::Point<int>(0, 0));
    EXPECT_EQ(two.positions[1], juce::Point<int>(0, 34));
    EXPECT_EQ(two.height, 68);

    // At width 200 three 30-wide chips fit on one row: 0, 30 + 2 = 32 and 32 + 32 = 64.
    const auto row = QuibFilterViewList::flow({30, 30, 30}, 200, 1.0f);
    EXPECT_EQ(row.positions[1], juce::Point<int>(32, 0)) << "2 pixels between chips";
    EXPECT_EQ(row.positions[2], juce::Point<int>(64, 0));

    // A chip 150 wide cannot fit in a row 100 wide, so it goes to the second row at y 34.
    const auto wide = QuibFilterViewList::flow({150}, 100, 1.0f);
    EXPECT_EQ(wide.positions[0], juce::Point<int>(0, 34)) << "a chip wider than a row leaves the first empty";
    // With no chips the height is still one row: 34 x 0.75 = 25.5, cut to 25.
    EXPECT_EQ(QuibFilterViewList::flow({}, 100, 0.75f).height, static_cast<int>(34.0f * 0.75f));
}

TEST_F(BrowserLayout, PictureOfTheOpenBrowserOverThePanel)
{
    // Four presets are written, and the user preset is loaded first so that it is the current one
    // when the browser opens.
    writePreset("Factory/Bass/Deep Sub.brenor", 0.6f, {{"author", "Quib"}, {"description", "Round and low"}});
    writePreset("Factory/Pads/Glass Choir.brenor", 0.5f);
    writePreset("Factory/Leads/Screamer.brenor", 0.55f);
    const auto current = writePreset("User/Keys/Electric Piano.brenor", 0.7f, {{"tags", "Keys Vintage"}});
    model().presetBrowser().loadPreset(current.getFullPathName());
    auto& browser = openBrowser();
    ASSERT_EQ(table().visibleEntries.size(), 4);
    EXPECT_EQ(browser.nameEditor.getText(), "Electric Piano");

    // The snapshot is taken from the whole panel, so the browser is pictured over what lies
    // beneath it.
    const auto picture = panel().createComponentSnapshot(panel().getLocalBounds(), true, 1.0f);
    guiprobe::writePicture(picture, "preset-browser.png");
    // The selected row (the current preset), the star column and the button row.
    const int row = rowOf("Electric Piano");
    ASSERT_GE(row, 0);
    // The vertical middle of a row is the 37-pixel header plus 24 per row plus half a row; row 3
    // gives 37 + 72 + 12 = 121.
    const int rowY = 37 + row * 24 + 12;
    EXPECT_EQ(picture.getPixelAt(700, rowY), juce::Colour(0xff3b3f40));
    EXPECT_TRUE(guiprobe::contains(picture, juce::Colour(0xffcccccc), {600, rowY - 10, 300, 20}));
    // The pixel at (1100, 880) lies inside the CLOSE button, which spans x 958..1136 and y
    // 869..899.
    EXPECT_EQ(picture.getPixelAt(1100, 880), juce::Colour(0xffaaaaaa).interpolatedWith(juce::Colour(0xff121212), 0.8f));
}
} // namespace
