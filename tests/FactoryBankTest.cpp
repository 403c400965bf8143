// Installing the factory bank into the presets folder, and the bank's sounds themselves.
#include "BinaryData.h"
#include "processor/QuibProperties.h"
#include "support/FatImageFolder.h"
#include "support/PresetTestProcessor.h"
#include "support/ShortWrites.h"
#include "support/SoundCheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace
{
juce::Array<juce::File> presetFilesIn(const juce::File& folder)
{
    auto files = folder.findChildFiles(juce::File::findFiles, true, "*");
    files.sort();
    return files;
}

// Every file below folder that the user sees (hidden ones aside), by its path, with its bytes.
std::map<std::string, std::string> visibleFiles(const juce::File& folder)
{
    std::map<std::string, std::string> files;
    std::error_code error;
    const std::filesystem::path root(folder.getFullPathName().toStdString());
    for (auto entry = std::filesystem::recursive_directory_iterator(root, error);
         !error && entry != std::filesystem::recursive_directory_iterator(); entry.increment(error))
    {
        if (entry->path().filename().string().front() == '.' || !entry->is_regular_file())
            continue;
        juce::MemoryBlock bytes;
        juce::File(entry->path().string()).loadFileAsData(bytes);
        files[std::filesystem::relative(entry->path(), root).string()] = bytes.toString().toStdString();
    }
    return files;
}

size_t visibleFileCount(const juce::File& folder)
{
    size_t count = 0;
    std::error_code error;
    for (auto entry = std::filesystem::recursive_directory_iterator(folder.getFullPathName().toStdString(), error);
         !error && entry != std::filesystem::recursive_directory_iterator(); entry.increment(error))
        count += entry->path().filename().string().front() != '.' && entry->is_regular_file();
    return count;
}

// The hidden files below folder.
juce::StringArray hiddenFiles(const juce::File& folder)
{
    juce::StringArray names;
    for (const auto& file : folder.findChildFiles(juce::File::findFiles, true, ".*"))
        names.add(file.getFileName());
    return names;
}

// Installs the embedded bank as a start does, into the folder the settings name.
bool installTheBank()
{
    QuibPropertiesBase properties(BinaryData::factory_brenor_brenorAll,
                                  static_cast<size_t>(BinaryData::factory_brenor_brenorAllSize));
    properties.installFactoryPresets();
    return true;
}

void usePresetsFolder(const juce::File& folder)
{
    ASSERT_TRUE(folder.createDirectory());
    QuibPropertiesBase settings(nullptr, 0);
    settings.setValue(settings.specialPresetsDirectoryKey, folder.getFullPathName());
}

juce::StringArray bankPaths()
{
    juce::StringArray paths;
    const auto bank = juce::parseXML(
        juce::String::fromUTF8(BinaryData::factory_brenor_brenorAll, BinaryData::factory_brenor_brenorAllSize));
    for (const auto* preset : bank->getChildIterator())
        paths.add(preset->getStringAttribute("path"));
    return paths;
}
} // namespace

TEST(FactoryBank, FirstStartInstallsEveryPresetAndASecondStartWritesNothing)
{
    const auto folder = presetfolders::fallbackPresetsFolder();
    ASSERT_FALSE(folder.exists());
    QuibProperties first;

    const auto paths = bankPaths();
    EXPECT_EQ(paths[0], "default.brenor");
    EXPECT_TRUE(folder.getChildFile("default.brenor").existsAsFile());
    const auto files = presetFilesIn(folder);
    EXPECT_EQ(files.size(), paths.size());
    for (const auto& path : paths)
        EXPECT_TRUE(folder.getChildFile(path).existsAsFile()) << path;

    // A user edit survives, and a removed factory file stays removed: the folder counts as installed.
    folder.getChildFile("default.brenor").replaceWithText("mine");
    ASSERT_TRUE(folder.getChildFile(paths[1]).deleteFile());
    const auto before = folder.getChildFile("default.brenor").getLastModificationTime();
    QuibProperties second;
    EXPECT_EQ(folder.getChildFile("default.brenor").loadFileAsString(), "mine");
    EXPECT_EQ(folder.getChildFile("default.brenor").getLastModificationTime(), before);
    EXPECT_FALSE(folder.getChildFile(paths[1]).exists());
}

