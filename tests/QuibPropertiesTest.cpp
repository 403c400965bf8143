// User settings and the presets folder, under the test process's own HOME.
#include "processor/QuibProperties.h"
#include "processor/InstallLock.h"
#include "support/PresetFolders.h"
#include "support/ShortWrites.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>

namespace
{
juce::File home()
{
    return juce::File::getSpecialLocation(juce::File::userHomeDirectory);
}

juce::String folderPath(const juce::File& folder)
{
    return folder.getFullPathName() + "/";
}
} // namespace

TEST(QuibProperties, FirstStartWritesTheHintAndUsesTheFolderBesideTheSettings)
{
    const QuibProperties first(nullptr, 0);
    const auto file = QuibPropertiesBase::settingsFile();
    EXPECT_EQ(file, home().getChildFile(".config/Marnwell/Brenor.xml"));
    ASSERT_TRUE(file.existsAsFile());
    EXPECT_TRUE(file.loadFileAsString().contains("enter presets directory path here (needs write permissions)!"));

    QuibProperties properties(nullptr, 0);
    EXPECT_EQ(properties.getPresetsDirectory(), folderPath(presetfolders::fallbackPresetsFolder()));
    EXPECT_TRUE(presetfolders::fallbackPresetsFolder().isDirectory());
}

TEST(QuibProperties, ValuesSurviveANewInstance)
{
    {
        QuibProperties properties(nullptr, 0);
        properties.setValue("scale", "1.25");
        properties.setValue("BrowserScale", "0.9");
        properties.setColour("textcolour", juce::Colour(0x80102030));
        properties.setTuningDirectory("/tmp/tunings");
        properties.setValue("cablealpha", "0.5");
    }
    QuibProperties properties(nullptr, 0);
    EXPECT_EQ(properties.getValue("SCALE", "x"), "1.25"); // keys ignore case
    EXPECT_EQ(properties.getValue("BrowserScale", "x"), "0.9");
    EXPECT_EQ(properties.getValue("missing", "fallback"), "fallback");
    EXPECT_EQ(properties.getValue("textcolour", {}), "2148540464");
    EXPECT_EQ(properties.textColour, juce::Colour(0x80102030));
    EXPECT_EQ(properties.getValue("tuningDirectory", {}), "/tmp/tunings/");
    EXPECT_FLOAT_EQ(properties.cableAlpha, 0.5f);

    properties.setTuningDirectory("/tmp/other/");
    EXPECT_EQ(properties.getValue("tuningDirectory", {}), "/tmp/other/");
}

TEST(QuibProperties, ColoursAndCableAlphaFromStoredText)
{
    const struct
    {
        const char* stored;
        juce::uint32 expected;
    } colours[] = {{nullptr, 0xffafaca7},         {"", 0xffafaca7},    {"4289703079", 0xffafaca7},
                   {"  16711680xyz", 0x00ff0000}, {"not a number", 0}, {"4294967296", 0}};
    for (const auto& c : colours)
    {
        {
            QuibProperties writer(nullptr, 0);
            if (c.stored == nullptr)
                writer.getUserSettings().removeValue("backgroundcolour");
            else
                writer.setValue("backgroundcolour", c.stored);
        }
        QuibProperties properties(nullptr, 0);
        EXPECT_EQ(properties.backgroundColour.getARGB(), c.expected) << (c.stored ? c.stored : "(missing)");
        EXPECT_EQ(properties.borderColour.getARGB(), 0xff393733u);
    }

    const struct
    {
        const char* stored;
        float expected;
    } alphas[] = {{"-1", 0.3f}, {"0.5", 0.5f}, {"0", 0.0f}};
    for (const auto& c : alphas)
    {
        QuibProperties(nullptr, 0).setValue("cablealpha", c.stored);
        EXPECT_FLOAT_EQ(QuibProperties(nullptr, 0).cableAlpha, c.expected) << c.stored;
    }
}

