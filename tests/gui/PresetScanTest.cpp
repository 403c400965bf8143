// The browser's folder scan on its worker thread: what one scan delivers, that only the newest
// scan is ever taken over, that a scan stops when cancelled or when its owner goes, and that a
// rescan lists through the shared listing. Jobs are held at the scan gate where a test must act
// while one is under way, so no outcome depends on the machine's speed.
#include "support/PresetBrowserFolder.h"
#include "support/PresetListingWait.h"

#include <gtest/gtest.h>

namespace
{
using presetbrowser::names;
using presetbrowser::waitForScan;

TEST(PresetScan, DeliversEveryPresetInNaturalOrderOnTheMessageThread)
{
    presetbrowser::Folder folder;
    for (const auto* path : {"Pad 10.brenor", "Pad 2.brenor", "Bank/Pads/Warm.brenor", "notes.txt"})
        folder.preset(path);

    PresetCatalogue catalogue(folder.root, "brenor");
    int takenOver = 0;
    bool onMessageThread = false;
    catalogue.onScanTakenOver = [&] {
        ++takenOver;
        onMessageThread = juce::MessageManager::getInstance()->isThisTheMessageThread();
    };
    EXPECT_FALSE(catalogue.hasScanResult());

    catalogue.rescan();
    EXPECT_TRUE(catalogue.entries().isEmpty()) << "nothing shows before the hand-over";
    ASSERT_TRUE(waitForScan(catalogue));
    EXPECT_EQ(takenOver, 1);
    EXPECT_TRUE(onMessageThread);
    EXPECT_TRUE(catalogue.hasScanResult());
    EXPECT_EQ(names(catalogue.entries()), juce::StringArray({"Warm", "Pad 2", "Pad 10"}));
    for (int i = 0; i < catalogue.entries().size(); ++i)
        EXPECT_EQ(catalogue.entries()[i].index, i);

    // A rescan empties the entries at once and fills them again at its hand-over.
    catalogue.rescan();
    EXPECT_TRUE(catalogue.entries().isEmpty());
    EXPECT_TRUE(catalogue.isScanPending());
    ASSERT_TRUE(waitForScan(catalogue));
    EXPECT_EQ(catalogue.entries().size(), 3);
    EXPECT_EQ(takenOver, 2);
}

TEST(PresetScan, AnEmptyOrMissingFolderStillHandsOver)
{
    presetbrowser::Folder folder;
    for (const auto& root : {folder.root, folder.root.getChildFile("missing")})
    {
        PresetCatalogue catalogue(root, "brenor");
        int takenOver = 0;
        catalogue.onScanTakenOver = [&] { ++takenOver; };
        catalogue.rescan();
        ASSERT_TRUE(waitForScan(catalogue));
        EXPECT_EQ(takenOver, 1);
        EXPECT_TRUE(catalogue.entries().isEmpty());
    }
}

TEST(PresetScan, TheTimerMayPollForTheResultInstead)
{
    presetbrowser::Folder folder;
    folder.preset("x.brenor");
    PresetCatalogue catalogue(folder.root, "brenor");
    catalogue.rescan();
    while (catalogue.isScanRunning() || catalogue.scannedFiles() < 1)
        juce::Thread::sleep(1);
    EXPECT_TRUE(catalogue.takeOverFinishedScan());
    EXPECT_EQ(catalogue.entries().size(), 1);
    EXPECT_FALSE(catalogue.takeOverFinishedScan()) << "taken over once";
}

juce::Array<juce::File> somePresets(presetbrowser::Folder& folder, int count)
{
    juce::Array<juce::File> files;
    for (int i = 0; i < count; ++i)
        files.add(folder.preset("Many/Bank/p" + juce::String(i) + ".brenor", R"(author="A" tags="T U")"));
    return files;
}

// A scan job waits at the closed gate before its first file: surely under way, surely not done.
void holdNextScan(PresetCatalogue& catalogue)
{
    catalogue.scanGate().close();
}

void waitUntilHeld(PresetCatalogue& catalogue)
{
    while (!catalogue.scanGate().isHolding())
        juce::Thread::yield();
}

TEST(PresetScan, ARescanWhileAScanRunsShowsOnlyTheNewest)
{
    presetbrowser::Folder folder;
    const auto many = somePresets(folder, 20);
    const auto few = juce::Array<juce::File>{folder.preset("Few/a.brenor"), folder.preset("Few/b.brenor")};

    PresetCatalogue catalogue(folder.root, "brenor");
    juce::Array<juce::StringArray> shown;
    catalogue.onScanTakenOver = [&] { shown.add(names(catalogue.entries())); };

    holdNextScan(catalogue);
    catalogue.scan(many);
    waitUntilHeld(catalogue);
    const auto newest = catalogue.scan(few);
    catalogue.scanGate().open();
    ASSERT_TRUE(waitForScan(catalogue));
    while (catalogue.isScanRunning())
        juce::Thread::sleep(1);
    presetbrowser::drainMessages();

    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0], juce::StringArray({"a", "b"}));
    EXPECT_EQ(catalogue.scanGeneration(), newest);
}

