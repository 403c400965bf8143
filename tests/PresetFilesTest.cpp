// Preset files and the host's state block: names, paths, failures that change nothing, and
// the exact byte layout of the state.
#include "processor/PresetText.h"
#include "support/HostileFiles.h"
#include "support/PresetTestProcessor.h"
#include "support/ProcessorInternals.h"
#include "support/ShortWrites.h"
#include "support/TextEncodings.h"
#include "support/Watchdog.h"

#include <cstring>
#include <filesystem>

TEST_F(PresetTest, SaveNamesThePresetAfterTheFileAndLoadsBack)
{
    const auto file = temporaryFolder().getChildFile("Warm Pad.brenor");
    set("volume", 0.25f);
    ASSERT_TRUE(processor->savePreset(file.getFullPathName()));
    EXPECT_EQ(processor->getCurrentPresetName(), "Warm Pad");
    EXPECT_EQ(processor->getCurrentPresetPath(), file.getFullPathName());

    const auto text = file.loadFileAsString();
    EXPECT_TRUE(text.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<Quib-One "));
    EXPECT_TRUE(text.endsWith("</Quib-One>\r\n"));
    EXPECT_FALSE(text.replace("\r\n", "").containsChar('\n'));
    EXPECT_EQ(juce::parseXML(text)->getStringAttribute("presetName"), "Warm Pad");

    set("volume", 0.9f);
    processor->setCurrentPresetName("Other");
    ASSERT_TRUE(processor->loadPresetFile(file.getFullPathName()));
    EXPECT_EQ(value("volume"), 0.25f);
    EXPECT_EQ(processor->getCurrentPresetName(), "Warm Pad");
}

TEST_F(PresetTest, LoadedPresetIsNamedAfterItsFile)
{
    const auto file = temporaryFolder().getChildFile("Bass.v2.brenor");
    file.replaceWithText("<Quib-One version=\"6\" presetName=\"Something else\"/>");
    ASSERT_TRUE(processor->loadPreset(file.getFullPathName()));
    EXPECT_EQ(processor->getCurrentPresetName(), "Bass.v2");
    EXPECT_EQ(processor->getCurrentPresetPath(), file.getFullPathName());
}

// A load that cannot apply a preset changes nothing: values, name and path stay.
TEST_F(PresetTest, FailedLoadsChangeNothing)
{
    const auto folder = temporaryFolder();
    folder.getChildFile("garbage.brenor").replaceWithText("this is not a preset");
    folder.getChildFile("foreign.brenor").replaceWithText("<Other volume=\"0.1\"/>");
    folder.getChildFile("empty.brenor").create();
    // The framework's parser would never return from this one.
    folder.getChildFile("stalling.brenor").replaceWithText("<Quib-One volume=\"0.1\"><?x?>text</Quib-One>");
    folder.getChildFile("folder.brenor").createDirectory();
    // A preset, named by paths that climb or stay: none counts as a path from outside.
    folder.getChildFile("valid.brenor").replaceWithText("<Quib-One version=\"6\" volume=\"0.9\"/>");
    // Bytes the framework would read past the end of: read as Latin-1, and refused because the
    // document is cut short or broken inside, like any other non-document.
    folder.getChildFile("truncated-utf8.brenor").replaceWithText("<Quib-One volume=\"0.1\" presetName=\"\xe2\x82");
    for (const auto& fixture : presetfolders::unreadableTextFixtures())
        fixture.copyFileTo(folder.getChildFile(fixture.getFileNameWithoutExtension() + ".brenor"));
    // A preset whose zero bytes (sparse, so cheap) make it larger than any preset file: it would
    // load if it were read, as its text ends at the first zero byte.
    const auto huge = folder.getChildFile("huge.brenor");
    huge.replaceWithText("<Quib-One version=\"6\" volume=\"0.9\"/>");
    std::filesystem::resize_file(huge.getFullPathName().toStdString(), (4 << 20) + 1);
    // Latin-1 within the file's cap whose text in UTF-8 is over it: decoded, it would cost twice
    // what a preset file of its size does.
    const std::string latin1 =
        "<Quib-One version=\"6\" volume=\"0.9\" presetName=\"" + std::string(3 << 20, '\xe9') + "\"/>";
    folder.getChildFile("latin1-past-the-cap.brenor").replaceWithData(latin1.data(), latin1.size());
    // A zero byte after a whole preset: read up to it, the rest would be lost at the next save.
    const auto zero = folder.getChildFile("zero-byte.brenor");
    const std::string zeroBytes = std::string("<Quib-One version=\"6\" volume=\"0.9\"/>") + '\0' + "<!-- more -->";
    zero.replaceWithData(zeroBytes.data(), zeroBytes.size());
    // Files that are not what their names say: the load must neither block, nor read without
    // end, nor overflow the parser's stack.
    juce::StringArray hostile;
    for (const auto& row : hostilefiles::kRows)
    {
        const auto file = folder.getChildFile(juce::String(row.what).replace(" ", "-") + ".brenor");
        ASSERT_TRUE(hostilefiles::make(file.getFullPathName().toStdString(), row.kind)) << row.what;
        hostile.add(file.getFullPathName());
    }

    const juce::String paths[] = {folder.getChildFile("missing.brenor").getFullPathName(),
                                  folder.getChildFile("garbage.brenor").getFullPathName(),
                                  folder.getChildFile("foreign.brenor").getFullPathName(),
                                  folder.getChildFile("empty.brenor").getFullPathName(),
                                  folder.getChildFile("stalling.brenor").getFullPathName(),
                                  folder.getChildFile("folder.brenor").getFullPathName(),
                                  folder.getChildFile("truncated-utf8.brenor").getFullPathName(),
                                  folder.getChildFile("parser-overread-1.brenor").getFullPathName(),
                                  folder.getChildFile("parser-overread-2.brenor").getFullPathName(),
                                  huge.getFullPathName(),
                                  zero.getFullPathName(),
                                  folder.getChildFile("latin1-past-the-cap.brenor").getFullPathName(),
                                  "relative/path.brenor",
                                  folder.getFullPathName() + "/./valid.brenor",
                                  folder.getFullPathName() + "/../scratch/valid.brenor",
                                  ""};
    juce::StringArray all(paths, static_cast<int>(std::size(paths)));
    all.addArray(hostile);
    const testsupport::Watchdog watchdog("loads of files that are no presets");
    for (const auto& path : all)
    {
        set("volume", 0.123f);
        processor->setCurrentPresetName("Before");
        processor->setCurrentPresetPath("/before");
        EXPECT_FALSE(processor->loadPresetFile(path)) << path;
        EXPECT_FALSE(processor->loadPreset(path)) << path;
        EXPECT_EQ(value("volume"), 0.123f) << path;
        EXPECT_EQ(processor->getCurrentPresetName(), "Before") << path;
        EXPECT_EQ(processor->getCurrentPresetPath(), "/before") << path;
    }
}

// Other programs and editors save preset files in UTF-16 or in a single-byte encoding; their
// texts arrive as written.
TEST_F(PresetTest, PresetFilesInOtherEncodingsLoadWithTheirTextsIntact)
{
    const auto zoe = juce::String::fromUTF8("Zo\xc3\xab M\xc3\xbcller");
    const auto document = textencodings::presetDocument("UTF-8", "presetName=\"" + zoe + "\" volume=\"0.25\"",
                                                        "<tuningtable name=\"" + zoe + "\"/>");
    for (const auto& row : textencodings::kEncodings)
    {
        SCOPED_TRACE(row.what);
        const auto file = temporaryFolder().getChildFile(zoe + ".brenor");
        ASSERT_TRUE(
            textencodings::write(file, textencodings::encoded(document.replace("UTF-8", row.declared), row.encoding)));
        set("volume", 0.9f);
        engineOf(*processor).paramListener->tuningName = "";

        ASSERT_TRUE(processor->loadPresetFile(file.getFullPathName()));
        EXPECT_EQ(value("volume"), 0.25f);
        EXPECT_EQ(engineOf(*processor).paramListener->tuningName.get(), zoe);
        EXPECT_EQ(processor->getCurrentPresetName(), zoe);
    }
}

TEST_F(PresetTest, FailedSaveKeepsNameAndPath)
{
    const auto folder = temporaryFolder();
    const juce::String paths[] = {folder.getChildFile("no-such-folder").getChildFile("x.brenor").getFullPathName(),
                                  folder.getFullPathName(), "relative.brenor", folder.getFullPathName() + "/./x.brenor",
                                  folder.getFullPathName() + "/../scratch/x.brenor"};
    for (const auto& path : paths)
    {
        processor->setCurrentPresetName("Before");
        processor->setCurrentPresetPath("/before");
        EXPECT_FALSE(processor->savePreset(path)) << path;
        EXPECT_EQ(processor->getCurrentPresetName(), "Before") << path;
        EXPECT_EQ(processor->getCurrentPresetPath(), "/before") << path;
    }
}

// A save over the user's preset that the disk cuts short (no room left) fails, says so, and
// leaves the preset on disk byte for byte as it was; a name as long as the file system allows
// still saves over itself.
TEST_F(PresetTest, ASaveCutShortLeavesTheSavedPresetAsItWas)
{
    const auto file = temporaryFolder().getChildFile("Warm Pad.brenor");
    set("volume", 0.25f);
    ASSERT_TRUE(processor->savePreset(file.getFullPathName()));
    juce::MemoryBlock before;
    ASSERT_TRUE(file.loadFileAsData(before));

    set("volume", 0.75f);
    for (const rlim_t limit : {rlim_t(0), rlim_t(before.getSize() / 2)})
    {
        const auto end = shortwrites::inChild(limit, shortwrites::AtTheLimit::writeFails,
                                              [&] { return processor->savePreset(file.getFullPathName()); });
        ASSERT_TRUE(end.finished);
        EXPECT_FALSE(end.workSucceeded) << limit;
        juce::MemoryBlock after;
        ASSERT_TRUE(file.loadFileAsData(after));
        EXPECT_EQ(after, before) << limit;
        EXPECT_EQ(file.getParentDirectory().findChildFiles(juce::File::findFiles, false, "*").size(), 1) << limit;
    }

    const auto longest = temporaryFolder().getChildFile(juce::String::repeatedString("a", 248) + ".brenor");
    ASSERT_TRUE(processor->savePreset(longest.getFullPathName()));
    set("volume", 0.5f);
    ASSERT_TRUE(processor->savePreset(longest.getFullPathName())) << "saved over a 255-byte name";
    ASSERT_TRUE(processor->loadPresetFile(longest.getFullPathName()));
    EXPECT_EQ(value("volume"), 0.5f);
}

TEST_F(PresetTest, StateBlockLayout)
{
    processor->currentPresetName = "State";
    juce::MemoryBlock block;
    processor->getStateInformation(block);

    ASSERT_GT(block.getSize(), 9u);
    const auto* bytes = static_cast<const unsigned char*>(block.getData());
    EXPECT_EQ(std::memcmp(bytes, "VC2!", 4), 0);
    const juce::uint32 length = bytes[4] | (bytes[5] << 8) | (bytes[6] << 16) | (juce::uint32(bytes[7]) << 24);
    EXPECT_EQ(length, block.getSize() - 9);
    EXPECT_EQ(bytes[block.getSize() - 1], 0);

    const juce::String text =
        juce::String::fromUTF8(reinterpret_cast<const char*>(bytes + 8), static_cast<int>(length));
    EXPECT_TRUE(text.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <Quib-One version=\"6\""));
    EXPECT_FALSE(text.containsAnyOf("\r\n"));
}

