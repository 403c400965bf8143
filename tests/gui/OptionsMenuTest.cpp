// The options menu read as data (ids, texts, ticks, the preset tree and its folder cap) and
// each result's action, carried out without opening the menu.
#include "gui/mainpanel/QuibColourComponent.h"
#include "gui/presets/ColourDialog.h"
#include "gui/presets/QuibPresetPopupMenu.h"
#include "processor/ParameterIds.h"
#include "support/MenuRows.h"
#include "support/PresetListingWait.h"
#include "support/ToolbarFixture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace
{
// Counts colourChanged calls, so a test can check how many times the menu reapplied the panel
// colours.
struct CountingPanel : QuibColourComponent
{
    void colourChanged() override { ++calls; }
    int calls = 0;
};

class OptionsMenu : public ToolbarFixture
{
protected:
    void SetUp() override
    {
        // The toolbar must be open before anything else, because listing() reaches the preset
        // listing through it.
        openToolbar();
        // The layer has the panel's full 1136 x 900 size, so the dialog's position can be checked
        // against the panel's middle.
        layer.setSize(1136, 900);
        menu = std::make_unique<QuibPresetPopupMenu>(*processor, editor.get(), layer, &panelColours, listing());
        menu->useDialogs(dialogs);
        menu->useFolderOpener(opener);
    }

    void TearDown() override { menu.reset(); }

    // The menu and the toolbar share this listing object, so a refresh seen here is the one the
    // menu builds from.
    PresetListing& listing() { return panel().getToolbar()->presetListing(); }

    // The menu once the listing has caught up with the files the test wrote.
    juce::PopupMenu createMenu()
    {
        // EXPECT rather than ASSERT, so the menu is still built and the later checks still report
        // if the refresh never completes.
        EXPECT_TRUE(presetlisting::refreshed(listing()));
        return menu->createMenu();
    }

    // Returns -1.0 when no "scale" entry has been stored.
    double storedScale() { return settings().getUserSettings().getDoubleValue("scale", -1.0); }

    CountingPanel panelColours;
    juce::Component layer;
    std::unique_ptr<QuibPresetPopupMenu> menu;
};

// item is the expected row of a plain entry with its own id; sub is the row of a sub-menu, which
// carries id 0; separator is a row with id 0 and no text.
MenuRow item(int id, const char* text, bool ticked = false)
{
    return {id, text, ticked, false, false, true};
}
MenuRow sub(const char* text, bool ticked = false)
{
    return {0, text, ticked, false, true, true};
}
const MenuRow separator{0, "", false, true, false, true};

TEST_F(OptionsMenu, ItemsInOrderWithTheirIdsTextsAndTicks)
{
    const auto built = createMenu();
    // The ids do not follow the display order: 7, 4, 8, 5, 9.
    const std::vector<MenuRow> expected{sub("Microtuning"),
                                        sub("Cable Transparency"),
                                        separator,
                                        item(7, "Change UI Colors..."),
                                        item(4, "Show Presets Folder..."),
                                        item(8, "Reduce plug-in size"),
                                        item(5, "Restore original plug-in size"),
                                        item(9, "Compatibility mode (< v1.3.6)"),
                                        separator};
    EXPECT_EQ(menuRows(built), expected) << "an empty presets folder adds no preset items";

    const std::vector<MenuRow> tuning{item(2, "Load *.tun file..."), item(21, "MTS"), item(3, "Reset tuning")};
    EXPECT_EQ(menuRows(*subMenu(built, "Microtuning")), tuning);

    std::vector<MenuRow> cables;
    // Ids 10 to 20 stand for 0 % to 100 % in steps of 10. Only k == 3, the 30 % item, is ticked
    // for the default alpha.
    for (int k = 0; k <= 10; ++k)
        cables.push_back(item(10 + k, (juce::String(k * 10) + " %").toRawUTF8(), k == 3));
    EXPECT_EQ(menuRows(*subMenu(built, "Cable Transparency")), cables) << "30 % by default";
}

TEST_F(OptionsMenu, TicksFollowMtsLegacyModeAndTheCableTransparency)
{
    // Both switches are flipped through the callback before the menu is built, so the ticks must
    // reflect the new state.
    menu->optionsMenuCallback(QuibPresetPopupMenu::mtsSwitch);
    menu->optionsMenuCallback(QuibPresetPopupMenu::compatibilityMode);
    auto built = createMenu();
    EXPECT_TRUE(menuRows(*subMenu(built, "Microtuning"))[1].ticked);
    // Row 7 is the compatibility item: two sub-menus, a separator, then four items before it.
    EXPECT_TRUE(menuRows(built)[7].ticked);

    struct Case
    {
        float alpha;
        int tickedId; // 0: none
    };
    // An alpha ticks the item whose tenth it equals. 0.25 lies between two tenths and ticks none,
    // while the float 0.3 still ticks id 13.
    for (const auto& c : {Case{0.0f, 10}, Case{0.9f, 19}, Case{1.0f, 20}, Case{0.25f, 0}, Case{0.3f, 13}})
    {
        SCOPED_TRACE(c.alpha);
        settings().cableAlpha = c.alpha;
        built = createMenu();
        for (const auto& row : menuRows(*subMenu(built, "Cable Transparency")))
            EXPECT_EQ(row.ticked, row.id == c.tickedId) << row;
    }
}

TEST_F(OptionsMenu, ThePresetTreeListsFilesBeforeSubFoldersAndTicksThePathToTheCurrentPreset)
{
    // The uppercase ".BRENOR" file is listed, and "notes.txt" is not.
    for (const auto* path : {"b.brenor", "a.brenor", "Sub/c.brenor", "Sub/Deep/d.BRENOR", "Sub/notes.txt"})
        writePreset(path);
    presets.getChildFile("Other").createDirectory();
    model().presetBrowser().setCurrentPresetPath(presets.getChildFile("Sub/Deep/d.BRENOR").getFullPathName());

    const auto built = createMenu();
    const auto rows = menuRows(built);
    // 13 rows: the 9 fixed rows plus a, b, Other and Sub.
    ASSERT_EQ(rows.size(), 13u);
    const std::vector<MenuRow> tree(rows.begin() + 9, rows.end());
    auto emptyFolder = sub("Other");
    emptyFolder.enabled = false; // the framework greys a sub-menu with nothing in it
    // Files come first, sorted by name, and are numbered from 100 in that order. Sub is ticked
    // because the current preset lies inside it.
    EXPECT_EQ(tree, (std::vector<MenuRow>{item(100, "a"), item(101, "b"), emptyFolder, sub("Sub", true)}));
    EXPECT_TRUE(menuRows(*subMenu(built, "Other")).empty()) << "an empty folder still shows";

    const auto& subFolder = *subMenu(built, "Sub");
    EXPECT_EQ(menuRows(subFolder), (std::vector<MenuRow>{item(102, "c"), sub("Deep", true)}));
    EXPECT_EQ(menuRows(*subMenu(subFolder, "Deep")), (std::vector<MenuRow>{item(103, "d", true)}));

    // presetIds maps each item id to its file's full path, one entry per listed preset file.
    const auto& ids = menu->presetIds();
    ASSERT_EQ(ids.size(), 4u);
    EXPECT_EQ(ids.at(103), presets.getChildFile("Sub/Deep/d.BRENOR").getFullPathName());
}

TEST_F(OptionsMenu, TheTreeIsTheKeptListingAndFilesWrittenElsewhereShowAtALaterOpening)
{
    writePreset("a.brenor");
    createMenu();
    // The file is written after the listing has been built, and nothing tells the listing about
    // it.
    writePreset("b.brenor"); // by another program: no listing is told

    // Built directly, without the refreshed wait, so the menu sees the listing as it stands.
    auto built = menu->createMenu();
    EXPECT_EQ(menu->presetIds().size(), 1u) << "an opening reads the kept listing, never the disk";
    ASSERT_TRUE(presetlisting::settle(listing())) << "the opening asked for a refresh";
    built = menu->createMenu();
    EXPECT_EQ(menu->presetIds().size(), 2u);
    // The new file is numbered after "a" and ends the tree.
    EXPECT_EQ(menuRows(built).back(), item(101, "b"));
}

TEST_F(OptionsMenu, BeforeTheFirstListingTheTreeIsOneDisabledItem)
{
    writePreset("a.brenor");
    // A separate listing whose build gate is closed, so its first build cannot finish before the
    // menu is opened.
    PresetListing first([this] { return presets; }, "brenor");
    first.buildGate().close();
    first.refresh();
    QuibPresetPopupMenu waiting(*processor, editor.get(), layer, &panelColours, first);

    auto rows = menuRows(waiting.createMenu());
    // The note uses the presetsBeingRead id and is disabled, so it cannot be chosen as a preset.
    auto note = item(QuibPresetPopupMenu::presetsBeingRead, "Reading the presets folder...");
    note.enabled = false;
    EXPECT_EQ(rows.back(), note);
    EXPECT_TRUE(waiting.presetIds().empty());

    // Opening the gate lets the build finish; settle waits for it before the menu is rebuilt.
    first.buildGate().open();
    ASSERT_TRUE(presetlisting::settle(first));
    rows = menuRows(waiting.createMenu());
    EXPECT_EQ(rows.back(), item(100, "a"));
}

TEST_F(OptionsMenu, OnlyTheFirstThousandAndOneFoldersGetItems)
{
    // In memory: the builder walks the listing, never the disk.
    PresetFiles::Folder root{presets, {presets.getChildFile("top.brenor")}, {}};
    for (int i = 1; i <= 1001; ++i)
    {
        const auto folder = presets.getChildFile("F" + juce::String(i));
        root.subFolders.push_back({folder, {folder.getChildFile("p.brenor")}, {}});
    }
    juce::PopupMenu built;
    std::map<int, juce::String> ids;
    int folders = 0, items = 0;
    // folders and items are counters the builder keeps across its recursion; the folder cap is
    // checked against them.
    QuibPresetPopupMenu::buildPresetMenu(built, ids, root, {}, folders, items);

    // The root counts as one folder, so only F1 to F1000 receive items; F1001 is shown but stays
    // empty.
    EXPECT_EQ(ids.size(), 1001u) << "the presets folder and its first 1000 sub-folders";
    EXPECT_EQ(menuRows(built).size(), 1u + 1001u) << "every folder still shows";
    EXPECT_EQ(menuRows(*subMenu(built, "F1000")).size(), 1u);
    EXPECT_TRUE(menuRows(*subMenu(built, "F1001")).empty());
}

TEST_F(OptionsMenu, APresetItemLoadsItsFileAndAVanishedFileChangesNothing)
{
    const auto a = writePreset("a.brenor");
    const auto b = writePreset("b.brenor");
    createMenu();
    // Id 100 is "a", the first file in sorted order.
    menu->optionsMenuCallback(100);
    EXPECT_EQ(model().presetPath(), a.getFullPathName());
    EXPECT_EQ(model().presetName(), "a");

    set(ParameterIds::volume, 0.123f);
    // The file is deleted after the listing was built, so id 101 is still known but its file is
    // gone.
    b.deleteFile();
    menu->optionsMenuCallback(101);
    EXPECT_EQ(model().presetPath(), a.getFullPathName());
    EXPECT_FLOAT_EQ(value(ParameterIds::volume), 0.123f) << "no reset of the sound either";
    menu->optionsMenuCallback(150); // no such item
    EXPECT_EQ(model().presetPath(), a.getFullPathName());
}

TEST_F(OptionsMenu, EveryResultIncludingADismissalReappliesTheColours)
{
    // The results include 0, the dismissal, and a preset id. The count must equal the number of
    // calls: one colour reapplication each.
    const int results[] = {0, 2, 3, 4, 5, 7, 8, 9, 10, 15, 20, 21, 100};
    for (int result : results)
        menu->optionsMenuCallback(result);
    EXPECT_EQ(panelColours.calls, static_cast<int>(std::size(results)));
}

TEST_F(OptionsMenu, ReduceShrinksByThreeQuartersDownToTheCornersLimitAndRestoreShowsTheFirstSize)
{
    ASSERT_DOUBLE_EQ(storedScale(), 0.75);
    // 227 x 180, the smallest size a corner drag gives.
    const float smallest = 0.2f;
    float expected = 0.75f;
    for (int press = 1; press <= 10; ++press)
    {
        SCOPED_TRACE(press);
        menu->optionsMenuCallback(QuibPresetPopupMenu::reduceSize);
        // From 0.75 the presses give 0.5625, 0.4219, 0.3164 and 0.2373. The sixth press would give
        // 0.178, so from there the scale stays at the 0.2 limit.
        expected = std::max(smallest, expected * 0.75f);
        EXPECT_EQ(editor->getWidth(), QuibAudioProcessorEditor::scaledSize(expected, 1136));
        EXPECT_GE(editor->getWidth(), QuibAudioProcessorEditor::kMinimumWidth);
        EXPECT_GE(editor->getHeight(), QuibAudioProcessorEditor::kMinimumHeight);
        // The editor stores what it shows, width / 1136.
        EXPECT_NEAR(storedScale(), expected, 1.0 / 1136.0);
        // The next step starts from the stored value, which comes from the rounded width, so
        // rounding does not drift between expected and shown.
        expected = static_cast<float>(storedScale());
    }
    EXPECT_EQ(editor->getBounds().getWidth(), 227);
    EXPECT_EQ(editor->getBounds().getHeight(), 180);

    // A smaller scale stored by hand: one press gives the smallest size the corner allows.
    QuibAudioProcessorEditor::saveScale(settings(), 0.15f);
    menu->optionsMenuCallback(QuibPresetPopupMenu::reduceSize);
    EXPECT_EQ(editor->getWidth(), 227);
    EXPECT_EQ(editor->getHeight(), 180);

    menu->optionsMenuCallback(QuibPresetPopupMenu::restoreSize);
    // 0.75 x 1136 = 852 and 0.75 x 900 = 675.
    EXPECT_EQ(editor->getWidth(), 852);
    EXPECT_EQ(editor->getHeight(), 675);
    EXPECT_DOUBLE_EQ(storedScale(), 0.75) << "stored and shown agree";
    EXPECT_EQ(QuibAudioProcessorEditor::readScale(settings()), 0.75f);
}

TEST_F(OptionsMenu, TheMenuGrowsWithTheEditorButNeverShrinksBelowItsSizeAtTheOpeningScale)
{
    auto& bar = panel().getToolbar()->presetBar();
    auto& lookAndFeel = QuibLookAndFeel::getInstance();
    int width = 0, itemHeight = 0;
    // The item height is measured once at scale 1 and multiplied by each shown scale below.
    lookAndFeel.getIdealPopupMenuItemSize("Restore original plug-in size", false, 0, width, itemHeight);

    struct Case
    {
        float editorScale, menuScale;
    };
    // 0.2: the smallest editor; 0.75: the opening scale; below it the menu keeps the desktop's own size.
    for (const auto& c : {Case{0.2f, 1.0f}, Case{0.42f, 1.0f}, Case{0.74f, 1.0f}, Case{0.75f, 0.75f}, Case{1.0f, 1.0f},
                          Case{1.5f, 1.5f}})
    {
        SCOPED_TRACE(c.editorScale);
        editor->setSize(QuibAudioProcessorEditor::scaledSize(c.editorScale, 1136),
                        QuibAudioProcessorEditor::scaledSize(c.editorScale, 900));
        // As the framework's menu window takes its scale.
        const auto options = juce::PopupMenu::Options().withTargetComponent(&bar);
        // Makes the same choice the framework's menu window makes: either the target's scale or 1.
        const float shown = lookAndFeel.shouldPopupMenuScaleWithTargetComponent(options)
                                ? juce::Component::getApproximateScaleFactorForComponent(&bar)
                                : 1.0f;
        EXPECT_NEAR(shown, c.menuScale, 0.002f);
        EXPECT_GE(static_cast<float>(itemHeight) * shown, 15.0f) << "an item at least as tall as at the opening";
    }
}

TEST_F(OptionsMenu, EveryCableTransparencyIsStoredAndTheNextStartTakesIt)
{
    // Upwards ends on "100 %", downwards on "0 %": both ends must outlive a restart.
    for (const int step : {1, -1})
        for (int result = step > 0 ? 10 : 20; result >= 10 && result <= 20; result += step)
        {
            SCOPED_TRACE(result);
            menu->optionsMenuCallback(result);
            const float expected = static_cast<float>(result - 10) / 10.0f;
            EXPECT_EQ(settings().cableAlpha, expected);
            // Read back as a string under the cablealpha key; "-1" shows when nothing was stored.
            const auto stored = settings().getValue(ParameterIds::cablealpha, "-1").getDoubleValue();
            EXPECT_EQ(static_cast<float>(stored), expected);
            // A fresh QuibProperties reads the stored settings as a new start would.
            QuibProperties restarted(nullptr, 0);
            EXPECT_EQ(restarted.cableAlpha, expected);
        }
}

TEST_F(OptionsMenu, CompatibilityAndMtsItemsFlipTheirState)
{
    // Each pass flips both switches once: on in the first pass, off in the second.
    for (bool expected : {true, false})
    {
        menu->optionsMenuCallback(QuibPresetPopupMenu::compatibilityMode);
        EXPECT_EQ(model().legacyMode(), expected);
        menu->optionsMenuCallback(QuibPresetPopupMenu::mtsSwitch);
        EXPECT_EQ(value(ParameterIds::mtsEnabled), expected ? 1.0f : 0.0f);
        EXPECT_EQ(model().mtsStatus().enabled, expected) << "the engine follows at once";
    }
}

TEST_F(OptionsMenu, ResetTuningKeepsTheLockAndMts)
{
    auto table = model().tuningTable();
    // Note 60 is detuned, so a reset back to the identity table is visible.
    table[60] = 60.5f;
    model().setTuning("Quarter.tun", table);
    model().setLocked(EditorModel::Lock::tuning, true);
    set(ParameterIds::mtsEnabled, 1.0f);

    menu->optionsMenuCallback(QuibPresetPopupMenu::resetTuning);
    EXPECT_EQ(model().tuningName(), "");
    // After the reset, each of the 128 notes maps to its own number and the tuning name is empty.
    for (int note = 0; note < 128; ++note)
        EXPECT_EQ(model().tuningTable()[static_cast<size_t>(note)], static_cast<float>(note));
    EXPECT_TRUE(model().isLocked(EditorModel::Lock::tuning));
    EXPECT_TRUE(model().mtsStatus().enabled);
}

TEST_F(OptionsMenu, ShowPresetsFolderHandsTheFolderToTheFileManager)
{
    menu->optionsMenuCallback(QuibPresetPopupMenu::showPresetsFolder);
    ASSERT_EQ(opener.opened.size(), 1u);
    EXPECT_EQ(opener.opened[0], presets);
}

TEST_F(OptionsMenu, ChangeColoursShowsTheDialogInTheMiddleOfTheLayer)
{
    menu->optionsMenuCallback(QuibPresetPopupMenu::changeColours);
    auto& dialog = menu->getColourDialog();
    EXPECT_EQ(dialog.getParentComponent(), &layer);
    // The 530 x 550 dialog is centred in the 1136 x 900 layer: (1136 - 530) / 2 = 303 and (900 -
    // 550) / 2 = 175.
    EXPECT_EQ(dialog.getBounds(), juce::Rectangle<int>(303, 175, 530, 550));
}

TEST_F(OptionsMenu, LoadTuningFileOpensTheFrameworksChooserAtTheRememberedPlace)
{
    menu->optionsMenuCallback(QuibPresetPopupMenu::loadTuningFile);
    ASSERT_EQ(dialogs.choosers.size(), 1u);
    const auto& request = dialogs.choosers[0].request;
    EXPECT_EQ(request.title, "Please choose a tun file.");
    EXPECT_EQ(request.pattern, "*.tun");
    EXPECT_FALSE(request.save);
    EXPECT_FALSE(request.systemDialog);
    EXPECT_EQ(request.parent, nullptr);
    // With no tuning folder remembered, the chooser starts in the presets folder.
    EXPECT_EQ(request.start, presets) << "nothing remembered yet";

    const auto folder = presets.getChildFile("tunings");
    folder.createDirectory();
    settings().setTuningDirectory(folder.getFullPathName());
    menu->optionsMenuCallback(QuibPresetPopupMenu::loadTuningFile);
    EXPECT_EQ(dialogs.choosers.back().request.start, folder);

    // Once the remembered folder is deleted, the chooser falls back to the presets folder.
    folder.deleteRecursively();
    menu->optionsMenuCallback(QuibPresetPopupMenu::loadTuningFile);
    EXPECT_EQ(dialogs.choosers.back().request.start, presets) << "a remembered place that is gone";
}

TEST_F(OptionsMenu, ATuningChooserAnsweredAfterTheMenuIsGoneChangesNothing)
{
    menu->optionsMenuCallback(QuibPresetPopupMenu::loadTuningFile);
    // The chooser's callback is taken out before the menu is destroyed, then answered with a real
    // tuning file; the tuning must stay unchanged.
    auto chosen = std::move(dialogs.choosers.at(0).chosen);
    menu.reset();
    chosen(juce::File(BRENOR_TEST_FIXTURES).getChildFile("tuning/Just C.tun"));
    EXPECT_EQ(model().tuningName(), "");
}

// The real opener, with a stand-in program that records its arguments: the path arrives as
// one argument, untouched by any shell.
TEST(XdgFolderOpener, HandsThePathOverAsOneArgumentWithoutAShell)
{
    const auto scratch = juce::File::getSpecialLocation(juce::File::tempDirectory).getChildFile("opener-test");
    scratch.deleteRecursively();
    // The folder name is full of quotes, substitutions, separators and backquotes. A shell that
    // parsed the path would create the "pwned" file checked below.
    const auto folder = scratch.getChildFile("it's \"a\" $(touch pwned) ; `x` & folder");
    ASSERT_TRUE(folder.createDirectory());
    const auto record = scratch.getChildFile("arguments.txt");
    const auto program = scratch.getChildFile("record-arguments");
    // The script writes its argument count and then each argument on its own line, which lets the
    // test see how the path was split.
    program.replaceWithText("#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" + record.getFullPathName() + "'\n", false,
                            false, "\n");
    // 0755 makes the script executable so the opener can start it.
    ASSERT_EQ(chmod(program.getFullPathName().toRawUTF8(), 0755), 0);

    {
        XdgFolderOpener opener(program.getFullPathName());
        // A folder that does not exist is refused and nothing is started.
        EXPECT_FALSE(opener.openFolder(scratch.getChildFile("missing")));
        ASSERT_TRUE(opener.openFolder(folder));
        // The program runs on its own, so the test polls for up to 300 x 10 ms until the record
        // ends with the folder name's last word.
        for (int wait = 0; wait < 300 && !record.loadFileAsString().endsWith("folder\n"); ++wait)
            juce::Thread::sleep(10);
    }
    // "1" is the argument count: the whole path arrived as a single argument.
    EXPECT_EQ(record.loadFileAsString(), "1\n" + folder.getFullPathName() + "\n");
    EXPECT_FALSE(scratch.getChildFile("pwned").exists());
    EXPECT_FALSE(juce::File::getCurrentWorkingDirectory().getChildFile("pwned").exists());
    // Without a program path, the opener's command is "xdg-open" followed by the path.
    EXPECT_EQ(XdgFolderOpener().commandFor(folder), (juce::StringArray{"xdg-open", folder.getFullPathName()}));
    scratch.deleteRecursively();
}
} // namespace