TEST(QuibProperties, SpecialPresetsFolderIsUsedOnlyWhenUsable)
{
    const auto special = home().getChildFile("my presets");
    special.createDirectory();
    const auto readOnly = home().getChildFile("read only");
    readOnly.createDirectory();
    chmod(readOnly.getFullPathName().toRawUTF8(), 0555);
    const bool canTestReadOnly = !readOnly.hasWriteAccess(); // root may write anyway

    const auto fallback = folderPath(presetfolders::fallbackPresetsFolder());
    const struct
    {
        juce::String stored, expected;
        bool skip;
    } cases[] = {{special.getFullPathName(), folderPath(special), false},
                 {folderPath(special), folderPath(special), false},
                 {home().getChildFile("missing").getFullPathName(), fallback, false},
                 {readOnly.getFullPathName(), fallback, !canTestReadOnly},
                 {"relative/presets", fallback, false},
                 // Existing folders, named by paths the framework expands or drops segments of.
                 {"~/my presets", fallback, false},
                 {special.getFullPathName() + "/.", fallback, false},
                 {special.getFullPathName() + "/../my presets", fallback, false},
                 {"/..", fallback, false}};
    for (const auto& c : cases)
    {
        if (c.skip)
            continue;
        QuibProperties properties(nullptr, 0);
        properties.setValue("specialPresetsDirectory", c.stored);
        EXPECT_EQ(properties.getPresetsDirectory(), c.expected) << c.stored;
    }

    for (const char* unusable : {"relative/presets", "/../presets"})
    {
        QuibProperties(nullptr, 0).setValue("specialPresetsDirectory", unusable);
        EXPECT_EQ(QuibProperties(nullptr, 0).getValue("specialPresetsDirectory", {}),
                  "enter presets directory path here (needs write permissions)!")
            << unusable;
    }
    chmod(readOnly.getFullPathName().toRawUTF8(), 0755);
}

// The framework drops ".." above the root, so "/../bank" read as "bank" below the working folder
// (a host's, or the plug-in's own folder while a VST host loads it): the bank was written there.
TEST(QuibProperties, APresetsFolderSettingThatClimbsWritesNothingIntoTheWorkingFolder)
{
    namespace fs = std::filesystem;
    const auto work = fs::path(home().getFullPathName().toStdString()) / "work";
    fs::create_directories(work / "bank");
    const std::string bank = "<programs><Quib-One path=\"Quib/One.brenor\" volume=\"0.5\"/></programs>";
    QuibPropertiesBase properties(bank.data(), bank.size());
    properties.setValue("specialPresetsDirectory", "/../bank");
    const auto workingFolder = fs::current_path();
    fs::current_path(work);
    properties.installFactoryPresets();
    fs::current_path(workingFolder);
    EXPECT_TRUE(fs::is_empty(work / "bank"));
}

TEST(QuibProperties, DefaultPresetSearchPrefersTheTopAndSurvivesLinkCycles)
{
    QuibProperties properties(nullptr, 0);
    const juce::File folder(properties.getPresetsDirectory());
    folder.getChildFile("A/B").createDirectory();
    // A link back to the presets folder would make a naive recursive search run forever.
    folder.getChildFile("A/B/loop").createSymbolicLink(folder, true);
    EXPECT_EQ(properties.findDefaultPreset(), juce::File());

    folder.getChildFile("A/B/default.brenor").create();
    EXPECT_EQ(properties.findDefaultPreset(), folder.getChildFile("A/B/default.brenor"));

    folder.getChildFile("default.brenor").create();
    EXPECT_EQ(properties.findDefaultPreset(), folder.getChildFile("default.brenor"));
}