TEST_F(PresetTest, StateRoundTripRestoresValuesNameAndSections)
{
    set("volume", 0.25f);
    set("eqQ", 0.125f);
    processor->currentPresetName = "Saved";
    engineOf(*processor).paramListener->midiLearnMap.set(10, "pan");
    engineOf(*processor).paramListener->tuningTable.set(60, 60.5f);
    engineOf(*processor).paramListener->tuningName = "Odd C";
    const auto presetFile = temporaryFolder().getChildFile("Saved.brenor");
    ASSERT_TRUE(presetFile.replaceWithText("<Quib-One/>"));
    processor->setCurrentPresetPath(presetFile.getFullPathName());
    juce::MemoryBlock block;
    processor->getStateInformation(block);

    set("volume", 0.9f);
    processor->currentPresetName = "Changed";
    engineOf(*processor).paramListener->tuningName = "";
    processor->setStateInformation(block.getData(), static_cast<int>(block.getSize()));

    EXPECT_EQ(value("volume"), 0.25f);
    EXPECT_EQ(value("eqQ"), 0.125f);
    EXPECT_EQ(processor->getCurrentPresetName(), "Saved");
    EXPECT_EQ(processor->getCurrentPresetPath(), presetFile.getFullPathName());
    EXPECT_EQ(engineOf(*processor).paramListener->midiLearnMap.get(10), "pan");
    EXPECT_FLOAT_EQ(engineOf(*processor).paramListener->tuningTable[60], 60.5f);
    EXPECT_EQ(engineOf(*processor).paramListener->tuningName.get(), "Odd C");
}

