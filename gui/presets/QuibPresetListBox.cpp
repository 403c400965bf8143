/*
 * Shows the filtered preset entries as a table model. visibleEntries holds copies of the
 * catalogue's entries, and getNumRows, paintCell and the click handlers all read it by row. Every
 * change of the rows goes through changeRows: it remembers the selection by key, runs the change,
 * then selects the same entries again while restoringSelection keeps selectedRowsChanged from
 * sending a change message. The catalogue reports a finished scan through onScanTakenOver, which
 * the constructor hooks to takeOverScan and the destructor unhooks.
 */
#include "gui/presets/QuibPresetListBox.h"

#include "BinaryData.h"
#include "processor/KeptText.h"

#include <algorithm>

namespace
{
// Packed ARGB colours. Odd and even unselected rows get different shades, so the rows stripe.
constexpr juce::uint32 kSelectedRow = 0xff3b3f40, kOddRow = 0xff1a1a1a, kEvenRow = 0xff1f1f1f;
constexpr juce::uint32 kSelectedInk = 0xffcccccc, kInk = 0xffaaaaaa;
constexpr juce::uint32 kFavouriteStar = 0xff0ba9e3, kPlainStar = 0xff565656;
// The widest column (1000 x 1.5 pixels) shows about a hundred characters.
constexpr int kLongestCellText = 256;

struct ColumnRow
{
    int id;
    const char* caption;
    float width, minimum, maximum; // design sizes, times the scale
};
// Left-to-right column order. The ids are PresetOrder's, so paintCell, cellClicked and sorting all
// read the same columns. At scale 1.5 the name column starts 600 pixels wide, with limits of 150
// and 1500.
constexpr ColumnRow kColumns[] = {
    {PresetOrder::favouriteColumn, " ", 40.0f, 40.0f, 70.0f},
    {PresetOrder::nameColumn, "NAME", 400.0f, 100.0f, 1000.0f},
    {PresetOrder::tagsColumn, "TAGS", 120.0f, 120.0f, 500.0f},
    {PresetOrder::soundbankColumn, "SOUNDBANK", 200.0f, 50.0f, 800.0f},
};

// A relative or empty path gives the default juce::File, so the catalogue is never handed a path
// relative to the working directory.
juce::File folderOf(const juce::String& path)
{
    return juce::File::isAbsolutePath(path) ? juce::File(path) : juce::File();
}

// The embedded star's black is recoloured. If the data cannot be parsed the result is null, which
// paintCell checks before drawing.
std::unique_ptr<juce::Drawable> star(juce::Colour colour)
{
    auto drawable =
        juce::Drawable::createFromImageData(BinaryData::star_filled_24dp_svg, BinaryData::star_filled_24dp_svgSize);
    if (drawable != nullptr)
        drawable->replaceColour(juce::Colours::black, colour);
    return drawable;
}

// Truncates toward zero: 32 at scale 0.7 is 22.4, which gives 22.
int scaled(float size, float scale)
{
    return static_cast<int>(size * scale);
}
} // namespace

QuibPresetListBox::QuibPresetListBox(const juce::String& rootPath, const juce::String& extension, float scaleToUse)
    : table({}, this), cellFont(22.0f * scaleToUse, juce::Font::plain), scale(scaleToUse),
      catalogue(folderOf(rootPath), extension)
{
    table.setOutlineThickness(0);
    table.setMultipleSelectionEnabled(true);
    setupTable();
    addAndMakeVisible(table);
    // Scroll bars appear only when needed, and scrolling without a visible bar is off in both
    // directions.
    table.getViewport()->setScrollBarsShown(true, true, false, false);

    favouriteStar = star(juce::Colour(kFavouriteStar));
    plainStar = star(juce::Colour(kPlainStar));

    // Hooked once the table and the stars are set up, since takeOverScan updates the table.
    catalogue.onScanTakenOver = [this] { takeOverScan(); };
}

QuibPresetListBox::~QuibPresetListBox()
{
    // Unhooked first, so a scan taken over during teardown no longer reaches takeOverScan.
    catalogue.onScanTakenOver = nullptr;
    // Detaches the table from this model, so it calls none of the model's overrides while the
    // members go.
    table.setModel(nullptr);
}

