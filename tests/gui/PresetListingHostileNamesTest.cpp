// File names that are not well-formed UTF-8 in the presets folder: the preset listing (the
// preset bar's arrows, the options menu's tree) and the browser's scan leave them out, folders
// with such names too, and list the valid presets beside them. Files named like presets that
// are FIFOs or devices are left out as well; a preset too deep to parse (also behind characters a
// host's locale takes as white space) is listed like any file (it fails to load). Neither listing
// nor scan blocks or overflows the stack on them.
#include "support/HostileFileNames.h"
#include "support/HostileFiles.h"
#include "support/PresetBrowserFolder.h"
#include "support/PresetListingWait.h"
#include "support/Watchdog.h"

#include <gtest/gtest.h>

TEST(PresetListingHostileNames, TheListingAndTheBrowserScanShowOnlyTheValidPresets)
{
    presetbrowser::Folder folder;
    hostilenames::fill(folder.root.getFullPathName().toStdString());
    juce::StringArray valid;
    for (const auto& path : hostilenames::kValid)
        valid.add(path);
    juce::StringArray scanned{"Also valid", "default", "Valid"};
    for (size_t i = 0; i < hostilefiles::kRows.size(); ++i)
    {
        const auto& row = hostilefiles::kRows[i];
        const auto name = "Hostile " + juce::String(static_cast<int>(i));
        ASSERT_TRUE(
            hostilefiles::make(folder.root.getChildFile(name + ".brenor").getFullPathName().toStdString(), row.kind));
        if (row.regularFile)
        {
            valid.add(name + ".brenor");
            scanned.add(name);
        }
    }
    valid.sortNatural();
    scanned.sortNatural();
    const testsupport::Watchdog watchdog("listings and a scan of a folder with FIFOs and devices");

    EXPECT_EQ(presetlisting::relativePaths(PresetFiles::list(folder.root, "brenor"), folder.root), valid);

    PresetListing listing([&folder] { return folder.root; }, "brenor");
    ASSERT_TRUE(presetlisting::refreshed(listing));
    ASSERT_NE(listing.current(), nullptr);
    EXPECT_EQ(presetlisting::relativePaths(listing.current()->files, folder.root), valid);

    PresetCatalogue catalogue(folder.root, "brenor");
    catalogue.rescan();
    ASSERT_TRUE(presetbrowser::waitForScan(catalogue));
    EXPECT_EQ(presetbrowser::names(catalogue.entries()), scanned);
}