// A settings file the framework's reader cannot be given safely is kept beside it under another
// name, byte for byte, and the settings start afresh. (FIFOs and devices: HostileFilesTest.)
TEST(QuibProperties, UnreadableSettingsFileIsSetAside)
{
    juce::MemoryBlock deep;
    ASSERT_TRUE(presetfolders::deepNestingFixture().loadFileAsData(deep));
    const std::string header = "<?xml version=\"1.0\"?>\n";
    const std::string value = "<VALUE name=\"scale\" val=\"2\"/>";
    // The value above and as many others as a settings document may hold.
    std::string mostValues = value;
    for (int i = 1; i < QuibPropertiesBase::kMostSettingsValues; ++i)
        mostValues += "<VALUE name=\"key" + std::to_string(i) + "\" val=\"\"/>";
    const struct
    {
        const char* what;
        std::string bytes;
        juce::int64 size; // grown with zero bytes (sparse) when larger than the bytes
    } cases[] = {
        {"a UTF-8 sequence cut short, which the parser reads past",
         header + "<PROPERTIES><VALUE name=\"scale\" val=\"2\xe2\x82", 0},
        {"nesting 30,000 deep", std::string(static_cast<const char*>(deep.getData()), deep.getSize()), 0},
        {"a document type declaration naming another file, which the parser would read",
         header + "<!DOCTYPE PROPERTIES SYSTEM \"/dev/zero\">\n<PROPERTIES>" + value + "</PROPERTIES>", 0},
        {"the framework's binary format, whose strings are read unchecked", std::string("PROP\x01\0\0\0scale\0", 14),
         0},
        {"larger than any settings file", header + "<PROPERTIES>" + value + "</PROPERTIES>", (1 << 20) + 1},
        {"another document", header + "<preset volume=\"1\"/>", 0},
        {"one value more than a settings document may hold",
         header + "<PROPERTIES>" + mostValues + "<VALUE name=\"last\" val=\"\"/></PROPERTIES>", 0},
        // Read up to the zero byte, the next save would drop what follows it.
        {"a zero byte after the document",
         header + "<PROPERTIES>" + value + "</PROPERTIES>" + std::string(1, '\0') + "<!-- more -->", 0},
    };
    const auto file = QuibPropertiesBase::settingsFile();
    const auto setAside = file.getSiblingFile("Brenor.xml.unreadable");
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        file.getParentDirectory().createDirectory();
        setAside.deleteFile();
        ASSERT_TRUE(file.replaceWithData(c.bytes.data(), c.bytes.size()));
        if (c.size > 0)
            std::filesystem::resize_file(file.getFullPathName().toStdString(), static_cast<uintmax_t>(c.size));
        const auto size = file.getSize();

        QuibProperties properties(nullptr, 0);
        EXPECT_EQ(properties.getValue("scale", "none"), "none");
        ASSERT_TRUE(setAside.existsAsFile());
        EXPECT_EQ(setAside.getSize(), size);
        EXPECT_TRUE(file.existsAsFile()) << "the fresh settings are saved";
    }

    // The controls: the same value in a settings document of the framework's own is read, also
    // among as many values as may be.
    for (const auto& values : {value, mostValues})
    {
        const auto good = header + "<PROPERTIES>" + values + "</PROPERTIES>";
        ASSERT_TRUE(file.replaceWithData(good.data(), good.size()));
        EXPECT_EQ(QuibProperties(nullptr, 0).getValue("scale", "none"), "2");
    }
}

// A value another program left in the settings file can be written back longer than it was read
// (a quote as "&quot;"), and a value of ours can join a file that another program filled with
// values: a save whose file the next start would set aside keeps the file as it was, so the next
// start still finds every setting in it.
TEST(QuibProperties, ASaveThatWouldOutgrowTheSettingsFileKeepsItAsItWas)
{
    const std::string head = "<?xml version=\"1.0\"?>\n<PROPERTIES><VALUE name=\"scale\" val=\"2\"/>";
    std::string mostValues;
    for (int i = 1; i < QuibPropertiesBase::kMostSettingsValues; ++i)
        mostValues += "<VALUE name=\"key" + std::to_string(i) + "\" val=\"\"/>";
    const struct
    {
        const char* what;
        std::string text;
        const char* key; // the value the plug-in then changes
    } cases[] = {
        {"a value of quotes", head + "<VALUE name=\"other\" val='" + std::string(900000, '"') + "'/></PROPERTIES>",
         "scale"},
        {"as many values as are read, and a new one", head + mostValues + "</PROPERTIES>", "fresh"},
    };
    const auto file = QuibPropertiesBase::settingsFile();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        file.getParentDirectory().createDirectory();
        ASSERT_TRUE(file.replaceWithData(c.text.data(), c.text.size()));
        {
            QuibProperties properties(nullptr, 0);
            ASSERT_EQ(properties.getValue("scale", "none"), "2");
            properties.setValue(c.key, "3");
        }
        juce::MemoryBlock after;
        ASSERT_TRUE(file.loadFileAsData(after));
        EXPECT_EQ(after.toString(), juce::String(c.text)) << "byte for byte";
        QuibProperties again(nullptr, 0);
        EXPECT_EQ(again.getValue("scale", "none"), "2");
        EXPECT_FALSE(file.getSiblingFile("Brenor.xml.unreadable").exists());
    }
}

