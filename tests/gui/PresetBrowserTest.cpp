// The preset browser at work: a selection loads its preset only when it is not the current
// one, a double-click loads and closes (but not for a file that vanished), chips, search and
// the favourites toggle filter the table, stars write the favourites file (and stay as they
// were when it cannot be written), SAVE writes metadata and renames with every failure
// reported, RELOAD rescans, OPEN FOLDER asks the folder opener; and the whole round over the
// factory bank.
#include "support/BrowserFixture.h"
#include "support/PresetBrowserFolder.h"
#include "support/PresetListingWait.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
// Before each test, two factory presets and one user preset are written and the bass preset is
// loaded, so Deep Sub is the current preset when the browser opens.
class PresetBrowser : public BrowserFixture
{
protected:
    void SetUp() override
    {
        // The second argument ends up as the volume parameter: after Glass Choir is loaded, the
        // selection test reads back 0.4.
        bass = writePreset("Factory/Bass/Deep Sub.brenor", 0.2f, {{"author", "Quib"}});
        pad = writePreset("Factory/Pads/Glass Choir.brenor", 0.4f, {{"description", "Airy"}});
        lead = writePreset("User/Leads/Screamer.brenor", 0.6f);
        model().presetBrowser().loadPreset(bass.getFullPathName());
    }

    // Looks up a filter chip by its value, scanning the view's list in order; returns nullptr when
    // no chip has that value.
    FilterComponent* chip(QuibFilterView& view, const juce::String& value)
    {
        auto& list = view.getList();
        for (int i = 0; i < list.getNumChips(); ++i)
            if (list.getChip(i).value == value)
                return &list.getChip(i);
        return nullptr;
    }

    // Calls mouseUp directly and then runs the pending messages, so anything the click posts has
    // been handled before the next check.
    void clickChip(FilterComponent& chip)
    {
        chip.mouseUp(guiprobe::mouseAtCentre(chip));
        guiprobe::runPendingMessages();
    }

    // Clicks column 1, the star column, of the given row and lets the posted messages run.
    void clickStar(int row)
    {
        table().cellClicked(row, 1, guiprobe::mouseAtCentre(table()));
        guiprobe::runPendingMessages();
    }

    // The favourites file lives at the root of the presets folder.
    juce::File favourites() { return presets.getChildFile("favorite.txt"); }
    PresetListing& listing() { return panel().getToolbar()->presetListing(); }

    juce::File bass, pad, lead;
};

TEST_F(PresetBrowser, OpeningSelectsTheCurrentPresetAndShowsItsMetadata)
{
    auto& browser = openBrowser();
    // The sound bank comes from the first folder and the tag from the second folder of each preset
    // path.
    EXPECT_EQ(visibleNames().joinIntoString(","), "Deep Sub,Glass Choir,Screamer");
    EXPECT_EQ(table().selectedEntry().path, bass.getFullPathName());
    EXPECT_EQ(browser.nameEditor.getText(), "Deep Sub");
    EXPECT_EQ(browser.presetInfo->editor(PresetInfoComponent::author).getText(), "Quib");
    EXPECT_EQ(browser.presetInfo->editor(PresetInfoComponent::soundbank).getText(), "Factory");
    EXPECT_EQ(browser.presetInfo->editor(PresetInfoComponent::tags).getText(), "Bass");
    // Nothing has been edited yet, so SAVE is not a child of the browser.
    EXPECT_EQ(browser.saveButton.getParentComponent(), nullptr);
}

TEST_F(PresetBrowser, ASelectionLoadsOnlyWhenItsPathDiffers)
{
    auto& browser = openBrowser();
    set(ParameterIds::volume, 0.9f); // an edit of the current sound
    // Clearing the selection first makes the next selection of the current row a real change.
    table().table.deselectAllRows();
    selectRow(rowOf("Deep Sub"));
    // The 0.9 edit survives, which shows that selecting the current preset's path did not load it
    // again.
    EXPECT_EQ(value(ParameterIds::volume), 0.9f) << "the current preset is not loaded again";

    selectRow(rowOf("Glass Choir"));
    EXPECT_EQ(currentPath(), pad.getFullPathName());
    EXPECT_FLOAT_EQ(value(ParameterIds::volume), 0.4f);
    EXPECT_EQ(browser.nameEditor.getText(), "Glass Choir");
    EXPECT_EQ(browser.presetInfo->editor(PresetInfoComponent::description).getText(), "Airy");
    EXPECT_TRUE(isOpen()) << "a single selection keeps the browser open";
}