void QuibPresetListBox::setupTable()
{
    // At least one pixel, since a tiny scale would otherwise give a zero row height.
    table.setRowHeight(juce::jmax(1, scaled(32.0f, scale)));
    auto& header = table.getHeader();
    // All columns are removed first, so repeated calls from setScale never add them twice.
    header.removeAllColumns();
    for (const auto& column : kColumns)
        header.addColumn(column.caption, column.id, scaled(column.width, scale), scaled(column.minimum, scale),
                         scaled(column.maximum, scale));
    table.getViewport()->setScrollBarThickness(scaled(20.0f, scale));
    table.setHeaderHeight(scaled(50.0f, scale));
}

void QuibPresetListBox::setScale(float newScale)
{
    scale = newScale;
    cellFont = juce::Font(22.0f * scale, juce::Font::plain);
    setupTable();
    // resized replaces the design widths that setupTable just set with the width-based ones.
    resized();
}

void QuibPresetListBox::resized()
{
    table.setBounds(getLocalBounds());
    const int c1 = scaled(40.0f, scale);
    // a is the component's width, but never less than 600 x scale. At width 800 and scale 1 the
    // columns are star 40, name 360, tags 200 and sound bank 400. Together they span 1.25 a, so a
    // horizontal scroll bar appears.
    const int a = static_cast<int>(juce::jmax(600.0f * scale, static_cast<float>(getWidth())));
    auto& header = table.getHeader();
    header.setColumnWidth(PresetOrder::favouriteColumn, c1);
    header.setColumnWidth(PresetOrder::nameColumn, a / 2 - c1);
    header.setColumnWidth(PresetOrder::tagsColumn, a / 4);
    header.setColumnWidth(PresetOrder::soundbankColumn, a / 2);
}

void QuibPresetListBox::changeRows(Identity identity, const std::function<void()>& change)
{
    // Indices become strings so both identities share one sorted vector. String order is enough,
    // since it only serves equality lookups by binary search.
    const auto keyOf = [identity](const PresetEntry& entry) {
        return identity == Identity::path ? entry.path : juce::String(entry.index);
    };
    const bool hadSelection = table.getNumSelectedRows() > 0;
    const auto lastRow = table.getLastRowSelected();
    // The last row counts only while it is in range and still selected. Otherwise nothing is
    // remembered, and after the change the selection ends empty.
    const bool lastIsShown = juce::isPositiveAndBelow(lastRow, visibleEntries.size()) && table.isRowSelected(lastRow);
    juce::String lastKey;
    // Sorted, so that each row after the change is looked up instead of compared with every
    // selected one (all of 20,000 rows can be selected).
    std::vector<juce::String> otherKeys;
    if (lastIsShown)
    {
        lastKey = keyOf(visibleEntries.getReference(lastRow));
        forEachSelectedRow([&](int row) {
            // Selected rows past the entries have no key and are dropped.
            if (row != lastRow && row < visibleEntries.size())
                otherKeys.push_back(keyOf(visibleEntries.getReference(row)));
        });
        std::sort(otherKeys.begin(), otherKeys.end());
    }

    change();

    int newLastRow = -1;
    std::vector<int> otherRows;
    if (lastIsShown)
        for (int row = 0; row < visibleEntries.size(); ++row)
        {
            const auto key = keyOf(visibleEntries.getReference(row));
            // Only the first row with the last key becomes the new last row. A later duplicate is
            // reselected only if its key is also among the others.
            if (newLastRow < 0 && key == lastKey)
                newLastRow = row;
            else if (std::binary_search(otherKeys.begin(), otherKeys.end(), key))
                otherRows.push_back(row);
        }
    // Without the last entry the whole selection goes, not just part of it.
    if (newLastRow < 0)
        otherRows.clear();

    {
        // Set only for the update and the selection calls, so each selectedRowsChanged they cause
        // stays silent. It is reset before the repaint and the message.
        const juce::ScopedValueSetter<bool> quiet(restoringSelection, true);
        table.updateContent();
        table.setSelectedRows(rowSet(otherRows), juce::dontSendNotification);
        // Added without deselecting the others and scrolled into view, so it is the last selected
        // row again, as selectedEntry expects.
        if (newLastRow >= 0)
            table.selectRow(newLastRow, false, false);
    }
    table.repaint();
    // Only a lost selection is reported; a selection restored intact sends nothing.
    if (hadSelection && newLastRow < 0)
        sendChangeMessage();
}

