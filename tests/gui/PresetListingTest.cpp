// The kept listing of the presets folder: the same files, order and tree as a fresh read of the
// disk after every kind of change made elsewhere (with folder times old enough to be trusted,
// and new ones), nothing new handed over when nothing changed, changes made through the program
// shown at once and never undone by a listing that started before them, the folder asked anew
// at each refresh, listings made for the browser's scan, and closing while a listing is held.
#include "support/PresetBrowserFolder.h"
#include "support/PresetListingWait.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

namespace
{
using presetlisting::refreshed;
using presetlisting::settle;

// The tree as text, one line per folder (relative path, then its files' names).
juce::String describe(const PresetFiles::Folder& node, const juce::File& root)
{
    // File names go in the order node.files holds them, so the text catches a wrong order as well
    // as a wrong set.
    juce::StringArray names;
    for (const auto& file : node.files)
        names.add(file.getFileName());
    // Each line starts with the folder's path relative to root, so two reads of the same tree give
    // equal text wherever the temporary folder lies.
    auto text = node.folder.getRelativePathFrom(root) + ": " + names.joinIntoString(",") + "\n";
    // Depth first, in subFolders order, so two trees with the same folders in a different order
    // give different text.
    for (const auto& child : node.subFolders)
        text += describe(child, root);
    return text;
}

// Every folder below root (and root) dated an hour back: their times are then trusted.
void age(const juce::File& root)
{
    const auto past = juce::Time::getCurrentTime() - juce::RelativeTime::hours(1);
    for (const auto& folder : root.findChildFiles(juce::File::findDirectories, true, "*"))
        folder.setLastModificationTime(past);
    root.setLastModificationTime(past);
}

// Each test gets a fresh temporary folder and a listing whose folder callback reads the member
// root at each call. Assigning root therefore points later refreshes elsewhere.
class PresetListingTest : public ::testing::Test
{
protected:
    // The listing equals a fresh read of the disk, files and tree.
    void expectListingOfDisk(const char* what)
    {
        SCOPED_TRACE(what);
        const auto current = listing.current();
        // ASSERT ends the check here, so a missing listing is never dereferenced below.
        ASSERT_NE(current, nullptr);
        EXPECT_EQ(current->root, root);
        // PresetFiles::list is the fresh read of the disk; relativePaths keeps its order, so the
        // files must match in order as well.
        EXPECT_EQ(presetlisting::relativePaths(current->files, root),
                  presetlisting::relativePaths(PresetFiles::list(root, "brenor"), root));
        EXPECT_EQ(describe(current->tree, root), describe(PresetFiles::scan(root, "brenor"), root));
    }

    // This dereferences current() without a check, so call it only after a refresh has produced a
    // listing.
    juce::StringArray listed() { return presetlisting::relativePaths(listing.current()->files, root); }

