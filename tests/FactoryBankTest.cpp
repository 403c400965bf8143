// Installing the factory bank into the presets folder, and the bank's sounds themselves.
#include "BinaryData.h"
#include "processor/QuibProperties.h"
#include "support/Measure.h"
#include "support/PresetTestProcessor.h"

#include <gtest/gtest.h>

namespace
{
juce::Array<juce::File> presetFilesIn(const juce::File& folder)
{
    auto files = folder.findChildFiles(juce::File::findFiles, true, "*");
    files.sort();
    return files;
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
         {"<programs><Quib-One path=\"a.brenor\"", "<Other><Quib-One path=\"a.brenor\"/></Other>"})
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

// Every factory sound rendered through the engine stays finite and below full scale.
TEST(FactoryBank, EverySoundRendersFiniteAndBelowFullScale)
{
    QuibAudioProcessor processor;
    processor.setRateAndBufferSizeDetails(44100.0, 512);
    processor.prepareToPlay(44100.0, 512);
    const auto folder = presetfolders::fallbackPresetsFolder();

    for (const auto& path : bankPaths())
    {
        ASSERT_TRUE(processor.loadPresetFile(folder.getChildFile(path).getFullPathName())) << path;
        juce::AudioBuffer<float> buffer(2, 512);
        measure::Signal left;
        for (int block = 0; block < 24; ++block)
        {
            juce::MidiBuffer midi;
            if (block == 0)
                for (int note : {48, 55, 60, 64})
                    midi.addEvent(juce::MidiMessage::noteOn(1, note, 0.9f), 0);
            if (block == 16)
                for (int note : {48, 55, 60, 64})
                    midi.addEvent(juce::MidiMessage::noteOff(1, note), 0);
            processor.processBlock(buffer, midi);
            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < buffer.getNumSamples(); ++i)
                    left.push_back(buffer.getSample(channel, i));
        }
        EXPECT_TRUE(measure::allFinite(left)) << path;
        EXPECT_LT(measure::peak(left), 1.0) << path;
    }
}