void QuibPresetListBox::forEachSelectedRow(const std::function<void(int)>& visit) const
{
    // By ranges: the set's operator[] walks its ranges from the first for every index.
    const auto rows = table.getSelectedRows();
    // The set keeps its ranges sorted, so rows are visited in ascending order.
    for (const auto& range : rows.getRanges())
        for (int row = range.getStart(); row < range.getEnd(); ++row)
            visit(row);
}

juce::SparseSet<int> QuibPresetListBox::rowSet(const std::vector<int>& ascendingRows)
{
    // SparseSet::addRange sorts all its ranges each time, which for rows scattered over a long
    // list is quadratic. Cutting the gaps out of one range that covers them all, from the
    // first gap on, only ever splits the set's last range.
    juce::SparseSet<int> set;
    if (ascendingRows.empty())
        return set;
    set.addRange({ascendingRows.front(), ascendingRows.back() + 1});
    // For rows 2, 3, 7 and 9, the range [2, 10) loses [4, 7) and then [8, 9), leaving [2, 4), [7,
    // 8) and [9, 10).
    for (size_t i = 1; i < ascendingRows.size(); ++i)
        if (ascendingRows[i] > ascendingRows[i - 1] + 1)
            set.removeRange({ascendingRows[i - 1] + 1, ascendingRows[i]});
    return set;
}

void QuibPresetListBox::rescan()
{
    // Keyed by path, since a new scan may number the entries differently.
    changeRows(Identity::path, [this] {
        clear();
        catalogue.rescan();
    });
}

void QuibPresetListBox::clear()
{
    visibleEntries.clear();
    selectedSoundbanks.clear();
    selectedTags.clear();
}

void QuibPresetListBox::takeOverScan()
{
    // The whole scan, unfiltered and in scan order, replaces the visible entries.
    changeRows(Identity::path, [this] { visibleEntries = catalogue.entries(); });
    listUpdated = true;
}

void QuibPresetListBox::applyFilters(const juce::String& searchText)
{
    // Keyed by index, since the entries come from the same scan. The filters run over all entries,
    // not just the visible ones, so loosening a filter brings rows back, and any sort order is
    // lost.
    changeRows(Identity::index, [this, &searchText] {
        visibleEntries =
            PresetFilter::apply(catalogue.entries(), {favouritesOnly, selectedSoundbanks, selectedTags, searchText});
    });
}

void QuibPresetListBox::selectRowForPath(const juce::String& path)
{
    if (path.isEmpty())
        return;
    // Linear search; the first row with the path wins.
    for (int row = 0; row < visibleEntries.size(); ++row)
    {
        if (visibleEntries.getReference(row).path == path)
        {
            // Default arguments scroll the row into view and deselect the others. Like a user's
            // click, this can send a change message through selectedRowsChanged.
            table.selectRow(row);
            return;
        }
    }
}

PresetEntry QuibPresetListBox::selectedEntry() const
{
    const auto row = table.getLastRowSelected();
    // The last selected row can be one that is no longer selected, or one past the entries; both
    // give the empty entry.
    if (row >= 0 && row < visibleEntries.size() && table.isRowSelected(row))
        return visibleEntries[row];
    return {};
}

juce::StringArray QuibPresetListBox::selectedPaths() const
{
    juce::StringArray paths;
    forEachSelectedRow([this, &paths](int row) {
        // An empty path keeps one element per selected row, so the positions line up with the
        // rows.
        paths.add(row < visibleEntries.size() ? visibleEntries.getReference(row).path : juce::String());
    });
    return paths;
}

void QuibPresetListBox::refresh()
{
    changeRows(Identity::index, [this] { visibleEntries = catalogue.refreshed(visibleEntries); });
}

