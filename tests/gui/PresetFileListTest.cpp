// The one listing of preset files behind the preset bar, the options menu and the browser:
// which files it takes, its natural order, sub-folders, and folders reached twice.
#include "gui/presets/PresetFileList.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
class PresetFileList : public ::testing::Test
{
protected:
    PresetFileList() { root.createDirectory(); }
    ~PresetFileList() override { root.deleteRecursively(); }

    void touch(const juce::String& relativePath)
    {
        const auto file = root.getChildFile(relativePath);
        file.getParentDirectory().createDirectory();
        file.replaceWithText("x");
    }

    // The listing as paths relative to the root.
    juce::StringArray listed()
    {
        juce::StringArray paths;
        for (const auto& file : PresetFiles::list(root, "brenor"))
            paths.add(file.getRelativePathFrom(root));
        return paths;
    }

    // A folder of its own per test, so parallel test processes never share one.
    juce::File root = juce::File::getSpecialLocation(juce::File::tempDirectory)
                          .getNonexistentChildFile("preset-list-test-" + juce::String(getpid()), "", false);
};

TEST_F(PresetFileList, TakesEveryPresetFileBelowTheFolderInNaturalOrder)
{
    for (const auto* path : {"Pad 10.brenor", "Pad 2.brenor", "pad 3.brenor", "LOUD.BRENOR", "notes.txt", "brenor",
                             "Bass/Sub 1.brenor", "Bass/Deep/x.Brenor", ".hidden.brenor", "Empty/", "Pad 2.brenor.bak"})
        juce::String(path).endsWith("/") ? (void)root.getChildFile(path).createDirectory() : touch(path);

    const juce::StringArray expected{".hidden.brenor", "Bass/Deep/x.Brenor", "Bass/Sub 1.brenor", "LOUD.BRENOR",
                                     "Pad 2.brenor",   "pad 3.brenor",       "Pad 10.brenor"};
    EXPECT_EQ(listed(), expected);

    // Found where it stands, by a search that relies on that order.
    const auto files = PresetFiles::list(root, "brenor");
    for (int i = 0; i < files.size(); ++i)
        EXPECT_EQ(PresetFiles::indexOf(files, files[i].getFullPathName()), i) << files[i].getFileName();
    EXPECT_EQ(PresetFiles::indexOf(files, root.getChildFile("pad 2.brenor").getFullPathName()), -1)
        << "another letter case is another file here";
}

TEST_F(PresetFileList, AFolderReachedAgainThroughALinkIsListedOnce)
{
    touch("Bank/a.brenor");
    // A link back up the tree would otherwise never end; a second way into a folder would
    // list its presets twice.
    ASSERT_EQ(symlink(root.getFullPathName().toRawUTF8(), root.getChildFile("Bank/loop").getFullPathName().toRawUTF8()),
              0);
    ASSERT_EQ(symlink(root.getChildFile("Bank").getFullPathName().toRawUTF8(),
                      root.getChildFile("Also Bank").getFullPathName().toRawUTF8()),
              0);

    EXPECT_EQ(listed(), juce::StringArray{"Also Bank/a.brenor"});
}

TEST_F(PresetFileList, OnlyRegularFilesAreListedSoNoReaderBlocksOnAPipe)
{
    touch("a.brenor");
    ASSERT_EQ(mkfifo(root.getChildFile("pipe.brenor").getFullPathName().toRawUTF8(), 0600), 0);
    ASSERT_EQ(symlink(root.getChildFile("a.brenor").getFullPathName().toRawUTF8(),
                      root.getChildFile("link.brenor").getFullPathName().toRawUTF8()),
              0);

    EXPECT_EQ(listed(), (juce::StringArray{"a.brenor", "link.brenor"}));
}

TEST_F(PresetFileList, TheTreeKeepsEachFoldersFilesAndSubFoldersInOrder)
{
    for (const auto* path : {"b.brenor", "a.brenor", "Sub 10/c.brenor", "Sub 9/d.brenor"})
        touch(path);
    const auto tree = PresetFiles::scan(root, "brenor");
    ASSERT_EQ(tree.files.size(), 2);
    EXPECT_EQ(tree.files[0].getFileName(), "a.brenor");
    ASSERT_EQ(tree.subFolders.size(), 2u);
    EXPECT_EQ(tree.subFolders[0].folder.getFileName(), "Sub 9");
    EXPECT_EQ(tree.subFolders[1].files[0].getFileName(), "c.brenor");
}

TEST_F(PresetFileList, AMissingFolderListsNothing)
{
    EXPECT_TRUE(PresetFiles::list(root.getChildFile("missing"), "brenor").isEmpty());
    EXPECT_EQ(PresetFiles::indexOf({root.getChildFile("a.brenor")}, "relative/a.brenor"), -1);
}
} // namespace
