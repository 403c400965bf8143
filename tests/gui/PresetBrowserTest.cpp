// The preset browser at work: a selection loads its preset only when it is not the current
// one, a double-click loads and closes (but not for a file that vanished), chips, search and
// the favourites toggle filter the table, stars write the favourites file (and stay as they
// were when it cannot be written), SAVE writes metadata and renames with every failure
// reported, RELOAD rescans, OPEN FOLDER asks the folder opener; and the whole round over the
// factory bank.
#include "support/BrowserFixture.h"
#include "support/PresetListingWait.h"

#include <gtest/gtest.h>

namespace
{
class PresetBrowser : public BrowserFixture
{
protected:
    void SetUp() override
    {
        bass = writePreset("Factory/Bass/Deep Sub.brenor", 0.2f, {{"author", "Quib"}});
        pad = writePreset("Factory/Pads/Glass Choir.brenor", 0.4f, {{"description", "Airy"}});
        lead = writePreset("User/Leads/Screamer.brenor", 0.6f);
        model().presetBrowser().loadPreset(bass.getFullPathName());
    }

    FilterComponent* chip(QuibFilterView& view, const juce::String& value)
    {
        auto& list = view.getList();
        for (int i = 0; i < list.getNumChips(); ++i)
            if (list.getChip(i).value == value)
                return &list.getChip(i);
        return nullptr;
    }

    void clickChip(FilterComponent& chip)
    {
        chip.mouseUp(guiprobe::mouseAtCentre(chip));
        guiprobe::runPendingMessages();
    }

    void clickStar(int row)
    {
        table().cellClicked(row, 1, guiprobe::mouseAtCentre(table()));
        guiprobe::runPendingMessages();
    }

    juce::File favourites() { return presets.getChildFile("favorite.txt"); }
    PresetListing& listing() { return panel().getToolbar()->presetListing(); }