// A state from another machine or a crafted project names its preset by any text: only a usable
// path to an existing file is kept, else the editor finds the preset by its name.
TEST_F(PresetTest, AStateNamesItsPresetFileOnlyByAUsablePath)
{
    const auto folder = temporaryFolder();
    const auto presetFile = folder.getChildFile("Saved.brenor");
    ASSERT_TRUE(presetFile.replaceWithText("<Quib-One/>"));
    // The file's path after as many separators as make it the given length: the framework reads
    // doubled separators as one, so each names the file, but the system takes no path longer
    // than 4096 bytes.
    const auto ofLength = [&presetFile](size_t bytes) {
        const auto path = presetFile.getFullPathName();
        return juce::String::repeatedString("/", static_cast<int>(bytes - path.getNumBytesAsUTF8())) + path;
    };
    const struct
    {
        juce::String statePath, kept;
    } cases[] = {
        {presetFile.getFullPathName(), presetFile.getFullPathName()},
        {"~/scratch/Saved.brenor", ""},
        {folder.getFullPathName() + "/./Saved.brenor", ""},
        {folder.getFullPathName() + "/../scratch/Saved.brenor", ""},
        {ofLength(4096), ofLength(4096)},
        {ofLength(4097), ""},
    };
    for (const auto& c : cases)
    {
        processor->setCurrentPresetPath(c.statePath);
        juce::MemoryBlock block;
        processor->getStateInformation(block);
        processor->setCurrentPresetPath("/before");
        processor->setStateInformation(block.getData(), static_cast<int>(block.getSize()));
        EXPECT_EQ(processor->getCurrentPresetPath(), c.kept) << c.statePath;
    }
}

