// Files that are not what their names promise where the processor looks by itself at start: as
// "default.brenor" and as the settings file. Each start ends in bounded time and memory, keeps
// every file as it was (a settings file it cannot read is set aside), and the plug-in plays.
// Also the environment that names the settings folder: HOME and XDG_CONFIG_HOME are used only
// when they are well-formed UTF-8, begin with "/" and have no "." or ".." segment.
#include "support/HostileFiles.h"
#include "processor/PresetText.h"
#include "processor/QuibAudioProcessor.h"
#include "processor/QuibProperties.h"
#include "support/BlockCapture.h"
#include "support/PresetFolders.h"
#include "support/ScopedVariable.h"
#include "support/Watchdog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <pwd.h>

namespace
{
namespace fs = std::filesystem;

using testsupport::ScopedVariable;

// A fresh folder below the test's own HOME.
fs::path freshFolder(const std::string& name)
{
    const auto folder = fs::path(std::getenv("HOME")) / name;
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

// Plays a chord for half a second: the peak, or -1 when a sample was not finite.
double peakOfAChord(QuibAudioProcessor& processor)
{
    constexpr int kBlock = 512;
    processor.setRateAndBufferSizeDetails(44100.0, kBlock);
    processor.prepareToPlay(44100.0, kBlock);
    juce::AudioBuffer<float> buffer(2, kBlock);
    measure::Signal left, right;
    for (int block = 0; block < 44; ++block)
    {
        juce::MidiBuffer midi;
        if (block == 0)
            for (const int note : {48, 60, 64})
                midi.addEvent(juce::MidiMessage::noteOn(1, note, 0.9f), 0);
        buffer.clear();
        processor.processBlock(buffer, midi);
        appendStereo(buffer, left, right);
    }
    if (!measure::allFinite(left) || !measure::allFinite(right))
        return -1.0;
    return std::max(measure::peak(left), measure::peak(right));
}

// Every kind of hostile file, first as "default.brenor" at the top of the presets folder (a
// valid default waits in a sub-folder), then as the settings file.
TEST(HostileFiles, TheProcessorStartsAndPlaysWithThemAsDefaultPresetOrSettings)
{
    for (const auto& row : hostilefiles::kRows)
    {
        SCOPED_TRACE(row.what);
        {
            const auto home = freshFolder("default-preset");
            const ScopedVariable useHome("HOME", home.string());
            const auto presets = fs::path(presetfolders::fallbackPresetsFolder().getFullPathName().toStdString());
            ASSERT_TRUE(hostilefiles::make(presets / "default.brenor", row.kind));
            const auto valid = presets / "Bank" / "default.brenor";
            fs::create_directories(valid.parent_path());
            std::ofstream(valid, std::ios::binary) << "<Quib-One version=\"6\" volume=\"0.4\"/>";

            const testsupport::Watchdog watchdog(std::string("default.brenor as ") + row.what);
            QuibAudioProcessor processor;
            // A FIFO or a device is left out of the search, which goes on to the sub-folder; a
            // regular file is found first and fails to load, leaving the built-in sound.
            if (row.regularFile)
                EXPECT_EQ(processor.getCurrentPresetName(), "Default");
            else
                EXPECT_EQ(processor.getCurrentPresetPath(), juce::String(valid.string()));
            EXPECT_GT(peakOfAChord(processor), 0.01);
            EXPECT_TRUE(fs::exists(fs::symlink_status(presets / "default.brenor"))) << "left where it was";
        }
        {
            const auto home = freshFolder("settings");
            const ScopedVariable useHome("HOME", home.string());
            const auto settings = fs::path(QuibPropertiesBase::settingsFile().getFullPathName().toStdString());
            ASSERT_TRUE(hostilefiles::make(settings, row.kind));

            const testsupport::Watchdog watchdog(std::string("Brenor.xml as ") + row.what);
            QuibAudioProcessor processor;
            EXPECT_GT(peakOfAChord(processor), 0.01);
            // Set aside under another name, the link as a link; the settings start afresh and are
            // saved as a file of their own.
            EXPECT_TRUE(fs::exists(fs::symlink_status(settings.string() + ".unreadable")));
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(settings)));
        }
    }
}