// A first start killed part-way (a host killed, the power gone, a hung scan ended) leaves a mark;
// the next start completes the bank, byte for byte as a normal first start writes it, whatever
// folders the stopped one made. What a killed write left is hidden and never a preset.
TEST(FactoryBank, AFirstStartKilledPartWayIsCompletedByTheNext)
{
    const auto home = juce::File::getSpecialLocation(juce::File::userHomeDirectory);
    const auto normal = home.getChildFile("normal");
    usePresetsFolder(normal);
    installTheBank();
    const auto expected = visibleFiles(normal);
    ASSERT_EQ(expected.size(), static_cast<size_t>(bankPaths().size()));

    // Sizes in the bank's order: a file-size limit as large as the first k files kills the
    // install at the first later file that is larger.
    std::vector<size_t> sizes;
    for (const auto& path : bankPaths())
        sizes.push_back(expected.at(path.toStdString()).size());
    const auto limitPast = [&](size_t k) { return *std::max_element(sizes.begin(), sizes.begin() + long(k)); };

    struct Case
    {
        std::string what;
        rlim_t limit;          // 0: no limit, killed by SIGKILL instead
        size_t killAfterFiles; // with SIGKILL: once this many files are there
    };
    std::vector<Case> cases{{"the size limit, at the first file", 1, 0},
                            {"SIGKILL after the first file", 0, 1},
                            {"SIGKILL after a quarter of the bank", 0, sizes.size() / 4}};
    for (const size_t k : {sizes.size() / 3, sizes.size() / 2})
        if (std::any_of(sizes.begin() + long(k), sizes.end(), [&](size_t s) { return s > limitPast(k); }))
            cases.push_back({"the size limit, after " + std::to_string(k) + " files", limitPast(k), 0});

    for (size_t i = 0; i < cases.size(); ++i)
    {
        const auto& c = cases[i];
        SCOPED_TRACE(c.what);
        const auto folder = home.getChildFile("stopped-" + std::to_string(i));
        usePresetsFolder(folder);
        const auto end =
            c.limit != 0
                ? shortwrites::inChild(c.limit, shortwrites::AtTheLimit::processDies, installTheBank)
                : shortwrites::killedWhen([&] { return visibleFileCount(folder) >= c.killAfterFiles; }, installTheBank);
        ASSERT_EQ(end.signal, c.limit != 0 ? SIGXFSZ : SIGKILL);
        EXPECT_TRUE(folder.getChildFile(QuibPropertiesBase::kUnfinishedInstallMark).existsAsFile());
        EXPECT_LT(visibleFiles(folder).size(), expected.size());

        installTheBank();
        EXPECT_TRUE(visibleFiles(folder) == expected) << "the bank as a normal first start writes it";
        EXPECT_FALSE(folder.getChildFile(QuibPropertiesBase::kUnfinishedInstallMark).exists());
        for (const auto& name : hiddenFiles(folder))
            EXPECT_TRUE(name.endsWith(".tmp")) << name << ": only what a killed write left, never a preset";
    }
}

// A disk that fills up part-way through the first start (the bank is a few hundred kilobytes): no
// file is left cut and "installed"; what was written is removed, and a start with room installs
// the whole bank.
TEST(FactoryBank, ADiskThatFillsUpPartWayLeavesNoCutFile)
{
    fatimage::Folder fat;
    if (fat.problem().isNotEmpty())
        GTEST_SKIP() << fat.problem();
    const auto folder = fat.folder().getChildFile("presets");
    usePresetsFolder(folder);
    juce::int64 bankBytes = 0;
    for (const auto& path : bankPaths())
        bankBytes += presetfolders::factoryPresetSources().getChildFile(path).getSize();

    // Filled to the last cluster, then room for half the bank left.
    const auto filler = fat.folder().getChildFile("filler");
    {
        juce::FileOutputStream out(filler);
        const std::string block(4096, 'f');
        for (int i = 0; i < 4096 && out.write(block.data(), block.size()); ++i)
            out.flush();
    }
    std::filesystem::resize_file(filler.getFullPathName().toStdString(),
                                 static_cast<uintmax_t>(filler.getSize() - bankBytes / 2));
    installTheBank();
    EXPECT_TRUE(visibleFiles(folder).empty());
    EXPECT_EQ(folder.findChildFiles(juce::File::findFilesAndDirectories, true, "*").size(), 0)
        << "every folder it made is removed too, so the next start installs again";

    ASSERT_TRUE(filler.deleteFile());
    installTheBank();
    EXPECT_EQ(visibleFiles(folder).size(), static_cast<size_t>(bankPaths().size()));
}