    // Declaration order matters: root is copied from folder.root, and listing's callback reads
    // root, so folder must come first and listing last.
    presetbrowser::Folder folder;
    juce::File root = folder.root;
    PresetListing listing{[this] { return root; }, "brenor"};
};

TEST_F(PresetListingTest, NothingIsListedBeforeTheFirstRefreshThenTheFolderAsTheFileListReadsIt)
{
    // Mixed-case extensions, a text file, a dot-named file and nested folders. The test takes no
    // view on which of them are listed; it only requires agreement with PresetFiles::list.
    for (const auto* path : {"Pad 10.brenor", "Pad 2.brenor", "LOUD.BRENOR", "notes.txt", ".hidden.brenor",
                             "Bass/Sub 1.brenor", "Bass/Deep/x.Brenor", "Bass Deep.brenor"})
        folder.preset(path);
    root.getChildFile("Empty").createDirectory();

    // Before any refresh there is no listing at all, and nothing is pending.
    EXPECT_EQ(listing.current(), nullptr);
    EXPECT_TRUE(listing.isSettled()) << "nothing asked for";
    ASSERT_TRUE(refreshed(listing));
    expectListingOfDisk("first listing");
    // The top-level folders are Bass (Bass/Deep sits inside it) and Empty, which makes two.
    EXPECT_EQ(listing.current()->tree.subFolders.size(), 2u) << "the empty folder is in the tree";
}

// A change made straight on disk that is never reported to the listing.
struct OutsideChange
{
    const char* what;
    std::function<void(presetbrowser::Folder&)> change;
};

const OutsideChange kOutsideChanges[] = {
    {"a file added at the top", [](auto& f) { f.preset("Pad 3.brenor"); }},
    {"files added whose places lie between a folder's files",
     [](auto& f) {
         f.preset("Bank Deep.brenor");
         f.preset("Bank.brenor");
         // bank differs from Bank only in letter case. Where the file lands depends on the file
         // system, which the disk comparison accepts either way.
         f.preset("bank/Lead 10.brenor");
     }},
    {"a file added two folders down", [](auto& f) { f.preset("Bank/Pads/Soft.brenor"); }},
    {"a file removed", [](auto& f) { f.root.getChildFile("Bank/Pads/Warm.brenor").deleteFile(); }},
    {"a file renamed",
     [](auto& f) { f.root.getChildFile("Bank/Lead.brenor").moveFileTo(f.root.getChildFile("Bank/Lead 2.brenor")); }},
    {"a file that is no preset added", [](auto& f) { f.root.getChildFile("Bank/readme.txt").create(); }},
    {"a new folder with a preset", [](auto& f) { f.preset("New Bank/Keys/Piano.brenor"); }},
    {"a new folder with more presets than are put in one by one",
     [](auto& f) {
         // One hundred files in a single new folder.
         for (int i = 0; i < 100; ++i)
             f.preset("Big/p" + juce::String(i) + ".brenor");
     }},
    {"a folder removed", [](auto& f) { f.root.getChildFile("Bank/Pads").deleteRecursively(); }},
    {"a folder renamed",
     [](auto& f) { f.root.getChildFile("Bank/Pads").moveFileTo(f.root.getChildFile("Bank/Pads Old")); }},
    {"a folder moved under another",
     [](auto& f) { f.root.getChildFile("Other").moveFileTo(f.root.getChildFile("Bank/Pads/Other")); }},
};

TEST_F(PresetListingTest, ChangesMadeElsewhereShowAfterARefresh)
{
    // Each of the eleven changes runs twice, with aged and with fresh folder times: 22 rounds on
    // one listing.
    for (const bool aged : {true, false})
        for (const auto& c : kOutsideChanges)
        {
            SCOPED_TRACE(aged ? "folder times trusted" : "folders just changed");
            // The disk is rebuilt under the same listing, so every "before" check also proves that
            // the listing follows a whole rebuild.
            root.deleteRecursively();
            for (const auto* path : {"Pad 2.brenor", "Bank/Lead.brenor", "Bank/Pads/Warm.brenor", "Other/x.brenor"})
                folder.preset(path);
            if (aged)
                age(root);
            ASSERT_TRUE(refreshed(listing));
            expectListingOfDisk("before");

            // No fileWritten or fileMoved report follows, so only the refresh can find the change.
            c.change(folder);
            ASSERT_TRUE(refreshed(listing));
            expectListingOfDisk(c.what);
        }
}

TEST_F(PresetListingTest, ARefreshOfAnUnchangedFolderHandsOverNothingNew)
{
    for (const auto* path : {"a.brenor", "Bank/b.brenor", "Bank/Pads/c.brenor"})
        folder.preset(path);
    // Folders changed a moment ago are read again, but give the same contents.
    for (const bool aged : {false, true})
    {
        SCOPED_TRACE(aged ? "folder times trusted" : "folders just changed");
        if (aged)
            age(root);
        ASSERT_TRUE(refreshed(listing));
        const auto first = listing.current();
        ASSERT_TRUE(refreshed(listing));
        // Pointer equality: the second refresh found nothing to change and kept the object it had.
        EXPECT_EQ(listing.current(), first) << "the same listing object: nothing was sorted or handed over again";
    }
}

TEST_F(PresetListingTest, ChangesMadeThroughTheProgramShowAtOnce)
{
    folder.preset("b.brenor");
    folder.preset("Bank/x.brenor");
    ASSERT_TRUE(refreshed(listing));
    // Each report is checked before any message runs: no background listing can have helped.
    struct Step
    {
        const char* what;
        std::function<void()> act;
        juce::StringArray expected;
    };
    // The expected arrays give the order, e.g. b.brenor before Bank/x.brenor, Bank/Pads/p.brenor
    // before Bank/x.brenor, and c.brenor after every Bank path.
    const Step steps[] = {
        {"a new file at the top",
         [&] { listing.fileWritten(folder.preset("a.brenor")); },
         {"a.brenor", "b.brenor", "Bank/x.brenor"}},
        {"a new file in a new folder",
         [&] { listing.fileWritten(folder.preset("Bank/Pads/p.brenor")); },
         {"a.brenor", "b.brenor", "Bank/Pads/p.brenor", "Bank/x.brenor"}},
        {"a file written again is listed once",
         [&] { listing.fileWritten(folder.preset("b.brenor")); },
         {"a.brenor", "b.brenor", "Bank/Pads/p.brenor", "Bank/x.brenor"}},
        {"a rename",
         [&] {
             const auto from = root.getChildFile("b.brenor"), to = root.getChildFile("c.brenor");
             // On failure this ASSERT leaves only the lambda; the loop still checks the listing.
             ASSERT_TRUE(from.moveFileTo(to));
             listing.fileMoved(from, to);
         },
         {"a.brenor", "Bank/Pads/p.brenor", "Bank/x.brenor", "c.brenor"}},
        {"other extensions and other folders are left out",
         [&] {
             const auto text = root.getChildFile("notes.txt");
             text.create();
             listing.fileWritten(text);
             // A file with another extension and a preset outside root are both reported, yet the
             // expected list stays the same.
             listing.fileWritten(root.getParentDirectory().getChildFile("elsewhere.brenor"));
         },
         {"a.brenor", "Bank/Pads/p.brenor", "Bank/x.brenor", "c.brenor"}},
    };
    for (const auto& step : steps)
    {
        step.act();
        EXPECT_EQ(listed(), step.expected) << step.what;
        expectListingOfDisk(step.what);
    }
    // Background listings started by the reports must agree with the immediate updates.
    ASSERT_TRUE(settle(listing));
    expectListingOfDisk("after the background listings");
}

TEST_F(PresetListingTest, AListingThatReadTheFolderBeforeASaveKeepsTheSavedFile)
{
    folder.preset("a.brenor");
    ASSERT_TRUE(refreshed(listing));
    folder.preset("b.brenor"); // elsewhere, so that the next listing has something new
    // The closed gate holds the next background build after it has read the disk, before a result
    // is handed over.
    listing.buildGate().close();
    listing.refresh();
    presetlisting::waitUntilHeld(listing); // it has read the folder, without c

    // The file is saved and reported while the held build, which read the disk without c, is still
    // waiting.
    listing.fileWritten(folder.preset("c.brenor"));
    // b is absent because it was never reported; c shows at once.
    EXPECT_EQ(listed(), (juce::StringArray{"a.brenor", "c.brenor"}));
    listing.buildGate().open();
    ASSERT_TRUE(settle(listing));
    // The held build's result arrives after c was reported, yet c stays listed, and b, which that
    // build read, joins.
    EXPECT_EQ(listed(), (juce::StringArray{"a.brenor", "b.brenor", "c.brenor"}));
}

TEST_F(PresetListingTest, AReportedFileThatIsGoneAgainLeavesWithTheNextListing)
{
    folder.preset("a.brenor");
    ASSERT_TRUE(refreshed(listing));
    const auto saved = folder.preset("b.brenor");
    saved.deleteFile(); // removed elsewhere before any listing read the folder
    // The report names a file that no longer exists.
    listing.fileWritten(saved);
    // Reports are taken at their word at first; only the next read of the disk drops b.
    EXPECT_EQ(listed(), (juce::StringArray{"a.brenor", "b.brenor"}));
    ASSERT_TRUE(settle(listing));
    expectListingOfDisk("the disk looks as at the listing before, yet the report is undone");
}

TEST_F(PresetListingTest, TheFolderIsAskedAtEveryRefresh)
{
    folder.preset("a.brenor");
    ASSERT_TRUE(refreshed(listing));
    presetbrowser::Folder other;
    other.preset("Elsewhere/z.brenor");
    // The listing's callback reads root, so the next refresh lists the other folder.
    root = other.root;
    ASSERT_TRUE(refreshed(listing));
    expectListingOfDisk("the other folder");

    // A folder that does not exist still gives a listing: an empty one, not a null one.
    root = root.getChildFile("missing");
    ASSERT_TRUE(refreshed(listing));
    EXPECT_TRUE(listing.current()->files.isEmpty());
}

TEST_F(PresetListingTest, AListingForTheBrowsersScanComesFromAWorkerAndTheKeptListingFollows)
{
    folder.preset("a.brenor");
    ASSERT_TRUE(refreshed(listing));
    // Added after the refresh and never reported, so only a fresh read can return it.
    folder.preset("Bank/b.brenor");

    juce::Array<juce::File> files;
    // An empty stop callback runs the listing to the end, and it includes Bank/b.
    std::thread worker([&] { files = listing.listNow(root, {}); });
    worker.join();
    EXPECT_EQ(presetlisting::relativePaths(files, root), (juce::StringArray{"a.brenor", "Bank/b.brenor"}));
    ASSERT_TRUE(settle(listing)) << "listNow asked for a refresh";
    expectListingOfDisk("after listNow");

    // A callback that asks to stop at once makes listNow return nothing.
    std::thread stopped([&] { files = listing.listNow(root, [] { return true; }); });
    stopped.join();
    EXPECT_TRUE(files.isEmpty()) << "a listing whose caller stops gives nothing";
}

TEST_F(PresetListingTest, ClosingLetsAHeldListingGoAndEndsEveryLaterRequest)
{
    folder.preset("a.brenor");
    ASSERT_TRUE(refreshed(listing));
    const auto before = listing.current();
    folder.preset("b.brenor");
    // Holds a build after its read, so close() is called while a background listing waits at the
    // gate.
    listing.buildGate().close();
    listing.refresh();
    presetlisting::waitUntilHeld(listing);

    // The gate is never opened; close() must still return.
    listing.close(); // returns: the held listing stops
    EXPECT_TRUE(listing.isSettled());
    listing.refresh();
    EXPECT_TRUE(listing.isSettled()) << "no listing after closing";
    // Messages the stopped build may have left are run, and they must not replace the listing.
    guiprobe::runPendingMessages();
    EXPECT_EQ(listing.current(), before);
    // Seeded with one file, so isEmpty proves that listNow returned an empty array and did not
    // just leave this one untouched.
    juce::Array<juce::File> files{root};
    std::thread worker([&] { files = listing.listNow(root, {}); });
    worker.join();
    EXPECT_TRUE(files.isEmpty());
}

TEST(PresetListingTeardown, DestroyingAListingWhileAListingIsHeldReturns)
{
    presetbrowser::Folder folder;
    folder.preset("a.brenor");
    auto listing = std::make_unique<PresetListing>([&folder] { return folder.root; }, "brenor");
    listing->buildGate().close();
    listing->refresh();
    presetlisting::waitUntilHeld(*listing);
    listing.reset();
    // Runs any message left behind after the listing is destroyed; the test passes if this
    // returns.
    guiprobe::runPendingMessages();
}
} // namespace
