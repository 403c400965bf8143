// The preset bar: previous and next through the presets folder's listing (kept by the
// toolbar: a press before the first listing waits for it, a save shows at once, closing the
// editor while a listing is being made returns), the name it shows whoever loaded the preset,
// its drawing, and where a press opens the options menu.
#include "processor/IQuibLoadPresetBrowser.h"
#include "processor/ParameterIds.h"
#include "support/PresetListingWait.h"
#include "support/ToolbarFixture.h"

#include <gtest/gtest.h>

namespace
{
class PresetBar : public ToolbarFixture
{
protected:
    PresetListing& listing() { return panel().getToolbar()->presetListing(); }

    void click(juce::Button& arrow)
    {
        arrow.triggerClick();
        guiprobe::runPendingMessages();
    }
};

struct StepCase
{
    const char* what;
    std::vector<const char*> files; // below the presets folder; "broken..." holds no preset
    const char* current;            // relative to the presets folder; "/..." absolute; "" none
    int direction;
    const char* expected; // the file loaded, or null: nothing happens
};

const std::vector<const char*> kThree{"a.brenor", "b.brenor", "c.brenor"};

const StepCase kStepCases[] = {
    {"empty folder next", {}, "", 1, nullptr},
    {"empty folder previous", {}, "", -1, nullptr},
    {"first file previous", kThree, "a.brenor", -1, nullptr},
    {"first file next", kThree, "a.brenor", 1, "b.brenor"},
    {"last file next", kThree, "c.brenor", 1, nullptr},
    {"last file previous", kThree, "c.brenor", -1, "b.brenor"},
    {"no current preset next", kThree, "", 1, "a.brenor"},
    {"no current preset previous", kThree, "", -1, nullptr},
    {"outside the folder next", kThree, "/elsewhere/x.brenor", 1, "a.brenor"},
    {"outside the folder previous", kThree, "/elsewhere/x.brenor", -1, nullptr},
    {"natural order", {"Pad 10.brenor", "Pad 2.brenor"}, "Pad 2.brenor", 1, "Pad 10.brenor"},
    {"into a sub folder", {"A/x.brenor", "B.brenor"}, "A/x.brenor", 1, "B.brenor"},
    {"out of a sub folder", {"A/x.brenor", "B.brenor"}, "B.brenor", -1, "A/x.brenor"},
    {"upper case extension", {"a.brenor", "B.BRENOR"}, "a.brenor", 1, "B.BRENOR"},
    {"current file vanished", kThree, "b.brenor", 1, "a.brenor"},
    {"a broken file is stepped over", {"a.brenor", "broken.brenor", "c.brenor"}, "a.brenor", 1, "c.brenor"},
    {"only broken files ahead", {"a.brenor", "broken.brenor"}, "a.brenor", 1, nullptr},
};

// One editor for the whole table: each case refills the presets folder.
TEST_F(PresetBar, ArrowsLoadTheNeighbourInTheListing)
{
    auto& bar = openToolbar().presetBar();
    for (const auto& c : kStepCases)
    {
        SCOPED_TRACE(c.what);
        presets.deleteRecursively();
        presets.createDirectory();
        for (const auto* file : c.files)
            if (juce::String(file).startsWith("broken"))
                presets.getChildFile(file).replaceWithText("<not a preset/>");
            else
                writePreset(file);

        const juce::String current(c.current);
        const auto currentPath = current.startsWith("/") ? current
                                 : current.isEmpty()     ? juce::String()
                                                         : presets.getChildFile(current).getFullPathName();
        // The current preset's own file is gone before the click.
        if (juce::String(c.what).contains("vanished"))
            juce::File(currentPath).deleteFile();
        model().presetBrowser().setCurrentPresetPath(currentPath);
        model().presetBrowser().setCurrentPresetName("Before");
        bar.timerCallback();
        ASSERT_TRUE(presetlisting::refreshed(listing()));

        click(c.direction > 0 ? bar.next() : bar.previous());

        if (c.expected == nullptr)
        {
            EXPECT_EQ(model().presetPath(), currentPath);
            EXPECT_EQ(bar.shownName(), "Before");
        }
        else
        {
            const auto expected = presets.getChildFile(c.expected);
            EXPECT_EQ(model().presetPath(), expected.getFullPathName());
            EXPECT_EQ(bar.shownName(), expected.getFileNameWithoutExtension()) << "drawn at once, not at the next tick";
        }
    }
}

// A project reopened: the new instance loaded its default preset, then the host restored the
// state saved with "b" loaded and edited. The arrows step from "b" (keeping nothing of the
// default) and the menu ticks "b", whether the state names b's file, is an older one that
// names only the preset, or names a file that is not there (a project from another machine).
struct RestoreCase
{
    const char* what;
    const char* statePath; // null: the attribute left out; "" : b's own file
};

const RestoreCase kRestoreCases[] = {
    {"the state names the file", ""},
    {"an older state without a path", nullptr},
    {"a path that is not there", "/elsewhere/b.brenor"},
};

TEST_F(PresetBar, AfterAHostStateRestoreTheArrowsAndTheMenuStartFromTheRestoredPreset)
{
    for (const auto* file : {"a.brenor", "b.brenor", "c.brenor", "default.brenor"})
        writePreset(file);
    const auto b = presets.getChildFile("b.brenor");
    auto& bar = openToolbar().presetBar();
    ASSERT_TRUE(presetlisting::refreshed(listing()));

    for (const auto& c : kRestoreCases)
        for (const int direction : {1, -1})
        {
            SCOPED_TRACE(juce::String(c.what) + (direction > 0 ? ", next" : ", previous"));
            ASSERT_TRUE(model().presetBrowser().loadPreset(b.getFullPathName()));
            set(ParameterIds::volume, 0.77f);
            juce::MemoryBlock state;
            processor->getStateInformation(state);
            if (c.statePath == nullptr || *c.statePath != 0)
            {
                auto document =
                    juce::AudioProcessor::getXmlFromBinary(state.getData(), static_cast<int>(state.getSize()));
                ASSERT_NE(document, nullptr);
                ASSERT_EQ(document->getStringAttribute("presetPath"), b.getFullPathName());
                if (c.statePath == nullptr)
                    document->removeAttribute("presetPath");
                else
                    document->setAttribute("presetPath", c.statePath);
                state.reset();
                juce::AudioProcessor::copyXmlToBinary(*document, state);
            }

            ASSERT_TRUE(model().presetBrowser().loadPreset(presets.getChildFile("default.brenor").getFullPathName()));
            processor->setStateInformation(state.getData(), static_cast<int>(state.getSize()));
            bar.timerCallback();
            EXPECT_EQ(bar.shownName(), "b");
            EXPECT_FLOAT_EQ(value(ParameterIds::volume), 0.77f) << "the restored edit";

            juce::StringArray ticked;
            const auto menu = bar.menu().createMenu();
            for (juce::PopupMenu::MenuItemIterator items(menu, true); items.next();)
                if (items.getItem().isTicked && items.getItem().itemID >= QuibPresetPopupMenu::firstPreset)
                    ticked.add(bar.menu().presetIds().at(items.getItem().itemID));
            EXPECT_EQ(ticked.joinIntoString("|"), b.getFullPathName()) << "the menu ticks the restored preset";

            click(direction > 0 ? bar.next() : bar.previous());
            EXPECT_EQ(model().presetPath(),
                      presets.getChildFile(direction > 0 ? "c.brenor" : "a.brenor").getFullPathName())
                << "one step from the restored preset";
        }
}

TEST_F(PresetBar, PressesBeforeTheFirstListingAreCarriedOutWhenItArrives)
{
    const auto a = writePreset("a.brenor");
    writePreset("b.brenor");
    const auto c = writePreset("c.brenor");
    PresetListing first([this] { return presets; }, "brenor");
    first.buildGate().close();
    first.refresh();
    juce::Component layer;
    PresetComponent bar(*processor, nullptr, layer, nullptr, first);
    model().presetBrowser().setCurrentPresetPath(a.getFullPathName());

    click(bar.next());
    click(bar.next());
    bar.timerCallback();
    EXPECT_EQ(model().presetPath(), a.getFullPathName()) << "nothing to step through yet, and no waiting";
    EXPECT_EQ(bar.waitingSteps(), 2);

    first.buildGate().open();
    ASSERT_TRUE(presetlisting::settle(first));
    bar.timerCallback();
    EXPECT_EQ(model().presetPath(), c.getFullPathName()) << "both presses, in turn";
    EXPECT_EQ(bar.shownName(), "c");
    EXPECT_EQ(bar.waitingSteps(), 0);
}

TEST_F(PresetBar, APresetSavedInTheEditorIsInTheListingAtOnce)
{
    writePreset("a.brenor");
    const auto c = writePreset("c.brenor");
    auto& toolbar = openToolbar();
    ASSERT_TRUE(presetlisting::refreshed(listing()));
    // No listing made from now on is handed over: only the save itself can put b in.
    listing().buildGate().close();

    toolbar.saveUtility().saveChosen(presets.getChildFile("b"));
    const auto b = presets.getChildFile("b.brenor");
    ASSERT_EQ(model().presetPath(), b.getFullPathName());
    click(toolbar.presetBar().next());
    EXPECT_EQ(model().presetPath(), c.getFullPathName()) << "b stands between a and c";
    click(toolbar.presetBar().previous());
    EXPECT_EQ(model().presetPath(), b.getFullPathName());
}

TEST_F(PresetBar, ClosingTheEditorWhileAListingIsMadeReturnsAndStopsIt)
{
    auto& toolbar = openToolbar();
    ASSERT_TRUE(presetlisting::refreshed(listing()));
    writePreset("new.brenor");
    listing().buildGate().close();
    toolbar.presetListing().refresh();
    presetlisting::waitUntilHeld(listing());

    editor.reset(); // returns: the held listing is let go and its thread stopped
    guiprobe::runPendingMessages();
}

TEST_F(PresetBar, PresetBarShowsDefaultUntilItsFirstTickThenFollowsLoadsMadeElsewhere)
{
    const auto file = writePreset("Elsewhere.brenor");
    model().presetBrowser().setCurrentPresetName("Before");
    auto& bar = openToolbar().presetBar();
    EXPECT_EQ(bar.getTimerInterval(), 10);
    EXPECT_EQ(bar.shownName(), "Default");
    bar.timerCallback();
    EXPECT_EQ(bar.shownName(), "Before");

    ASSERT_TRUE(model().presetBrowser().loadPreset(file.getFullPathName())); // as the browser or a host would
    bar.timerCallback();
    EXPECT_EQ(bar.shownName(), "Elsewhere");

    // The same name again, e.g. the file loaded twice: nothing to redraw, nothing lost.
    ASSERT_TRUE(model().presetBrowser().loadPreset(file.getFullPathName()));
    bar.timerCallback();
    EXPECT_EQ(bar.shownName(), "Elsewhere");
}

TEST_F(PresetBar, PresetBarDrawsTheNameOnAFieldBetweenTheArrows)
{
    model().presetBrowser().setCurrentPresetName("Wide Pad");
    auto& bar = openToolbar().presetBar();
    bar.timerCallback();
    EXPECT_EQ(bar.getBounds(), juce::Rectangle<int>(14, 8, 332, 26));
    EXPECT_EQ(bar.previous().getBounds(), juce::Rectangle<int>(0, 0, 26, 26));
    EXPECT_EQ(bar.next().getBounds(), juce::Rectangle<int>(306, 0, 26, 26));
    EXPECT_TRUE(bar.previous().pointsLeft && !bar.next().pointsLeft);

    const auto text = settings().textColour;
    const auto field = text.interpolatedWith(settings().backgroundColour, 0.8f);
    const auto image = guiprobe::render(bar, juce::Colours::magenta);
    EXPECT_EQ(image.getPixelAt(40, 3), field);
    EXPECT_TRUE(guiprobe::contains(image, text, {120, 0, 92, 26})) << "the name in the text colour, centred";
    EXPECT_FALSE(guiprobe::contains(image, text, {30, 0, 60, 26}));
}

TEST_F(PresetBar, APressOnTheBarOpensTheMenuAndAPressOnAnArrowSteps)
{
    auto& bar = openToolbar().presetBar();
    EXPECT_EQ(bar.getComponentAt(13, 13), &bar.previous());
    EXPECT_EQ(bar.getComponentAt(318, 13), &bar.next());
    EXPECT_EQ(bar.getComponentAt(100, 13), &bar);

    bar.mouseDown(guiprobe::mouseAt(bar, {100.0f, 13.0f}));
    ASSERT_EQ(dialogs.menus.size(), 1u);
    EXPECT_EQ(dialogs.menus[0].target, &bar);
    EXPECT_EQ(dialogs.menus[0].minimumWidth, 332);
}

TEST_F(PresetBar, AMenuResultAfterTheEditorClosedIsIgnored)
{
    writePreset("a.brenor");
    auto& bar = openToolbar().presetBar();
    bar.mouseDown(guiprobe::mouseAt(bar, {100.0f, 13.0f}));
    auto chosen = dialogs.menus.at(0).chosen;
    editor.reset();
    chosen(QuibPresetPopupMenu::firstPreset);
    EXPECT_EQ(model().presetPath(), "");
}
} // namespace