// Completing a stopped install writes what is missing and what a write cut short (an older
// build's install, a power loss before the bank reached the disk) left as the first bytes of its
// file; a file the user changed stays as it is.
TEST(FactoryBank, ACompletedInstallRewritesOnlyCutCopies)
{
    const auto folder = presetfolders::fallbackPresetsFolder();
    ASSERT_TRUE(folder.getChildFile("Quib").createDirectory());
    ASSERT_TRUE(folder.getChildFile(QuibPropertiesBase::kUnfinishedInstallMark).create());
    const auto paths = bankPaths();
    const auto source = [&](int i) { return presetfolders::factoryPresetSources().getChildFile(paths[i]); };
    const auto cut = folder.getChildFile(paths[1]), empty = folder.getChildFile(paths[2]),
               changed = folder.getChildFile(paths[3]);
    const auto whole = source(1).loadFileAsString();
    ASSERT_TRUE(cut.getParentDirectory().createDirectory());
    ASSERT_TRUE(cut.replaceWithText(whole.substring(0, whole.length() / 2)));
    ASSERT_TRUE(empty.getParentDirectory().createDirectory() && empty.create());
    ASSERT_TRUE(changed.getParentDirectory().createDirectory());
    ASSERT_TRUE(changed.replaceWithText(source(3).loadFileAsString().replace("</Quib-One>", "<mine/></Quib-One>")));
    const auto mine = changed.loadFileAsString();

    QuibProperties properties;
    EXPECT_EQ(cut.loadFileAsString(), whole);
    EXPECT_EQ(empty.loadFileAsString(), source(2).loadFileAsString());
    EXPECT_EQ(changed.loadFileAsString(), mine);
    EXPECT_EQ(presetFilesIn(folder).size(), paths.size());
}

TEST(FactoryBank, AnySubFolderMeansInstalled)
{
    const auto folder = presetfolders::fallbackPresetsFolder();
    folder.getChildFile(".hidden").createDirectory();
    QuibProperties properties;
    EXPECT_EQ(presetFilesIn(folder).size(), 0);
}

TEST(FactoryBank, AFolderOfFilesOnlyGetsTheMissingOnes)
{
    const auto folder = presetfolders::fallbackPresetsFolder();
    folder.createDirectory();
    folder.getChildFile("default.brenor").replaceWithText("kept");
    QuibProperties properties;
    EXPECT_EQ(folder.getChildFile("default.brenor").loadFileAsString(), "kept");
    EXPECT_EQ(presetFilesIn(folder).size(), bankPaths().size());
}

TEST(FactoryBank, PathsLeavingTheFolderAreSkippedAndAMissingPathIsNotSaved)
{
    const std::string bank = "<programs>"
                             "<Quib-One path=\"../escape.brenor\"/>"
                             "<Quib-One path=\"A/../../escape2.brenor\"/>"
                             "<Quib-One path=\"/tmp/absolute.brenor\"/>"
                             "<Quib-One path=\"Bank/Cat/ok.brenor\"/>"
                             "<Quib-One presetName=\"nameless\"/>"
                             "</programs>";
    const auto folder = presetfolders::fallbackPresetsFolder();
    QuibProperties properties(bank.data(), bank.size());

    EXPECT_TRUE(folder.getChildFile("Bank/Cat/ok.brenor").existsAsFile());
    EXPECT_TRUE(folder.getChildFile("Not Saved").existsAsFile());
    EXPECT_FALSE(folder.getParentDirectory().getChildFile("escape.brenor").exists());
    EXPECT_FALSE(folder.getParentDirectory().getChildFile("escape2.brenor").exists());
    EXPECT_FALSE(juce::File("/tmp/absolute.brenor").exists());
}

TEST(FactoryBank, BankThatDoesNotParseInstallsNothing)
{
    for (const std::string bank :
         {"<programs><Quib-One path=\"a.brenor\"", "<Other><Quib-One path=\"a.brenor\"/></Other>",
          "<programs><Quib-One path=\"a.brenor\" presetName=\"\xe2\x82\"/></programs>"})
    {
        QuibProperties properties(bank.data(), bank.size());
        EXPECT_EQ(presetFilesIn(presetfolders::fallbackPresetsFolder()).size(), 0) << bank;
    }
}

// The committed preset files are the bank's source; installed files must be what the
// program's own writer makes of them, so a file written by hand or by the generator that
// drifts from the text form shows up here.
TEST(FactoryBank, InstalledFilesMatchTheirSourcesAndTheTextForm)
{
    QuibProperties properties;
    const auto folder = presetfolders::fallbackPresetsFolder();
    for (const auto& path : bankPaths())
    {
        const auto installed = folder.getChildFile(path);
        const auto source = presetfolders::factoryPresetSources().getChildFile(path);
        juce::MemoryBlock installedBytes, sourceBytes;
        installed.loadFileAsData(installedBytes);
        source.loadFileAsData(sourceBytes);
        EXPECT_EQ(installedBytes, sourceBytes) << path;

        const auto element = juce::parseXML(installed);
        ASSERT_NE(element, nullptr) << path;
        EXPECT_EQ(element->getStringAttribute("presetName"), installed.getFileNameWithoutExtension()) << path;
        EXPECT_EQ(element->getStringAttribute("path"), path);
    }
}