int QuibPresetListBox::getNumRows()
{
    return visibleEntries.size();
}

void QuibPresetListBox::paintRowBackground(juce::Graphics& g, int rowNumber, int, int, bool rowIsSelected)
{
    // Row 0 counts as even.
    if (rowIsSelected)
        g.fillAll(juce::Colour(kSelectedRow));
    else
        g.fillAll(juce::Colour(rowNumber % 2 != 0 ? kOddRow : kEvenRow));
}

void QuibPresetListBox::paintCell(juce::Graphics& g, int rowNumber, int columnId, int width, int height,
                                  bool rowIsSelected)
{
    g.setColour(juce::Colour(rowIsSelected ? kSelectedInk : kInk));
    g.setFont(cellFont);
    // Rows beyond the entries (while the list shrinks) paint as an empty entry.
    const auto entry = rowNumber >= 0 && rowNumber < visibleEntries.size() ? visibleEntries[rowNumber] : PresetEntry();

    if (columnId == PresetOrder::favouriteColumn)
    {
        // A favourite star is drawn at full opacity, a plain star at 0.8.
        auto* icon = entry.favourite ? favouriteStar.get() : plainStar.get();
        if (icon != nullptr)
            icon->drawWithin(g, {5.0f, 0.0f, static_cast<float>(width - 4), static_cast<float>(height)},
                             juce::RectanglePlacement::xLeft | juce::RectanglePlacement::yMid,
                             entry.favourite ? 1.0f : 0.8f);
        return;
    }

    // A cell shows a few dozen characters: more would only be measured and cut off.
    juce::String text;
    bool cut = false;
    // Name and sound bank are cut to kLongestCellText characters, and the entry builds its tag
    // text to that length. An unknown column draws nothing.
    if (columnId == PresetOrder::nameColumn)
        text = KeptText::firstCharacters(entry.name, kLongestCellText, cut);
    else if (columnId == PresetOrder::tagsColumn)
        text = entry.tagText(kLongestCellText);
    else if (columnId == PresetOrder::soundbankColumn)
        text = KeptText::firstCharacters(entry.soundbank, kLongestCellText, cut);
    else
        return;
    // Text starts 20 pixels in. With ellipses on, text wider than the cell ends in an ellipsis.
    g.drawText(text, 20, 0, width - 4, height, juce::Justification::centredLeft, true);
}

void QuibPresetListBox::cellClicked(int rowNumber, int columnId, const juce::MouseEvent&)
{
    // Only a click on the star of an existing row acts.
    if (columnId != PresetOrder::favouriteColumn || rowNumber < 0 || rowNumber >= visibleEntries.size())
        return;
    const auto& entry = visibleEntries.getReference(rowNumber);
    // The catalogue writes the file at once; a mark that could not be stored is not shown.
    const auto written = catalogue.setFavourite(entry.index, !entry.favourite);
    // entry refers into visibleEntries, which refresh replaces, so entry is read only before this
    // call.
    refresh();
    // The catalogue's state is shown either way. The callback, when set, hears only of a failed
    // write.
    if (written != PresetCatalogue::FavouritesWrite::written && onFavouriteNotSaved)
        onFavouriteNotSaved(written);
}

void QuibPresetListBox::cellDoubleClicked(int, int, const juce::MouseEvent&)
{
    // Set before the message, so a listener can tell the double-click from a selection change. It
    // is not cleared here.
    doubleClicked = true;
    sendChangeMessage();
}

void QuibPresetListBox::sortOrderChanged(int newSortColumnId, bool isForwards)
{
    changeRows(Identity::index, [this, newSortColumnId, isForwards] {
        // Fewer than two rows need no sort. Keyed by index, since sorting keeps the same entries.
        if (visibleEntries.size() >= 2)
            PresetOrder::sort(visibleEntries, newSortColumnId, isForwards);
    });
}

void QuibPresetListBox::selectedRowsChanged(int)
{
    // Stays silent while changeRows restores a selection.
    if (!restoringSelection)
        sendChangeMessage();
}