// The host state keeps the session's MIDI-learn controls, which presets never carry: a host
// that moves them after saving gets them back, whatever it moved them to. A clear pressed at
// the save (its return to 0 still to come) is saved released and leaves the map alone.
TEST_F(PresetTest, StateKeepsTheMidiLearnControls)
{
    const struct
    {
        const char* what;
        float learn, clear, lock;
    } cases[] = {
        {"all off", 0.0f, 0.0f, 0.0f}, {"learning", 1.0f, 0.0f, 0.0f}, {"clear held", 0.0f, 1.0f, 0.0f},
        {"locked", 0.0f, 0.0f, 1.0f},  {"all on", 1.0f, 1.0f, 1.0f},
    };
    auto& map = engineOf(*processor).paramListener->midiLearnMap;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        set("midilearn", c.learn);
        set("midiclear", c.clear);
        set("midilock", c.lock);
        map.clear();
        map.set(10, "pan");
        juce::MemoryBlock block;
        processor->getStateInformation(block);

        // As a validator does: every control moved elsewhere, which also clears the map.
        set("midiclear", 1.0f);
        set("midiclear", 1.0f - c.clear);
        set("midilearn", 1.0f - c.learn);
        set("midilock", 1.0f - c.lock);
        map.set(11, "volume");
        processor->setStateInformation(block.getData(), static_cast<int>(block.getSize()));

        EXPECT_EQ(value("midilearn"), c.learn);
        EXPECT_EQ(value("midiclear"), 0.0f);
        EXPECT_EQ(value("midilock"), c.lock);
        EXPECT_EQ(map.get(10), "pan");
        EXPECT_EQ(map.get(11), "volume");
    }

    // A preset file saved from the same session carries none of the three.
    const auto file = temporaryFolder().getChildFile("session.brenor");
    ASSERT_TRUE(processor->savePreset(file.getFullPathName()));
    const auto text = file.loadFileAsString();
    for (auto* id : {"midilearn=", "midiclear=", "midilock="})
        EXPECT_FALSE(text.contains(id)) << id;
}