    juce::File bass, pad, lead;
};

TEST_F(PresetBrowser, OpeningSelectsTheCurrentPresetAndShowsItsMetadata)
{
    auto& browser = openBrowser();
    EXPECT_EQ(visibleNames().joinIntoString(","), "Deep Sub,Glass Choir,Screamer");
    EXPECT_EQ(table().selectedEntry().path, bass.getFullPathName());
    EXPECT_EQ(browser.nameEditor.getText(), "Deep Sub");
    EXPECT_EQ(browser.presetInfo->editor(PresetInfoComponent::author).getText(), "Quib");
    EXPECT_EQ(browser.presetInfo->editor(PresetInfoComponent::soundbank).getText(), "Factory");
    EXPECT_EQ(browser.presetInfo->editor(PresetInfoComponent::tags).getText(), "Bass");
    EXPECT_EQ(browser.saveButton.getParentComponent(), nullptr);
}

TEST_F(PresetBrowser, ASelectionLoadsOnlyWhenItsPathDiffers)
{
    auto& browser = openBrowser();
    set(ParameterIds::volume, 0.9f); // an edit of the current sound
    table().table.deselectAllRows();
    selectRow(rowOf("Deep Sub"));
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
    EXPECT_FALSE(table().doubleClicked);

    openBrowser();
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
    EXPECT_EQ(currentPath(), bass.getFullPathName());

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
    EXPECT_EQ(browser.tagFilterView->getList().getNumChips(), 3);

    clickChip(*factory);
    EXPECT_EQ(visibleNames().joinIntoString(","), "Deep Sub,Glass Choir");
    EXPECT_EQ(table().selectedEntry().path, bass.getFullPathName()) << "the current preset's row again";
    clickChip(*leads);
    EXPECT_TRUE(visibleNames().isEmpty()) << "sound bank and tag must both match";
    clickChip(*factory);
    EXPECT_EQ(visibleNames().joinIntoString(","), "Screamer");
    EXPECT_EQ(table().selectedEntry().path, juce::String()) << "the current preset is filtered out";
    clickChip(*leads);

    typeInto(*browser.searchEditor, "CHOIR");
    EXPECT_EQ(visibleNames().joinIntoString(","), "Glass Choir") << "names only, ignoring case";
    typeInto(*browser.searchEditor, "factory");
    EXPECT_TRUE(visibleNames().isEmpty()) << "the search looks at names only";
    typeInto(*browser.searchEditor, {});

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
    EXPECT_EQ(favourites().loadFileAsString(), "Factory Pads Glass Choir");

    // A folder where the file should be: readable as no favourites, but not writable.
    favourites().deleteFile();
    favourites().createDirectory();
    click(browser().reloadButton);
    waitForScan();
    clickStar(rowOf("Deep Sub"));
    EXPECT_FALSE(table().visibleEntries[rowOf("Deep Sub")].favourite) << "the star shows what is stored";
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_TRUE(dialogs.messages[0].message.contains("favourites"));
}

TEST_F(PresetBrowser, SaveWritesTheEditedTagsIntoEverySelectedFile)
{
    auto& browser = openBrowser();
    selectRow(rowOf("Deep Sub"));
    selectRow(rowOf("Glass Choir"), false);
    auto& tags = browser.presetInfo->editor(PresetInfoComponent::tags);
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
    EXPECT_EQ(table().visibleEntries[rowOf("Glass Choir")].tags.joinIntoString(" "), "Warm dark Sub");
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(PresetBrowser, SaveReportsAFileItCouldNotWrite)
{
    auto& browser = openBrowser();
    pad.replaceWithText("not a preset");
    selectRow(rowOf("Glass Choir"));
    selectRow(rowOf("Deep Sub"), false);
    typeInto(browser.presetInfo->editor(PresetInfoComponent::author), "Someone");
    click(browser.saveButton);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_TRUE(dialogs.messages[0].message.contains("Glass Choir")) << dialogs.messages[0].message;
    EXPECT_EQ(pad.loadFileAsString(), "not a preset");
    EXPECT_EQ(juce::XmlDocument::parse(bass)->getStringAttribute("author"), "Someone");
}

TEST_F(PresetBrowser, SaveRenamesTheSelectedPresetAndRefusesBadNames)
{
    auto& browser = openBrowser();
    clickStar(rowOf("Deep Sub"));

    writePreset("Factory/Bass/Taken.brenor", 0.3f);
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
    EXPECT_TRUE(table().selectedEntry().favourite);
    EXPECT_EQ(favourites().loadFileAsString(), "Factory Bass Deeper Sub") << "the favourite follows the name";
}

TEST_F(PresetBrowser, SaveWithNoSelectedPresetRenamesNothing)
{
    auto& browser = openBrowser();
    table().table.deselectAllRows();
    guiprobe::runPendingMessages();
    typeInto(browser.nameEditor, "Something Else");
    EXPECT_EQ(browser.saveButton.getParentComponent(), &browser);
    click(browser.saveButton);
    EXPECT_TRUE(bass.existsAsFile() && pad.existsAsFile() && lead.existsAsFile());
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
    typeInto(browser.presetInfo->editor(PresetInfoComponent::author), "Nobody");
    EXPECT_FALSE(browser.presetInfo->anyEdited());
    EXPECT_EQ(browser.saveButton.getParentComponent(), nullptr);
}

TEST_F(PresetBrowser, ReloadRescansAndOpenFolderAsksTheFolderOpener)
{
    auto& browser = openBrowser();
    click(*browser.favouritesButton);
    writePreset("User/Leads/Another.brenor", 0.1f);
    // The scan waits at its gate until the checks of the moment between the press and the
    // hand-over are done, however fast it would be.
    auto& catalogue = table().getCatalogue();
    catalogue.scanGate().close();
    click(browser.reloadButton);
    EXPECT_TRUE(table().visibleEntries.isEmpty()) << "the table empties at once";
    EXPECT_TRUE(catalogue.isScanPending());
    catalogue.scanGate().open();
    waitForScan();
    EXPECT_FALSE(browser.favouritesButton->getToggleState()) << "a rescan shows every preset";
    EXPECT_EQ(visibleNames().size(), 4);
    ASSERT_TRUE(presetlisting::settle(listing()));
    EXPECT_EQ(listing().current()->files.size(), 4) << "the shared listing follows RELOAD";

    click(browser.openFolderButton);
    ASSERT_EQ(opener.opened.size(), 1u);
    EXPECT_EQ(opener.opened[0], presets);
}

TEST_F(PresetBrowser, TheSortHeaderOrdersTheVisibleRows)
{
    openBrowser();
    clickStar(rowOf("Screamer"));
    table().table.getHeader().setSortColumnId(1, true);
    guiprobe::runPendingMessages();
    EXPECT_EQ(visibleNames()[0], "Screamer") << "favourites first";
    table().table.getHeader().setSortColumnId(2, false);
    guiprobe::runPendingMessages();
    EXPECT_EQ(visibleNames().joinIntoString(","), "Screamer,Glass Choir,Deep Sub");
}

// The whole round in a temporary home with the factory bank installed.
class BrowserOverFactoryBank : public BrowserFixture
{};

TEST_F(BrowserOverFactoryBank, FilterSelectEditSaveAndReloadKeepFavouritesAndFiles)
{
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

    table().cellClicked(0, 1, guiprobe::mouseAtCentre(table()));
    auto& tags = browser.presetInfo->editor(PresetInfoComponent::tags);
    typeInto(tags, tags.getText() + " Favourite-Test");
    click(browser.saveButton);
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_TRUE(
        juce::XmlDocument::parse(juce::File(chosen.path))->getStringAttribute("tags").contains("Favourite-Test"));

    click(browser.reloadButton);
    waitForScan();
    const auto* reread = table().getCatalogue().entryWithPath(chosen.path);
    ASSERT_NE(reread, nullptr);
    EXPECT_TRUE(reread->favourite) << "the favourite survived the rescan";
    EXPECT_TRUE(reread->tags.contains("Favourite-Test"));
    EXPECT_EQ(presets.findChildFiles(juce::File::findFiles, true, "*.brenor").size(), before.size());

    // Closing the editor while a scan is under way (held before its first file) returns.
    auto& catalogue = table().getCatalogue();
    catalogue.scanGate().close();
    click(browser.reloadButton);
    while (!catalogue.scanGate().isHolding())
        juce::Thread::yield();
    editor.reset();
}
} // namespace