// Crafted documents, as a project's host state and as a preset file, are refused before the
// parser sees them: the sound, its name and its path stay. One element with millions of distinct
// attributes (the parser takes the square of their number), and presets of millions of nodes of
// a few bytes each (the parser makes an object of every one).
TEST(HostileFiles, CraftedDocumentsAreRefusedAsHostStateAndPreset)
{
    presetfolders::useFolderWithoutDefaultPreset();
    QuibAudioProcessor processor;
    juce::AudioProcessorParameter* volume = processor.params->getParameter("volume");
    ASSERT_NE(volume, nullptr);
    volume->setValueNotifyingHost(0.25f);
    const float before = volume->getValue();
    processor.setCurrentPresetName("Before");
    const auto wideState = hostilefiles::stateBlock(hostilefiles::wideElement(hostilefiles::kWideStateAttributes));
    ASSERT_LE(wideState.size(), PresetText::kLargestStateBlock) << "within the largest state every format takes";

    std::vector<hostilefiles::CrowdedDocument> documents{
        {"one element with 330,000 attributes", hostilefiles::wideElement(hostilefiles::kWidePresetAttributes)}};
    for (auto& crowded : hostilefiles::crowdedDocuments())
        documents.push_back(std::move(crowded));
    const auto folder = freshFolder("crafted");
    const testsupport::Watchdog watchdog("crafted host states and presets");
    processor.setStateInformation(wideState.data(), static_cast<int>(wideState.size()));
    for (const auto& document : documents)
    {
        SCOPED_TRACE(document.what);
        const auto state = hostilefiles::stateBlock(document.text);
        processor.setStateInformation(state.data(), static_cast<int>(state.size()));
        const auto preset = folder / "crafted.brenor";
        std::ofstream(preset, std::ios::binary) << document.text;
        ASSERT_LE(fs::file_size(preset), static_cast<uintmax_t>(PresetText::kLargestFile));
        EXPECT_FALSE(processor.loadPresetFile(juce::String(preset.string())));
    }
    EXPECT_EQ(volume->getValue(), before);
    EXPECT_EQ(processor.getCurrentPresetName(), "Before");
    EXPECT_EQ(processor.getCurrentPresetPath(), juce::String());
}

// The settings of a start whose file cannot be set aside stay in memory: the file is neither
// read nor replaced. The presets folder beside it is still used.
TEST(HostileFiles, ASettingsFileThatCannotBeSetAsideIsLeftAlone)
{
    const auto settings = fs::path(QuibPropertiesBase::settingsFile().getFullPathName().toStdString());
    ASSERT_TRUE(hostilefiles::make(settings, hostilefiles::Kind::fifo));
    // Every name it could be set aside under is taken by an earlier one, which must be kept.
    std::ofstream(settings.string() + ".unreadable") << "kept";
    for (int number = 2; number <= QuibPropertiesBase::kMostSetAsideFiles; ++number)
        std::ofstream(settings.string() + ".unreadable." + std::to_string(number)) << "kept";

    const testsupport::Watchdog watchdog("a FIFO as Brenor.xml that cannot be set aside");
    QuibProperties properties(nullptr, 0);
    properties.setValue("scale", "1.5");
    EXPECT_EQ(properties.getValue("scale", {}), "1.5");
    EXPECT_TRUE(fs::is_fifo(settings));
    EXPECT_EQ(fs::file_size(settings.string() + ".unreadable"), 4u);
    EXPECT_EQ(properties.getPresetsDirectory(), presetfolders::fallbackPresetsFolder().getFullPathName() + "/");
}

