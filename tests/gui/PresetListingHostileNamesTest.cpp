// File names that are not well-formed UTF-8 in the presets folder: the preset listing (the
// preset bar's arrows, the options menu's tree) and the browser's scan leave them out, folders
// with such names too, and list the valid presets beside them.
#include "support/HostileFileNames.h"
#include "support/PresetBrowserFolder.h"
#include "support/PresetListingWait.h"

#include <gtest/gtest.h>

TEST(PresetListingHostileNames, TheListingAndTheBrowserScanShowOnlyTheValidPresets)
{
    presetbrowser::Folder folder;
    hostilenames::fill(folder.root.getFullPathName().toStdString());
    juce::StringArray valid;
    for (const auto& path : hostilenames::kValid)
        valid.add(path);

    EXPECT_EQ(presetlisting::relativePaths(PresetFiles::list(folder.root, "brenor"), folder.root), valid);

    PresetListing listing([&folder] { return folder.root; }, "brenor");
    ASSERT_TRUE(presetlisting::refreshed(listing));
    ASSERT_NE(listing.current(), nullptr);
    EXPECT_EQ(presetlisting::relativePaths(listing.current()->files, folder.root), valid);

    PresetCatalogue catalogue(folder.root, "brenor");
    catalogue.rescan();
    ASSERT_TRUE(presetbrowser::waitForScan(catalogue));
    EXPECT_EQ(presetbrowser::names(catalogue.entries()), juce::StringArray({"Also valid", "default", "Valid"}));
}