TEST(PresetScan, AFinishedButUndeliveredResultIsDroppedByANewerScan)
{
    presetbrowser::Folder folder;
    const auto first = juce::Array<juce::File>{folder.preset("old.brenor")};
    const auto second = juce::Array<juce::File>{folder.preset("new.brenor")};

    PresetCatalogue catalogue(folder.root, "brenor");
    juce::Array<juce::StringArray> shown;
    catalogue.onScanTakenOver = [&] { shown.add(names(catalogue.entries())); };

    catalogue.scan(first);
    while (catalogue.scannedFiles() < 1 || catalogue.isScanRunning())
        juce::Thread::sleep(1); // finished, its hand-over not yet run
    catalogue.scan(second);
    ASSERT_TRUE(waitForScan(catalogue));

    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0], juce::StringArray("new"));
}

TEST(PresetScan, CancellingStopsAHeldScanBeforeItsEnd)
{
    presetbrowser::Folder folder;
    const auto many = somePresets(folder, 20);
    PresetCatalogue catalogue(folder.root, "brenor");
    bool takenOver = false;
    catalogue.onScanTakenOver = [&] { takenOver = true; };

    holdNextScan(catalogue);
    catalogue.scan(many);
    waitUntilHeld(catalogue);
    catalogue.cancelScan(); // lets the held job go, without opening the gate
    while (catalogue.isScanRunning())
        juce::Thread::sleep(1);

    EXPECT_EQ(catalogue.scannedFiles(), 0) << "the scan stopped at its next file";
    presetbrowser::drainMessages();
    EXPECT_FALSE(takenOver);
    EXPECT_TRUE(catalogue.entries().isEmpty());
}

TEST(PresetScan, DestroyingTheCatalogueDuringAScanStopsIt)
{
    presetbrowser::Folder folder;
    const auto many = somePresets(folder, 20);
    auto catalogue = std::make_unique<PresetCatalogue>(folder.root, "brenor");
    bool takenOver = false;
    catalogue->onScanTakenOver = [&] { takenOver = true; };

    holdNextScan(*catalogue);
    catalogue->scan(many);
    waitUntilHeld(*catalogue);
    catalogue.reset(); // waits for the job, which the stop lets go from the gate
    presetbrowser::drainMessages();
    EXPECT_FALSE(takenOver);
}

TEST(PresetScan, ARescanListsAndReadsTheFavouritesOffTheMessageThread)
{
    presetbrowser::Folder folder;
    folder.preset("a.brenor");
    PresetListing listing([&folder] { return folder.root; }, "brenor");
    ASSERT_TRUE(presetlisting::refreshed(listing));
    PresetCatalogue catalogue(folder.root, "brenor");
    catalogue.useListing(&listing);

    folder.preset("Bank/b.brenor");
    holdNextScan(catalogue);
    catalogue.rescan();
    waitUntilHeld(catalogue); // before it lists: the rescan itself read nothing
    EXPECT_EQ(listing.current()->files.size(), 1);
    folder.writeFavourites("Bank  b");
    catalogue.scanGate().open();
    ASSERT_TRUE(waitForScan(catalogue));
    EXPECT_EQ(names(catalogue.entries()), juce::StringArray({"a", "b"}));
    EXPECT_TRUE(catalogue.entries()[1].favourite) << "the favourites file was read by the job";
    ASSERT_TRUE(presetlisting::settle(listing));
    EXPECT_EQ(listing.current()->files.size(), 2) << "the shared listing followed the rescan";
}
} // namespace