TEST_F(PresetBrowser, ADoubleClickLoadsAndCloses)
{
    openBrowser();
    doubleClickRow(rowOf("Screamer"));
    EXPECT_EQ(currentPath(), lead.getFullPathName());
    EXPECT_FALSE(isOpen());
    // The double-click mark is cleared after it closes the browser.
    EXPECT_FALSE(table().doubleClicked);

    openBrowser();
    // Reopening shows the same table, with the loaded preset selected.
    EXPECT_TRUE(isOpen()) << "opened again, without a rescan";
    EXPECT_EQ(table().selectedEntry().path, lead.getFullPathName());
}

TEST_F(PresetBrowser, ADoubleClickOnAVanishedFileIsForgotten)
{
    openBrowser();
    lead.deleteFile();
    doubleClickRow(rowOf("Screamer"));
    EXPECT_TRUE(isOpen());
    EXPECT_FALSE(table().doubleClicked) << "the mark would close the browser at a later selection";
    // The current preset is still the bass, so nothing was loaded from the deleted file.
    EXPECT_EQ(currentPath(), bass.getFullPathName());

    // A later single selection loads its preset and leaves the browser open, which shows the mark
    // was not left behind.
    selectRow(rowOf("Glass Choir"));
    EXPECT_TRUE(isOpen());
    EXPECT_EQ(currentPath(), pad.getFullPathName());
}

TEST_F(PresetBrowser, ChipsSearchAndFavouritesFilterTheTable)
{
    auto& browser = openBrowser();
    auto* factory = chip(*browser.soundbankFilterView, "Factory");
    auto* leads = chip(*browser.tagFilterView, "Leads");
    ASSERT_TRUE(factory != nullptr && leads != nullptr);
    // The tag chips come from the three second-level folders: Bass, Pads and Leads.
    EXPECT_EQ(browser.tagFilterView->getList().getNumChips(), 3);

    // Each click toggles a chip; the Factory and Leads chips are both on after the second click,
    // and the third click turns Factory off again.
    clickChip(*factory);
    EXPECT_EQ(visibleNames().joinIntoString(","), "Deep Sub,Glass Choir");
    EXPECT_EQ(table().selectedEntry().path, bass.getFullPathName()) << "the current preset's row again";
    clickChip(*leads);
    EXPECT_TRUE(visibleNames().isEmpty()) << "sound bank and tag must both match";
    clickChip(*factory);
    EXPECT_EQ(visibleNames().joinIntoString(","), "Screamer");
    EXPECT_EQ(table().selectedEntry().path, juce::String()) << "the current preset is filtered out";
    // Turns the Leads chip off again, so the search below runs over all three presets.
    clickChip(*leads);

    // typeInto replaces the field's whole text.
    typeInto(*browser.searchEditor, "CHOIR");
    EXPECT_EQ(visibleNames().joinIntoString(","), "Glass Choir") << "names only, ignoring case";
    typeInto(*browser.searchEditor, "factory");
    EXPECT_TRUE(visibleNames().isEmpty()) << "the search looks at names only";
    typeInto(*browser.searchEditor, {});

    // Screamer gets a star first, so the favourites toggle has something to show.
    clickStar(rowOf("Screamer"));
    click(*browser.favouritesButton);
    EXPECT_TRUE(browser.favouritesOnly);
    EXPECT_EQ(visibleNames().joinIntoString(","), "Screamer");
    click(*browser.favouritesButton);
    EXPECT_EQ(visibleNames().size(), 3);
}

TEST_F(PresetBrowser, StarsWriteTheFavouritesFileAndAFailedWriteLeavesTheStar)
{
    openBrowser();
    clickStar(rowOf("Glass Choir"));
    EXPECT_TRUE(table().visibleEntries[rowOf("Glass Choir")].favourite);
    // A favourite is written as sound bank, tag and name separated by spaces.
    EXPECT_EQ(favourites().loadFileAsString(), "Factory Pads Glass Choir");

    // A folder where the file should be: readable as no favourites, but not writable.
    favourites().deleteFile();
    favourites().createDirectory();
    click(browser().reloadButton);
    waitForScan();
    clickStar(rowOf("Deep Sub"));
    EXPECT_FALSE(table().visibleEntries[rowOf("Deep Sub")].favourite) << "the star shows what is stored";
    // The failed write gives exactly one dialog, which names the path and the reason.
    ASSERT_EQ(dialogs.messages.size(), 1u);
    const auto& message = dialogs.messages[0].message;
    EXPECT_TRUE(message.contains(favourites().getFullPathName()) && message.contains("is not a file")) << message;
}