// Each unreadable settings file is set aside under a name of its own: a second one never replaces
// the first, which may hold the user's only copy of their settings.
TEST(QuibProperties, EverySetAsideSettingsFileIsKept)
{
    const auto file = QuibPropertiesBase::settingsFile();
    file.getParentDirectory().createDirectory();
    const std::string oversized = "<PROPERTIES><VALUE name=\"scale\" val=\"2\"/></PROPERTIES>";
    ASSERT_TRUE(file.replaceWithData(oversized.data(), oversized.size()));
    std::filesystem::resize_file(file.getFullPathName().toStdString(), (1 << 20) + 1);
    {
        const QuibProperties first(nullptr, 0);
    }
    const std::string declared = "<!DOCTYPE PROPERTIES SYSTEM \"/dev/zero\"><PROPERTIES/>";
    ASSERT_TRUE(file.replaceWithData(declared.data(), declared.size()));
    {
        const QuibProperties second(nullptr, 0);
    }
    EXPECT_EQ(file.getSiblingFile("Brenor.xml.unreadable").getSize(), (1 << 20) + 1);
    EXPECT_EQ(file.getSiblingFile("Brenor.xml.unreadable.2").loadFileAsString(), juce::String(declared));
    EXPECT_TRUE(file.existsAsFile()) << "the fresh settings are saved";
}

// A settings save that the disk cuts short is a failed save: the file keeps every byte it had
// (before, a cut copy replaced it, and the next start set it aside with the tuning folder in it),
// and the change stays pending for the next save.
TEST(QuibProperties, ASettingsSaveCutShortLeavesTheFileAsItWas)
{
    QuibProperties properties(nullptr, 0);
    properties.setTuningDirectory("/home/musician/tunings");
    const auto file = QuibPropertiesBase::settingsFile();
    juce::MemoryBlock before;
    ASSERT_TRUE(file.loadFileAsData(before));

    const auto end = shortwrites::inChild(before.getSize() - 1, shortwrites::AtTheLimit::writeFails, [&] {
        properties.setValue("scale", "1.5");
        return !properties.getUserSettings().needsToBeSaved();
    });
    ASSERT_TRUE(end.finished);
    EXPECT_FALSE(end.workSucceeded) << "the change is still to be saved";
    juce::MemoryBlock after;
    ASSERT_TRUE(file.loadFileAsData(after));
    EXPECT_EQ(after, before);
    EXPECT_EQ(file.getParentDirectory().findChildFiles(juce::File::findFiles, false, "*").size(), 1)
        << "no temporary file is left";

    QuibProperties next(nullptr, 0);
    EXPECT_EQ(next.getValue("tuningDirectory", {}), "/home/musician/tunings/");
}

// A first start that cannot write the bank (a full disk; here no file may pass 0 or 40 bytes) leaves
// nothing of it behind, so a later start with room installs it whole. A file that was there
// before is kept through both.
TEST(QuibProperties, AFailedFactoryBankInstallIsTriedAgainAtTheNextStart)
{
    const std::string bank = "<programs>"
                             "<Quib-One path=\"default.brenor\" volume=\"0.5\"/>"
                             "<Quib-One path=\"Quib/Bass/One.brenor\" volume=\"0.5\"/>"
                             "<Quib-One path=\"Quib/Lead/Two.brenor\" volume=\"0.5\"/>"
                             "<Quib-One path=\"Ada Voss/Three.brenor\" volume=\"0.5\"/>"
                             "</programs>";
    const auto presets = presetfolders::fallbackPresetsFolder();
    presets.createDirectory();
    const auto own = presets.getChildFile("default.brenor");
    ASSERT_TRUE(own.replaceWithText("mine"));
    for (const rlim_t limit : {rlim_t(0), rlim_t(40)}) // nothing fits; a write cut short
    {
        const auto end = shortwrites::inChild(limit, shortwrites::AtTheLimit::writeFails, [&] {
            QuibPropertiesBase full(bank.data(), bank.size());
            full.installFactoryPresets();
            return true;
        });
        ASSERT_TRUE(end.finished) << limit;
    }
    juce::StringArray left;
    for (const auto& entry : juce::RangedDirectoryIterator(presets, true, "*", juce::File::findFilesAndDirectories))
        left.add(entry.getFile().getRelativePathFrom(presets));
    left.sort(false);
    EXPECT_EQ(left, juce::StringArray(InstallLock::kFileName, "default.brenor"))
        << "only the file that was there before, and the lock every start shares";
    EXPECT_EQ(own.loadFileAsString(), "mine");

    QuibPropertiesBase withRoom(bank.data(), bank.size());
    withRoom.installFactoryPresets();
    for (const auto* path : {"Quib/Bass/One.brenor", "Quib/Lead/Two.brenor", "Ada Voss/Three.brenor"})
        EXPECT_TRUE(presets.getChildFile(path).existsAsFile()) << path;
    EXPECT_EQ(own.loadFileAsString(), "mine");
}