TEST(FactoryBank, BankUsesEveryKindOfSection)
{
    int versions[7] = {}, withMatrix = 0, withEnvelope = 0, withArp = 0, withSeq = 0, withMidiMap = 0, withTuning = 0;
    const auto bank = juce::parseXML(
        juce::String::fromUTF8(BinaryData::factory_brenor_brenorAll, BinaryData::factory_brenor_brenorAllSize));
    for (const auto* preset : bank->getChildIterator())
    {
        versions[juce::jlimit(0, 6, preset->getIntAttribute("version"))]++;
        withMatrix += preset->getChildByName("matrix")->getNumChildElements() > 0;
        withEnvelope += preset->getChildByName("envelope")->getNumChildElements() != 2;
        withArp += preset->getDoubleAttribute("arpOn") > 0.5;
        withSeq += preset->getDoubleAttribute("seqOn") > 0.5;
        withMidiMap += preset->getChildByName("midimap")->getNumChildElements() > 0;
        withTuning += preset->getChildByName("tuningtable")->getStringAttribute("name").isNotEmpty();
    }
    EXPECT_GE(bank->getNumChildElements(), 65);
    EXPECT_GT(versions[1], 0);
    EXPECT_GT(versions[2], 0);
    EXPECT_GT(versions[6], 0);
    EXPECT_GT(withMatrix, 0);
    EXPECT_GT(withEnvelope, 0);
    EXPECT_GT(withArp, 0);
    EXPECT_GT(withSeq, 0);
    EXPECT_GT(withMidiMap, 0);
    EXPECT_GT(withTuning, 0);
}

// A new processor on a fresh HOME installs the bank and starts with the default preset.
TEST(FactoryBank, FirstStartLoadsTheDefaultPreset)
{
    QuibAudioProcessor processor;
    EXPECT_EQ(processor.getCurrentPresetName(), "default");
    EXPECT_TRUE(processor.getCurrentPresetPath().endsWith("/default.brenor"));
}

// Every factory sound played through the processor, as a single note and as a chord held for
// 1.3 s, then released: the slowest attack in the bank ("ampAttack" 0.7, time constant about 0.95 s)
// reaches about 75 % of its top by then, which is enough to tell silence and to see the peak
// coming; longer takes would cost the Debug run more than they find (the bank-levels tool
// measures the full swell). Arpeggio and sequence sounds run on the processor's own clock
// (120 BPM without a host). One case per sound, so a run names each sound that fails and
// ctest spreads them over the cores.
namespace
{
// Below this over the whole take a sound counts as silent: a broken design (a filter closed
// on its source, a source at zero), not a quiet one.
constexpr double kSilenceFloorDb = -50.0;
// Full scale minus the headroom the effects (chorus, delay, reverb) and livelier playing than
// these takes need on top of a sound's dry level.
constexpr double kPeakCeilingDb = -1.0;

std::vector<std::string> factorySoundPaths()
{
    std::vector<std::string> paths;
    const std::filesystem::path root(BRENOR_FACTORY_PRESETS);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
        if (entry.is_regular_file() && entry.path().extension() == ".brenor")
            paths.push_back(entry.path().lexically_relative(root).generic_string());
    std::sort(paths.begin(), paths.end());
    return paths;
}

std::string caseName(const testing::TestParamInfo<std::string>& info)
{
    std::string name;
    for (const char c : info.param.substr(0, info.param.size() - std::string(".brenor").size()))
        if (std::isalnum(static_cast<unsigned char>(c)))
            name += c;
    return name;
}

class FactorySound : public testing::TestWithParam<std::string>
{};
} // namespace

TEST_P(FactorySound, PlaysFiniteAudibleAndBelowFullScale)
{
    const auto preset = presetfolders::factoryPresetSources().getChildFile(GetParam());
    const std::pair<const char*, soundcheck::Take> takes[] = {
        {"single note", {{60}, 0.9f, 0.4, 0.1}},
        {"chord", {{48, 55, 60, 64}, 0.9f, 1.3, 0.2}},
    };
    for (const auto& [what, take] : takes)
    {
        const auto levels = soundcheck::play(preset, take);
        ASSERT_TRUE(levels.loaded) << what;
        EXPECT_TRUE(levels.finite) << what;
        EXPECT_GT(soundcheck::toDb(levels.rms), kSilenceFloorDb) << what;
        EXPECT_LT(soundcheck::toDb(levels.peak), kPeakCeilingDb) << what;
    }
}

INSTANTIATE_TEST_SUITE_P(FactoryBank, FactorySound, testing::ValuesIn(factorySoundPaths()), caseName);