// Near its limit the favourites file takes no star, rename or save that would make it larger;
// each says so, and the files stay as they were.
TEST_F(PresetBrowser, AChangeThatWouldOutgrowTheFavouritesFileIsRefusedAndSaysSo)
{
    // The file is built to (1 << 20) - 1 = 1048575 bytes, one short of 1 MiB, with Deep Sub among
    // the favourites, as the assertion below checks.
    const auto before = presetbrowser::favouritesOfSize("Factory Bass Deep Sub", (1u << 20) - 1);
    favourites().replaceWithData(before.data(), before.size());
    auto& browser = openBrowser();
    ASSERT_TRUE(table().visibleEntries[rowOf("Deep Sub")].favourite);
    const auto bassBefore = bass.loadFileAsString();

    // Checks that exactly one dialog opened, that it starts with the given consequence and names
    // the file and the limit, then clears the dialogs for the next step.
    const auto says = [&](const juce::String& consequence) {
        ASSERT_EQ(dialogs.messages.size(), 1u);
        const auto& message = dialogs.messages[0].message;
        EXPECT_TRUE(message.startsWith(consequence) && message.contains(favourites().getFullPathName()) &&
                    message.contains("larger than 1 MiB"))
            << message;
        dialogs.messages.clear();
    };
    clickStar(rowOf("Glass Choir"));
    says("The star was not changed.");
    EXPECT_FALSE(table().visibleEntries[rowOf("Glass Choir")].favourite);

    // Renaming the starred Deep Sub would lengthen its favourites line, so the rename is refused
    // and the name field goes back to the old name.
    selectRow(rowOf("Deep Sub"));
    typeInto(browser.nameEditor, "Deepest Sub Of All");
    click(browser.saveButton);
    says("\"Deep Sub\" was not renamed.");
    EXPECT_TRUE(bass.existsAsFile());
    EXPECT_EQ(browser.nameEditor.getText(), "Deep Sub");

    // A longer sound bank would also lengthen the starred preset's line, so nothing is written,
    // though the text typed into the field stays.
    typeInto(browser.presetInfo->editor(PresetInfoComponent::soundbank), "Bigger Sound Bank");
    click(browser.saveButton);
    says("Nothing was saved.");
    EXPECT_EQ(bass.loadFileAsString(), bassBefore);
    EXPECT_EQ(browser.presetInfo->editor(PresetInfoComponent::soundbank).getText(), "Bigger Sound Bank")
        << "what was typed stays";

    // The favourites file is compared with what was written at the start, after all three
    // refusals.
    juce::MemoryBlock after;
    ASSERT_TRUE(favourites().loadFileAsData(after));
    EXPECT_EQ(after.toString(), juce::String(before)) << "byte for byte";
}

