// The preset browser's table: a favourite star, the name, the tags and the sound bank of each
// visible preset. A click on a star marks or unmarks the favourite and writes the favourites
// file at once; a click on a column header sorts the rows; rows can be selected, several at a
// time; a double-click asks the browser to load the preset and close. Selection changes and
// double-clicks reach the browser as (coalesced, asynchronous) change messages.
//
// The entries come from the catalogue's folder scan; the visible ones are filtered copies in
// scan order, which the filters rebuild and sorting reorders.
#pragma once

#include "gui/presets/PresetCatalogue.h"
#include "gui/presets/PresetChips.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

class QuibPresetListBox : public juce::Component, public juce::TableListBoxModel, public juce::ChangeBroadcaster
{
public:
    // rootPath: the presets folder (with or without its trailing separator); extension
    // without the dot.
    QuibPresetListBox(const juce::String& rootPath, const juce::String& extension, float scale);
    ~QuibPresetListBox() override;

    // Row height, columns, scroll-bar thickness and header height for the scale. Rebuilding
    // the columns drops the sort column; the rows keep their order.
    void setupTable();
    // A plain cell font of height 22 x scale, the table set up and laid out again.
    void setScale(float scale);
    int getHeaderHeight() const { return table.getHeader().getHeight(); }

    // Empties the table and the filter selections and scans the presets folder again; the
    // rows come back when the scan is taken over.
    void rescan();
    // Empties the visible entries and the chip selections.
    void clear();
    // The visible entries: all entries that pass the filters with this search text, in scan
    // order.
    void applyFilters(const juce::String& searchText);
    // Selects the row with exactly this path as the only one and scrolls to it; no such row
    // (or an empty path) leaves the selection alone.
    void selectRowForPath(const juce::String& path);

    // The visible entry of the last selected row while that row is selected, else an empty
    // entry.
    PresetEntry selectedEntry() const;
    // The visible entries' paths at the selected rows in ascending row order (empty for a row
    // beyond them).
    juce::StringArray selectedPaths() const;
    // The visible entries as the catalogue now holds them (after a save or a rename), in
    // their rows.
    void refresh();

    const juce::Array<PresetEntry>& allEntries() const { return catalogue.entries(); }
    PresetCatalogue& getCatalogue() { return catalogue; }

    void resized() override;

    int getNumRows() override;
    void paintRowBackground(juce::Graphics& g, int rowNumber, int width, int height, bool rowIsSelected) override;
    void paintCell(juce::Graphics& g, int rowNumber, int columnId, int width, int height, bool rowIsSelected) override;
    void cellClicked(int rowNumber, int columnId, const juce::MouseEvent& event) override;
    void cellDoubleClicked(int rowNumber, int columnId, const juce::MouseEvent& event) override;
    void sortOrderChanged(int newSortColumnId, bool isForwards) override;
    void selectedRowsChanged(int lastRowSelected) override;

    // The rows as a selection, in time linear in their number (they ascend).
    static juce::SparseSet<int> rowSet(const std::vector<int>& ascendingRows);

    juce::Array<PresetEntry> visibleEntries;
    juce::TableListBox table;
    juce::StringArray selectedSoundbanks, selectedTags;
    juce::Font cellFont;
    bool doubleClicked = false;
    float scale;
    // Set when a scan was taken over; the browser clears it when it rebuilt the chips.
    bool listUpdated = false;
    bool favouritesOnly = false;

    // Called when a star could not be changed (the favourites file was not written); the mark
    // stays as it was.
    std::function<void(PresetCatalogue::FavouritesWrite)> onFavouriteNotSaved;

private:
    // How a row's entry is found again after the rows changed: by index while the entries are
    // those of one scan (a rename changes the path), by path across scans.
    enum class Identity
    {
        index,
        path
    };
    // Runs change, which reorders or replaces the visible entries, and selects the same entries
    // again, the last selected one last, without a change message: the browser's panel still
    // shows what is selected. When that last entry is no longer visible, the selection is
    // cleared instead and the browser told, so that its panel empties with it. Every change of
    // the rows goes through here, since SAVE acts on the selected rows.
    void changeRows(Identity identity, const std::function<void()>& change);
    void forEachSelectedRow(const std::function<void(int)>& visit) const;
    void takeOverScan();

    bool restoringSelection = false;

    std::unique_ptr<juce::Drawable> favouriteStar, plainStar;
    // Last: its scan job stops and is waited for before the rest goes.
    PresetCatalogue catalogue;

    JUCE_DECLARE_NON_COPYABLE(QuibPresetListBox)
};