// HOME and XDG_CONFIG_HOME count only as UTF-8 paths that begin with "/" and have no "." or ".."
// segment. An overlong "/" (C0 AF) would otherwise read as a separator and lead into another
// folder; the framework expands a leading "~" from HOME (a HOME of "~" recursed until the stack
// overflowed; "~nobody" is another user's home), takes a relative path from the working folder
// and drops ".." above the root. An unusable XDG_CONFIG_HOME counts as unset; without a usable
// HOME the settings stay in memory, no bank is installed, nothing is written anywhere, and the
// built-in sound plays. A host state naming its preset by a "~" path is then no path either.
TEST(HostileFiles, TheEnvironmentNamesTheSettingsFolderOnlyByAnAbsoluteUtf8Path)
{
    const auto base = freshFolder("environment");
    fs::create_directories(base / "xdg" / "z");
    fs::create_directories(base / "home");
    fs::create_directories(base / "other");
    fs::create_directories(base / "work");
    const auto home = (base / "home").string();
    const auto xdg = (base / "xdg").string();
    // As root, "~nobody" expanded to that account's home, which must stay as it was.
    const passwd* nobody = getpwnam("nobody");
    const std::optional<fs::path> nobodysConfig =
        nobody != nullptr && nobody->pw_dir != nullptr && *nobody->pw_dir == '/'
            ? std::optional<fs::path>(fs::path(nobody->pw_dir) / ".config" / "Marnwell")
            : std::nullopt;
    const bool nobodysConfigExisted = nobodysConfig && fs::exists(*nobodysConfig);

    const struct
    {
        const char* what;
        std::optional<std::string> homeValue, xdgValue;
        std::optional<fs::path> expectedFolder; // where Marnwell/Brenor.xml lands; none: in memory
    } cases[] = {
        {"a usable XDG_CONFIG_HOME", home, xdg, base / "xdg"},
        {"a relative XDG_CONFIG_HOME", home, std::string("xdg"), base / "home" / ".config"},
        {"an XDG_CONFIG_HOME that is not UTF-8", home, xdg + "\xc0\xafz", base / "home" / ".config"},
        {"an XDG_CONFIG_HOME of ~", home, std::string("~"), base / "home" / ".config"},
        {"an XDG_CONFIG_HOME of ~/cfg", home, std::string("~/cfg"), base / "home" / ".config"},
        {"a HOME that is not UTF-8", (base / "other").string() + "\xc0\xaf\xff", std::nullopt, std::nullopt},
        {"a relative HOME", std::string("home"), std::nullopt, std::nullopt},
        {"a relative HOME beside a usable XDG_CONFIG_HOME", std::string("home"), xdg, std::nullopt},
        {"a relative HOME beside an XDG_CONFIG_HOME of ~", std::string("rel"), std::string("~"), std::nullopt},
        {"a relative HOME beside an XDG_CONFIG_HOME of ~/cfg", std::string("rel"), std::string("~/cfg"), std::nullopt},
        {"a HOME of ~", std::string("~"), std::nullopt, std::nullopt},
        {"a HOME of ~/", std::string("~/"), std::nullopt, std::nullopt},
        {"a HOME of ~/x", std::string("~/x"), std::nullopt, std::nullopt},
        {"a HOME of ~nobody", std::string("~nobody"), std::nullopt, std::nullopt},
        // The framework drops ".." above the root: "/../x" read as "x" below the working folder,
        // and "/../~" as "~", which recursed.
        {"a HOME of /..", std::string("/.."), std::nullopt, std::nullopt},
        {"a HOME of /../home", std::string("/../home"), std::nullopt, std::nullopt},
        {"a HOME of /../~", std::string("/../~"), std::nullopt, std::nullopt},
        {"a HOME of /../~/x", std::string("/../~/x"), std::nullopt, std::nullopt},
        {"a HOME that climbs back into itself", home + "/../home", std::nullopt, std::nullopt},
        {"a HOME with a . segment", home + "/.", std::nullopt, std::nullopt},
        {"a HOME of /.. beside a usable XDG_CONFIG_HOME", std::string("/.."), xdg, std::nullopt},
        {"an XDG_CONFIG_HOME of /..", home, std::string("/.."), base / "home" / ".config"},
        {"an XDG_CONFIG_HOME of /../xdg", home, std::string("/../xdg"), base / "home" / ".config"},
        {"an XDG_CONFIG_HOME of /../~", home, std::string("/../~"), base / "home" / ".config"},
        {"an XDG_CONFIG_HOME that climbs back into itself", home, xdg + "/../xdg", base / "home" / ".config"},
        {"an XDG_CONFIG_HOME with a . segment", home, xdg + "/./z", base / "home" / ".config"},
    };
    // A project naming its preset by a path the framework would expand from HOME.
    const auto state = hostilefiles::stateBlock("<Quib-One version=\"6\" volume=\"0.25\" presetPath=\"~/x.brenor\"/>");
    const auto workingFolder = fs::current_path();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const ScopedVariable useHome("HOME", c.homeValue);
        const ScopedVariable useXdg("XDG_CONFIG_HOME", c.xdgValue);
        fs::current_path(base / "work");
        {
            QuibAudioProcessor processor;
            // With a settings folder the factory bank is installed and its default loaded.
            EXPECT_EQ(processor.getCurrentPresetName(), c.expectedFolder ? "default" : "Default");
            EXPECT_GT(peakOfAChord(processor), 0.01);
            processor.setStateInformation(state.data(), static_cast<int>(state.size()));
            EXPECT_EQ(processor.getCurrentPresetPath(), juce::String());
        }
        fs::current_path(workingFolder);
        if (c.expectedFolder)
        {
            EXPECT_EQ(QuibPropertiesBase::settingsFile().getFullPathName(),
                      juce::String((*c.expectedFolder / "Marnwell" / "Brenor.xml").string()));
            EXPECT_TRUE(fs::is_regular_file(*c.expectedFolder / "Marnwell" / "Brenor.xml"));
            EXPECT_TRUE(fs::exists(*c.expectedFolder / "Marnwell" / "Brenor" / "presets" / "default.brenor"));
            fs::remove_all(*c.expectedFolder / "Marnwell");
        }
        else
        {
            EXPECT_EQ(QuibPropertiesBase::settingsFile(), juce::File());
        }
        EXPECT_TRUE(fs::is_empty(base / "xdg" / "z")) << "nothing written into the folder a malformed path names";
        EXPECT_TRUE(fs::is_empty(base / "other")) << "nothing written into the folder a malformed home names";
        EXPECT_TRUE(fs::is_empty(base / "work")) << "nothing written relative to the working folder";
        EXPECT_FALSE(fs::exists(base / "xdg" / "Marnwell")) << "nothing written into an XDG folder not used";
        if (nobodysConfig && !nobodysConfigExisted)
        {
            EXPECT_FALSE(fs::exists(*nobodysConfig)) << "nothing written into another user's home";
        }
    }
}
} // namespace