TEST_F(PresetBrowser, SaveWritesTheEditedTagsIntoEverySelectedFile)
{
    auto& browser = openBrowser();
    selectRow(rowOf("Deep Sub"));
    // Passing false adds the row to the selection instead of replacing it.
    selectRow(rowOf("Glass Choir"), false);
    auto& tags = browser.presetInfo->editor(PresetInfoComponent::tags);
    // The text is split on commas, semicolons and spaces, and the second "warm", which differs
    // only in case, is dropped, so the result is "Warm dark Sub".
    typeInto(tags, "Warm, dark;warm  Sub");
    EXPECT_EQ(browser.saveButton.getParentComponent(), &browser) << "an edit offers SAVE";

    click(browser.saveButton);
    EXPECT_EQ(browser.saveButton.getParentComponent(), nullptr);
    for (const auto& file : {bass, pad})
    {
        const auto xml = juce::XmlDocument::parse(file);
        ASSERT_NE(xml, nullptr);
        EXPECT_EQ(xml->getStringAttribute("tags"), "Warm dark Sub") << file.getFileName();
    }
    EXPECT_EQ(juce::XmlDocument::parse(bass)->getStringAttribute("author"), "Quib") << "other attributes stay";
    EXPECT_EQ(juce::XmlDocument::parse(pad)->getStringAttribute("description"), "Airy");
    // The table's entry takes the new tags without a rescan.
    EXPECT_EQ(table().visibleEntries[rowOf("Glass Choir")].tags.joinIntoString(" "), "Warm dark Sub");
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(PresetBrowser, SaveReportsAFileItCouldNotWrite)
{
    auto& browser = openBrowser();
    // The pad file can no longer be parsed, so writing its metadata fails.
    pad.replaceWithText("not a preset");
    selectRow(rowOf("Glass Choir"));
    selectRow(rowOf("Deep Sub"), false);
    typeInto(browser.presetInfo->editor(PresetInfoComponent::author), "Someone");
    click(browser.saveButton);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    // The single dialog names the failed preset, and the other selected file is still written.
    EXPECT_TRUE(dialogs.messages[0].message.contains("Glass Choir")) << dialogs.messages[0].message;
    EXPECT_EQ(pad.loadFileAsString(), "not a preset");
    EXPECT_EQ(juce::XmlDocument::parse(bass)->getStringAttribute("author"), "Someone");
}

TEST_F(PresetBrowser, SaveRenamesTheSelectedPresetAndRefusesBadNames)
{
    auto& browser = openBrowser();
    clickStar(rowOf("Deep Sub"));

    writePreset("Factory/Bass/Taken.brenor", 0.3f);
    // The names are a path that climbs out of the folder, a name with a slash, a blank name, the
    // name of an existing preset and a name with reserved characters; each one must be refused
    // with exactly one dialog and leave the file and its name alone.
    for (const auto* name : {"../Deep Sub", "Deep/Sub", "  ", "Taken", "Deep:Sub?"})
    {
        SCOPED_TRACE(name);
        dialogs.messages.clear();
        typeInto(browser.nameEditor, name);
        click(browser.saveButton);
        EXPECT_EQ(dialogs.messages.size(), 1u);
        EXPECT_TRUE(bass.existsAsFile());
        EXPECT_EQ(currentPath(), bass.getFullPathName());
        EXPECT_EQ(browser.nameEditor.getText(), "Deep Sub");
    }

    // No background listing is handed over from here: only the rename can change the listing.
    ASSERT_TRUE(presetlisting::refreshed(listing()));
    listing().buildGate().close();
    dialogs.messages.clear();
    // The surrounding spaces are trimmed, so the file becomes "Deeper Sub.brenor".
    typeInto(browser.nameEditor, " Deeper Sub ");
    click(browser.saveButton);
    const auto renamed = bass.getSiblingFile("Deeper Sub.brenor");
    const auto listed = listing().current();
    EXPECT_TRUE(listed->files.contains(renamed) && !listed->files.contains(bass))
        << "the arrows and the menu see the new name";
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_FALSE(bass.exists());
    EXPECT_TRUE(renamed.existsAsFile());
    EXPECT_EQ(currentPath(), renamed.getFullPathName());
    EXPECT_EQ(model().presetName(), "Deeper Sub");
    EXPECT_EQ(table().selectedEntry().name, "Deeper Sub");
    // The renamed entry keeps its star, and its favourites line is rewritten under the new name.
    EXPECT_TRUE(table().selectedEntry().favourite);
    EXPECT_EQ(favourites().loadFileAsString(), "Factory Bass Deeper Sub") << "the favourite follows the name";
}

TEST_F(PresetBrowser, SaveWithNoSelectedPresetRenamesNothing)
{
    auto& browser = openBrowser();
    table().table.deselectAllRows();
    guiprobe::runPendingMessages();
    typeInto(browser.nameEditor, "Something Else");
    // A name edit alone offers SAVE even when nothing is selected.
    EXPECT_EQ(browser.saveButton.getParentComponent(), &browser);
    click(browser.saveButton);
    EXPECT_TRUE(bass.existsAsFile() && pad.existsAsFile() && lead.existsAsFile());
    // Still exactly the three presets written by SetUp, so no file was added under the new name.
    EXPECT_EQ(presets.findChildFiles(juce::File::findFiles, true, "*.brenor").size(), 3);
    EXPECT_EQ(currentPath(), bass.getFullPathName());
    EXPECT_EQ(model().presetName(), "Deep Sub");
    EXPECT_EQ(browser.nameEditor.getText(), "Deep Sub");
}

TEST_F(PresetBrowser, EditingAFieldWithoutASelectionOffersNoSave)
{
    auto& browser = openBrowser();
    table().table.deselectAllRows();
    guiprobe::runPendingMessages();
    // With no selection, a metadata edit does not count as an edit and does not offer SAVE.
    typeInto(browser.presetInfo->editor(PresetInfoComponent::author), "Nobody");
    EXPECT_FALSE(browser.presetInfo->anyEdited());
    EXPECT_EQ(browser.saveButton.getParentComponent(), nullptr);
}

TEST_F(PresetBrowser, ReloadRescansAndOpenFolderAsksTheFolderOpener)
{
    auto& browser = openBrowser();
    // The favourites filter is turned on first, so the check after the rescan can show it was
    // turned off.
    click(*browser.favouritesButton);
    writePreset("User/Leads/Another.brenor", 0.1f);
    // The scan waits at its gate until the checks of the moment between the press and the
    // hand-over are done, however fast it would be.
    auto& catalogue = table().getCatalogue();
    // Closing the scan gate holds the rescan back, so the state between the press and the
    // hand-over can be checked.
    catalogue.scanGate().close();
    click(browser.reloadButton);
    EXPECT_TRUE(table().visibleEntries.isEmpty()) << "the table empties at once";
    EXPECT_TRUE(catalogue.isScanPending());
    catalogue.scanGate().open();
    waitForScan();
    EXPECT_FALSE(browser.favouritesButton->getToggleState()) << "a rescan shows every preset";
    EXPECT_EQ(visibleNames().size(), 4);
    // The shared listing is left to settle before its file count is read.
    ASSERT_TRUE(presetlisting::settle(listing()));
    EXPECT_EQ(listing().current()->files.size(), 4) << "the shared listing follows RELOAD";

    click(browser.openFolderButton);
    // OPEN FOLDER asks the opener exactly once, and only for the presets folder.
    ASSERT_EQ(opener.opened.size(), 1u);
    EXPECT_EQ(opener.opened[0], presets);
}

TEST_F(PresetBrowser, TheSortHeaderOrdersTheVisibleRows)
{
    openBrowser();
    clickStar(rowOf("Screamer"));
    // Column 1 forwards puts the starred Screamer first.
    table().table.getHeader().setSortColumnId(1, true);
    guiprobe::runPendingMessages();
    EXPECT_EQ(visibleNames()[0], "Screamer") << "favourites first";
    // Column 2 backwards orders the names from Z to A.
    table().table.getHeader().setSortColumnId(2, false);
    guiprobe::runPendingMessages();
    EXPECT_EQ(visibleNames().joinIntoString(","), "Screamer,Glass Choir,Deep Sub");
}

// Rows selected all over a long table stay selected through a sort and a search (those the
// search hides drop out), the last selected one still last: SAVE writes into exactly those.
TEST_F(PresetBrowser, ScatteredSelectedRowsStaySelectedThroughASortAndASearch)
{
    // Sixty presets, "Tone 00" to "Tone 59", so the selection spreads over a long table.
    for (int i = 0; i < 60; ++i)
        writePreset("User/Tones/Tone " + juce::String(i).paddedLeft('0', 2) + ".brenor", 0.5f);
    openBrowser();
    table().table.deselectAllRows();
    // Every third row gives 20 selected rows; Tone 31 then joins Tone 30, so the count of ranges
    // stays at 20.
    for (int i = 0; i < 60; i += 3)
        selectRow(rowOf("Tone " + juce::String(i).paddedLeft('0', 2)), false);
    selectRow(rowOf("Tone 31"), false);
    ASSERT_EQ(table().table.getSelectedRows().getNumRanges(), 20) << "scattered: Tone 30 and 31 are one range";

    // The selected paths are sorted case-sensitively, so comparisons do not depend on the table's
    // order.
    const auto sortedPaths = [this] {
        auto paths = table().selectedPaths();
        paths.sort(false);
        return paths;
    };
    const auto before = sortedPaths();
    table().table.getHeader().setSortColumnId(2, false);
    guiprobe::runPendingMessages();
    ASSERT_EQ(visibleNames()[0], "Tone 59") << "sorted backwards";
    EXPECT_EQ(sortedPaths(), before);
    EXPECT_EQ(table().selectedEntry().name, "Tone 31");

    // "Tone 3" leaves Tone 30 to 39 visible; of these, 30, 33, 36 and 39 were selected in every
    // third row, and Tone 31 was added, which makes five.
    typeInto(*browser().searchEditor, "Tone 3");
    juce::StringArray expected;
    for (const auto* name : {"Tone 30", "Tone 31", "Tone 33", "Tone 36", "Tone 39"})
        expected.add(presets.getChildFile("User/Tones").getChildFile(juce::String(name) + ".brenor").getFullPathName());
    expected.sort(false);
    EXPECT_EQ(sortedPaths(), expected);
    EXPECT_EQ(table().selectedEntry().name, "Tone 31");
}

TEST(PresetTableRows, ASelectionOfAscendingRowsHoldsExactlyThem)
{
    // Ranges are half-open: rows 1, 2 and 3 make [1, 4), row 7 makes [7, 8), and rows 9 and 10
    // make [9, 11).
    EXPECT_TRUE(QuibPresetListBox::rowSet({}).isEmpty());
    const auto set = QuibPresetListBox::rowSet({1, 2, 3, 7, 9, 10});
    ASSERT_EQ(set.getNumRanges(), 3);
    EXPECT_EQ(set.getRange(0), juce::Range<int>(1, 4));
    EXPECT_EQ(set.getRange(1), juce::Range<int>(7, 8));
    EXPECT_EQ(set.getRange(2), juce::Range<int>(9, 11));
    EXPECT_EQ(QuibPresetListBox::rowSet({5}).getRange(0), juce::Range<int>(5, 6));
}

// Whatever reorders or refills the table between a selection and SAVE (a sort by any column
// in either direction, a chip, a search, RELOAD), SAVE renames and rewrites the preset the
// panel shows and no other file; when the change hides that preset, selection and panel
// empty together and SAVE touches nothing.
struct TableChange
{
    const char* what;
    int sortColumn; // 0: no sort
    bool forwards;
    const char* chip;   // a sound-bank chip to click, or null
    const char* search; // typed into the search field, or null
    bool reload;
    bool shownStays; // the selected preset is still listed afterwards
};

// Every column is sorted in both directions, and there are cases for a chip, a search, a search
// that hides the shown preset after a sort, and RELOAD.
const TableChange kTableChanges[] = {
    {"favourites forwards", 1, true, nullptr, nullptr, false, true},
    {"favourites backwards", 1, false, nullptr, nullptr, false, true},
    {"name forwards", 2, true, nullptr, nullptr, false, true},
    {"name backwards", 2, false, nullptr, nullptr, false, true},
    {"tags forwards", 3, true, nullptr, nullptr, false, true},
    {"tags backwards", 3, false, nullptr, nullptr, false, true},
    {"sound bank forwards", 4, true, nullptr, nullptr, false, true},
    {"sound bank backwards", 4, false, nullptr, nullptr, false, true},
    {"a sound-bank chip", 0, true, "AAA", nullptr, false, true},
    {"a search", 0, true, nullptr, "bell", false, true},
    {"a sort, then a search that hides it", 2, false, nullptr, "Velvet", false, false},
    {"RELOAD", 0, true, nullptr, nullptr, true, true},
};

class BrowserChangeBeforeSave : public BrowserFixture
{
protected:
    // Five presets in scan order; the shown one, "Bell Tines", sits in the middle and is the
    // only favourite, with its own sound bank and tag, so that every sort moves its row.
    void writeFolder()
    {
        // The folder is wiped and written again for each case, so every case starts from the same
        // five files and the same favourite.
        presets.deleteRecursively();
        presets.createDirectory();
        writePreset("A/Lead/Mono Saw.brenor", 0.1f, {{"author", "Ann"}});
        writePreset("B/Keys/Octave Pump.brenor", 0.2f, {{"author", "Bo"}});
        writePreset("M/Keys/Bell Tines.brenor", 0.3f, {{"author", "Cy"}, {"soundbank", "AAA"}, {"tags", "Aaa"}});
        writePreset("Q/Strings/Pizzicato.brenor", 0.4f);
        writePreset("V/Keys/Velvet Keys.brenor", 0.5f, {{"description", "Soft"}});
        presets.getChildFile("favorite.txt").replaceWithText("AAA Aaa Bell Tines");
    }

    // Maps each preset's path relative to the presets folder to its bytes, so a later comparison
    // shows which files were renamed or rewritten.
    std::map<juce::String, juce::MemoryBlock> presetFiles()
    {
        std::map<juce::String, juce::MemoryBlock> files;
        for (const auto& file : presets.findChildFiles(juce::File::findFiles, true, "*.brenor"))
            file.loadFileAsData(files[file.getRelativePathFrom(presets)]);
        return files;
    }

    void apply(const TableChange& change)
    {
        auto& browser = this->browser();
        if (change.sortColumn != 0)
        {
            table().table.getHeader().setSortColumnId(change.sortColumn, change.forwards);
            guiprobe::runPendingMessages();
        }
        if (change.chip != nullptr)
        {
            auto& list = browser.soundbankFilterView->getList();
            for (int i = 0; i < list.getNumChips(); ++i)
                if (list.getChip(i).value == change.chip)
                    list.getChip(i).mouseUp(guiprobe::mouseAtCentre(list.getChip(i)));
            guiprobe::runPendingMessages();
        }
        if (change.search != nullptr)
            typeInto(*browser.searchEditor, change.search);
        if (change.reload)
        {
            click(browser.reloadButton);
            waitForScan();
        }
    }
};

TEST_F(BrowserChangeBeforeSave, SaveActsOnThePresetThePanelShows)
{
    const juce::String shown = "M/Keys/Bell Tines.brenor", renamed = "M/Keys/Sorted Rename.brenor";
    auto& browser = openBrowser();
    for (const auto& change : kTableChanges)
    {
        SCOPED_TRACE(change.what);
        writeFolder();
        // The previous case's search is cleared before the rescan; setupTable drops any sort
        // column, and resized lays the table out again.
        typeInto(*browser.searchEditor, {});
        click(browser.reloadButton);
        waitForScan();
        table().setupTable(); // no sort column
        table().resized();

        const int scanRow = rowOf("Bell Tines");
        selectRow(scanRow);
        ASSERT_EQ(currentPath(), presets.getChildFile(shown).getFullPathName());
        ASSERT_EQ(browser.nameEditor.getText(), "Bell Tines");
        const auto before = presetFiles();

        apply(change);
        if (change.shownStays)
        {
            // After RELOAD the rows come back in scan order, so the row only has to be listed;
            // after any other change it must have moved away from its scan-order row.
            ASSERT_NE(rowOf("Bell Tines"), change.reload ? -1 : scanRow) << "the change moved the row";
            EXPECT_EQ(table().selectedEntry().name, "Bell Tines") << "the selection stays on the same file";
            EXPECT_EQ(table().table.getNumSelectedRows(), 1);
            EXPECT_EQ(browser.presetInfo->editor(PresetInfoComponent::author).getText(), "Cy");
        }
        else
        {
            EXPECT_EQ(table().table.getNumSelectedRows(), 0);
            EXPECT_EQ(browser.presetInfo->editor(PresetInfoComponent::author).getText(), "")
                << "the panel empties with the selection";
        }
        // A picture is saved only for the backwards name sort.
        if (change.sortColumn == 2 && !change.forwards && change.shownStays)
            guiprobe::writePicture(panel().createComponentSnapshot(panel().getLocalBounds(), true, 1.0f),
                                   "preset-browser-sorted.png");

        typeInto(browser.nameEditor, "Sorted Rename");
        typeInto(browser.presetInfo->editor(PresetInfoComponent::author), "Someone");
        click(browser.saveButton);

        auto after = presetFiles();
        if (change.shownStays)
        {
            ASSERT_EQ(after.count(renamed), 1u) << "the shown preset was renamed";
            EXPECT_EQ(after.count(shown), 0u);
            const auto document = juce::XmlDocument::parse(presets.getChildFile(renamed));
            ASSERT_NE(document, nullptr);
            EXPECT_EQ(document->getStringAttribute("author"), "Someone");
            EXPECT_EQ(document->getStringAttribute("soundbank"), "AAA");
            // The volume is compared with the original bytes, which shows that the renamed file
            // holds Bell Tines' own sound and not another preset's.
            const auto original = juce::parseXML(before.at(shown).toString());
            ASSERT_NE(original, nullptr);
            EXPECT_EQ(document->getStringAttribute("volume"), original->getStringAttribute("volume"))
                << "its own sound";
            after.erase(renamed);
        }
        // Every other file must keep its name and bytes; when the change hid the shown preset,
        // that file must be untouched too.
        auto expected = before;
        if (change.shownStays)
            expected.erase(shown);
        EXPECT_EQ(after.size(), expected.size());
        for (const auto& [path, bytes] : expected)
        {
            SCOPED_TRACE(path);
            ASSERT_EQ(after.count(path), 1u) << "another preset lost its name";
            EXPECT_TRUE(after[path] == bytes) << "another preset was rewritten";
        }
    }
}

// The whole round in a temporary home with the factory bank installed.
class BrowserOverFactoryBank : public BrowserFixture
{};

TEST_F(BrowserOverFactoryBank, FilterSelectEditSaveAndReloadKeepFavouritesAndFiles)
{
    // Installs the factory bank into the temporary presets folder; the count must equal that of
    // the source folder.
    settings().installFactoryPresets();
    const auto before = presets.findChildFiles(juce::File::findFiles, true, "*.brenor");
    ASSERT_EQ(before.size(),
              juce::File(BRENOR_FACTORY_PRESETS).findChildFiles(juce::File::findFiles, true, "*.brenor").size());

    auto& browser = openBrowser();
    EXPECT_EQ(table().allEntries().size(), before.size());
    ASSERT_GT(browser.soundbankFilterView->getList().getNumChips(), 0);
    ASSERT_GT(browser.tagFilterView->getList().getNumChips(), 1);

    // Filter by the second tag chip, then pick the first preset it shows.
    auto& tagChip = browser.tagFilterView->getList().getChip(1);
    tagChip.mouseUp(guiprobe::mouseAtCentre(tagChip));
    guiprobe::runPendingMessages();
    ASSERT_GT(table().visibleEntries.size(), 0);
    for (const auto& entry : table().visibleEntries)
        EXPECT_TRUE(entry.tags.contains(tagChip.value, true)) << entry.name;

    // The lambda is called at once and keeps a copy of every parameter value before the selection.
    const auto valuesBefore = [this] {
        juce::Array<float> values;
        for (const auto& id : ids())
            values.add(value(id));
        return values;
    }();
    selectRow(0);
    const auto chosen = table().visibleEntries[0];
    EXPECT_EQ(currentPath(), chosen.path);
    juce::Array<float> valuesAfter;
    for (const auto& id : ids())
        valuesAfter.add(value(id));
    EXPECT_NE(valuesBefore, valuesAfter) << "the sound changed";

    // Stars the first visible row, then appends a tag to that preset's tags and saves.
    table().cellClicked(0, 1, guiprobe::mouseAtCentre(table()));
    auto& tags = browser.presetInfo->editor(PresetInfoComponent::tags);
    typeInto(tags, tags.getText() + " Favourite-Test");
    click(browser.saveButton);
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_TRUE(
        juce::XmlDocument::parse(juce::File(chosen.path))->getStringAttribute("tags").contains("Favourite-Test"));

    click(browser.reloadButton);
    waitForScan();
    // The entry is found again by its path in the rescanned catalogue.
    const auto* reread = table().getCatalogue().entryWithPath(chosen.path);
    ASSERT_NE(reread, nullptr);
    EXPECT_TRUE(reread->favourite) << "the favourite survived the rescan";
    EXPECT_TRUE(reread->tags.contains("Favourite-Test"));
    EXPECT_EQ(presets.findChildFiles(juce::File::findFiles, true, "*.brenor").size(), before.size());

    // Closing the editor while a scan is under way (held before its first file) returns.
    auto& catalogue = table().getCatalogue();
    catalogue.scanGate().close();
    click(browser.reloadButton);
    // Spins until the scan thread is blocked at the closed gate; the gate is never opened again,
    // so destroying the editor must return while the scan is still held there.
    while (!catalogue.scanGate().isHolding())
        juce::Thread::yield();
    editor.reset();
}
} // namespace
