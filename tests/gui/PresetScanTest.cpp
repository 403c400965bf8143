// The browser's folder scan on its worker thread: what one scan delivers, that only the newest
// scan is ever taken over, and that a scan stops when cancelled or when its owner goes.
#include "support/PresetBrowserFolder.h"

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

// Files enough that a scan is still reading when the test acts.
juce::Array<juce::File> manyPresets(presetbrowser::Folder& folder, int count)
{
    juce::Array<juce::File> files;
    for (int i = 0; i < count; ++i)
        files.add(folder.preset("Many/Bank/p" + juce::String(i) + ".brenor", R"(author="A" tags="T U")"));
    return files;
}

void waitUntilReading(const PresetCatalogue& catalogue)
{
    while (catalogue.scannedFiles() < 1)
        juce::Thread::yield();
}

TEST(PresetScan, ARescanWhileAScanRunsShowsOnlyTheNewest)
{
    presetbrowser::Folder folder;
    const auto many = manyPresets(folder, 3000);
    const auto few = juce::Array<juce::File>{folder.preset("Few/a.brenor"), folder.preset("Few/b.brenor")};

    PresetCatalogue catalogue(folder.root, "brenor");
    juce::Array<juce::StringArray> shown;
    catalogue.onScanTakenOver = [&] { shown.add(names(catalogue.entries())); };

    catalogue.scan(many);
    waitUntilReading(catalogue);
    const auto newest = catalogue.scan(few);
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

TEST(PresetScan, CancellingStopsTheScanBeforeItsEnd)
{
    presetbrowser::Folder folder;
    const auto many = manyPresets(folder, 3000);
    PresetCatalogue catalogue(folder.root, "brenor");
    bool takenOver = false;
    catalogue.onScanTakenOver = [&] { takenOver = true; };

    catalogue.scan(many);
    waitUntilReading(catalogue);
    catalogue.cancelScan();
    while (catalogue.isScanRunning())
        juce::Thread::sleep(1);

    EXPECT_LT(catalogue.scannedFiles(), many.size()) << "the scan stopped at its next file";
    presetbrowser::drainMessages();
    EXPECT_FALSE(takenOver);
    EXPECT_TRUE(catalogue.entries().isEmpty());
}

TEST(PresetScan, DestroyingTheCatalogueDuringAScanStopsIt)
{
    presetbrowser::Folder folder;
    const auto many = manyPresets(folder, 3000);
    auto catalogue = std::make_unique<PresetCatalogue>(folder.root, "brenor");
    bool takenOver = false;
    catalogue->onScanTakenOver = [&] { takenOver = true; };

    catalogue->scan(many);
    waitUntilReading(*catalogue);
    catalogue.reset(); // waits for the job, which stops at its next file
    presetbrowser::drainMessages();
    EXPECT_FALSE(takenOver);
}
} // namespace