// Blocks the reader must ignore entirely: no parameter is reset.
TEST_F(PresetTest, BadStateBlocksAreIgnored)
{
    auto block = [](const char* magic, juce::int32 length, const std::string& text) {
        std::string bytes(magic, 4);
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<char>((static_cast<juce::uint32>(length) >> (8 * i)) & 0xff));
        return bytes + text;
    };
    const std::string doc = "<Quib-One version=\"6\" volume=\"0.5\"/>";
    const struct
    {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"eight bytes", block("VC2!", 0, "")},
        {"too short", "VC2"},
        {"wrong magic", block("VC3!", static_cast<juce::int32>(doc.size()), doc)},
        {"zero length", block("VC2!", 0, doc)},
        {"negative length", block("VC2!", -5, doc)},
        {"unparseable", block("VC2!", 12, "<Quib-One ve")},
        {"leading zero byte", block("VC2!", 5, std::string(1, '\0') + "abcd")},
        {"processing instruction inside the root", block("VC2!", 64, "<Quib-One volume=\"0.5\"><?\?>.</Quib-One>")},
        {"truncated UTF-8 sequence", block("VC2!", 30, "<Quib-One volume=\"0.5\" a=\"\xf0\x9f")},
        {"overlong UTF-8 sequence", block("VC2!", 30, "<Quib-One volume=\"0.5\" a=\"\xc0\xbc\"/>")},
        // The state is our own UTF-8; only a user's preset file may come in another encoding.
        {"Latin-1 text", block("VC2!", 41, "<Quib-One volume=\"0.5\" presetName=\"Zo\xeb\"/>")},
        // No project of ours comes near; the parse of one past it could keep the host for minutes.
        {"a text past the largest state",
         block("VC2!", static_cast<juce::int32>(PresetText::kLargestStateText + 1),
               doc + std::string(PresetText::kLargestStateText + 1 - doc.size(), ' '))},
    };
    for (const auto& c : cases)
    {
        set("volume", 0.123f);
        processor->setStateInformation(c.bytes.data(), static_cast<int>(c.bytes.size()));
        EXPECT_EQ(value("volume"), 0.123f) << c.what;
    }
    // The framework's recursive parser overflows the stack on them: a crafted project.
    for (const auto& deep : hostilefiles::deepDocuments())
    {
        set("volume", 0.123f);
        const auto bytes = hostilefiles::stateBlock(deep.text);
        processor->setStateInformation(bytes.data(), static_cast<int>(bytes.size()));
        EXPECT_EQ(value("volume"), 0.123f) << deep.what;
    }
    processor->setStateInformation(nullptr, 100);

    // Inputs that once made the parser read past the end of the block (the address sanitizer
    // pass of the tests shows such a read), as they came and behind a valid header.
    for (const auto& fixture : presetfolders::unreadableTextFixtures())
    {
        juce::MemoryBlock raw;
        ASSERT_TRUE(fixture.loadFileAsData(raw));
        const std::string bytes(static_cast<const char*>(raw.getData()), raw.getSize());
        for (const auto& candidate : {bytes, block("VC2!", static_cast<juce::int32>(bytes.size()), bytes)})
        {
            set("volume", 0.123f);
            processor->setStateInformation(candidate.data(), static_cast<int>(candidate.size()));
            EXPECT_EQ(value("volume"), 0.123f) << fixture.getFileName();
        }
    }
}

TEST_F(PresetTest, StateLengthBeyondTheBlockUsesTheBytesPresent)
{
    const std::string doc = "<Quib-One version=\"6\" volume=\"0.25\"/>";
    std::string bytes = "VC2!";
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<char>((100000 >> (8 * i)) & 0xff));
    bytes += doc;
    processor->setStateInformation(bytes.data(), static_cast<int>(bytes.size()));
    EXPECT_EQ(value("volume"), 0.25f);
}

// Processing instructions before the root element, as other writers put them, are fine.
TEST_F(PresetTest, DeclarationsAndCommentsBeforeTheRootAreAccepted)
{
    const auto file = temporaryFolder().getChildFile("prolog.brenor");
    file.replaceWithText("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<?editor note?>\n<!-- a <comment> -->\n"
                         "<Quib-One version=\"6\" volume=\"0.25\"/>\n");
    EXPECT_TRUE(processor->loadPresetFile(file.getFullPathName()));
    EXPECT_EQ(value("volume"), 0.25f);
}
