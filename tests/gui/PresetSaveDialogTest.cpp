// Saving the current sound from the toolbar: the target name rules, where the dialog starts
// and what it proposes, the question before replacing a file the dialog did not ask about,
// and a failed write that changes nothing.
#include "gui/presets/PresetMetadata.h"
#include "processor/ParameterIds.h"
#include "support/CaseName.h"
#include "support/ToolbarFixture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
// One row of the target-name table: the name as typed in the dialog, the file the save should go
// to, and whether the extension had to be added to reach it.
struct TargetCase
{
    const char* what;
    const char* chosen;
    const char* saved;
    // Whether targetFor reports that it appended the extension; the replace test below shows a
    // question asked for a name typed without it and none for one typed with it.
    bool appended;
};

class SaveTarget : public ::testing::TestWithParam<TargetCase>
{};

// Each row runs as its own test, so a failing rule is reported by its row alone.
TEST_P(SaveTarget, Rule)
{
    const auto& c = GetParam();
    const juce::File folder("/presets/user");
    // The extension is passed without its dot. The check looks only at the preset extension and
    // ignores case: "Bass.BRENOR" stays as typed, "Bass.txt" becomes "Bass.txt.brenor", and a name
    // that is only ".brenor" is not doubled to ".brenor.brenor".
    const auto target = PresetAccessUtility::targetFor(folder.getChildFile(c.chosen), "brenor");
    EXPECT_EQ(target.file, folder.getChildFile(c.saved));
    EXPECT_EQ(target.extensionAppended, c.appended);
}

INSTANTIATE_TEST_SUITE_P(Table, SaveTarget,
                         ::testing::Values(TargetCase{"no extension", "Bass", "Bass.brenor", true},
                                           TargetCase{"preset extension", "Bass.brenor", "Bass.brenor", false},
                                           TargetCase{"upper case extension", "Bass.BRENOR", "Bass.BRENOR", false},
                                           TargetCase{"other extension", "Bass.txt", "Bass.txt.brenor", true},
                                           TargetCase{"dots in the name", "Bass v1.2", "Bass v1.2.brenor", true},
                                           TargetCase{"only the extension", ".brenor", ".brenor", false}),
                         CaseName());

class PresetSave : public ToolbarFixture
{
protected:
    // The utility is reached through the toolbar, so these tests drive the same object the save
    // icon uses.
    PresetAccessUtility& utility() { return openToolbar().saveUtility(); }

    // Presses the toolbar's save icon: the momentary button reports the press and the release.
    void pressSave(ToolbarComponent& toolbar)
    {
        auto& button = toolbar.saveButton();
        // The press alone opens the dialog. The release follows so that a release that also acted
        // would show up as a second chooser.
        button.mouseDown(guiprobe::mouseAtCentre(button));
        button.mouseUp(guiprobe::mouseAtCentre(button));
    }

    // Reads the setting directly with "none" as its fallback, so a save that stored nothing can be
    // told from one that stored an empty path.
    juce::String remembered() { return settings().getValue("PreviousSampleSavePathKey", "none"); }
};

TEST_F(PresetSave, TheSaveIconOpensTheSystemsSaveDialogProposingTheCurrentName)
{
    const auto current = writePreset("Bank/Warm Pad.brenor");
    ASSERT_TRUE(model().presetBrowser().loadPreset(current.getFullPathName()));
    auto& toolbar = openToolbar();
    pressSave(toolbar);

    ASSERT_EQ(dialogs.choosers.size(), 1u) << "the press opens it, the release does not";
    const auto& request = dialogs.choosers[0].request;
    EXPECT_EQ(request.title, "Save preset.");
    // The start is the current file itself, not its folder, so the dialog opens beside it with its
    // name proposed.
    EXPECT_EQ(request.start, current);
    EXPECT_EQ(request.pattern, "*.brenor");
    EXPECT_TRUE(request.save);
    EXPECT_TRUE(request.systemDialog);
    EXPECT_EQ(request.parent, &toolbar);
}

TEST_F(PresetSave, StartFolderAndProposedName)
{
    auto& save = utility();
    const auto bank = writePreset("Bank/Lead.brenor");
    const auto lastSave = presets.getChildFile("Saved");
    lastSave.createDirectory();

    struct Case
    {
        const char* what;
        juce::String currentPath, currentName, rememberedFolder;
        juce::File expected;
    };
    // Folder, in order of preference: the current file's folder if that file exists, else the
    // remembered folder if it exists and its path has no . or .. segment, else the presets folder.
    // Name: illegal characters are dropped ("Bass: 1/2?" gives "Bass 12"), and an empty name
    // becomes "Untitled".
    const Case cases[] = {
        {"the current file's folder", bank.getFullPathName(), "Lead", lastSave.getFullPathName(),
         bank.getParentDirectory().getChildFile("Lead.brenor")},
        {"no current file: the last save's folder", "", "Lead", lastSave.getFullPathName(),
         lastSave.getChildFile("Lead.brenor")},
        {"a current file that is gone", presets.getChildFile("gone.brenor").getFullPathName(), "Lead",
         lastSave.getFullPathName(), lastSave.getChildFile("Lead.brenor")},
        {"nothing saved yet: the presets folder", "", "Lead", "", presets.getChildFile("Lead.brenor")},
        {"a last save's folder that is gone", "", "Lead", presets.getChildFile("gone").getFullPathName(),
         presets.getChildFile("Lead.brenor")},
        // The settings come from outside: a folder there counts only by a usable path.
        {"a last save's folder by a path that climbs", "", "Lead", lastSave.getFullPathName() + "/../Saved",
         presets.getChildFile("Lead.brenor")},
        {"a last save's folder by a path with a . segment", "", "Lead", lastSave.getFullPathName() + "/.",
         presets.getChildFile("Lead.brenor")},
        {"a last save's folder of /..", "", "Lead", "/..", presets.getChildFile("Lead.brenor")},
        {"a name that is not a legal file name", "", "Bass: 1/2?", "", presets.getChildFile("Bass 12.brenor")},
        {"an empty name", "", "", "", presets.getChildFile("Untitled.brenor")},
    };
    // All three inputs are set for every case, so no case inherits the path, name or remembered
    // folder of the one before.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        model().presetBrowser().setCurrentPresetPath(c.currentPath);
        model().presetBrowser().setCurrentPresetName(c.currentName);
        settings().setValue(save.saveFolderKey, c.rememberedFolder);
        EXPECT_EQ(save.proposedFile(), c.expected);
    }
}

TEST_F(PresetSave, ASavedFileNamesThePresetAndIsRemembered)
{
    auto& toolbar = openToolbar();
    pressSave(toolbar);
    const auto folder = presets.getChildFile("Mine");
    folder.createDirectory();
    // Chosen without the extension, and nothing of that name exists yet, so no replace question is
    // expected.
    dialogs.choose(folder.getChildFile("Bass"));

    const auto saved = folder.getChildFile("Bass.brenor");
    EXPECT_TRUE(saved.existsAsFile());
    EXPECT_EQ(model().presetPath(), saved.getFullPathName());
    EXPECT_EQ(model().presetName(), "Bass");
    EXPECT_EQ(remembered(), folder.getFullPathName());
    // The bar picks up the new name on its timer tick, not at once, so the tick is run by hand
    // before the name is checked.
    toolbar.presetBar().timerCallback();
    EXPECT_EQ(toolbar.presetBar().shownName(), "Bass");

    pressSave(toolbar);
    EXPECT_EQ(dialogs.choosers.back().request.start, saved) << "the next save starts from the saved file";
    EXPECT_TRUE(dialogs.questions.empty() && dialogs.messages.empty());
}

TEST_F(PresetSave, ReplacingAFileFoundOnlyUnderTheAppendedNameAsksFirst)
{
    auto& save = utility();
    const auto existing = presets.getChildFile("Bass.brenor");
    existing.replaceWithText("keep me");

    // The user typed "Bass", but "Bass.brenor" already exists, so the save must ask before
    // replacing it.
    save.saveChosen(presets.getChildFile("Bass"));
    ASSERT_EQ(dialogs.questions.size(), 1u);
    EXPECT_TRUE(dialogs.questions[0].question.contains("Bass.brenor"));
    EXPECT_EQ(dialogs.questions[0].confirm, "Replace");
    // Declined: the file keeps its text, the loaded preset stays "Default", and no folder is
    // remembered.
    dialogs.answer(false);
    EXPECT_EQ(existing.loadFileAsString(), "keep me");
    EXPECT_EQ(model().presetName(), "Default");
    EXPECT_EQ(remembered(), "none");

    save.saveChosen(presets.getChildFile("Bass"));
    dialogs.answer(true);
    // Accepted: the file now holds a preset document, whose root tag is the one checked here.
    EXPECT_TRUE(existing.loadFileAsString().contains("Quib-One"));
    EXPECT_EQ(model().presetPath(), existing.getFullPathName());

    // Typed with the extension, the dialog itself asked about the file.
    save.saveChosen(existing);
    // Still two questions, one for each earlier attempt: no new one was asked for a name that
    // already carried the extension.
    EXPECT_EQ(dialogs.questions.size(), 2u);
}

// A save keeps a preset's details (author, sound bank, tags, description): over an existing
// file those that file holds, also when the browser changed them after the load; under a new
// name those of the preset that was loaded, also when the host restored it; a preset without
// details passes none on, and a file that is no preset leaves the loaded one's. The sound saved
// is the edited one in every case.
struct DetailsCase
{
    // One save scenario; the fields below say what was loaded, what happened after the load, where
    // the save goes, and whose details the result must carry.
    const char* what;
    const char* loaded;
    bool detailsEditedInFile; // the loaded preset's file gets a new author after the load
    bool restored;            // the host state is saved, another preset loaded, the state restored
    const char* chosen;
    const char* detailsOf; // whose details the saved file carries (read just before the save); null: none
};

const DetailsCase kDetailsCases[] = {
    {"overwrite the loaded preset", "Ada/Amber Drift.brenor", false, false, "Ada/Amber Drift.brenor",
     "Ada/Amber Drift.brenor"},
    {"overwrite after the browser changed its details", "Ada/Amber Drift.brenor", true, false, "Ada/Amber Drift.brenor",
     "Ada/Amber Drift.brenor"},
    {"overwrite another preset", "Ada/Amber Drift.brenor", false, false, "Teo/Chrome Lead.brenor",
     "Teo/Chrome Lead.brenor"},
    {"a new name", "Ada/Amber Drift.brenor", false, false, "Mine/Copy.brenor", "Ada/Amber Drift.brenor"},
    {"a new name from a preset without details", "Plain.brenor", false, false, "Mine/Copy.brenor", nullptr},
    {"a new name after a file that is not a preset failed to load", "Broken.brenor", false, false, "Mine/Copy.brenor",
     "Teo/Chrome Lead.brenor"},
    {"overwrite after a host-state restore", "Ada/Amber Drift.brenor", false, true, "Ada/Amber Drift.brenor",
     "Ada/Amber Drift.brenor"},
    {"a new name after a host-state restore", "Ada/Amber Drift.brenor", false, true, "Mine/Copy.brenor",
     "Ada/Amber Drift.brenor"},
};

// Every case recreates the same four files, loads its preset, edits the sound, optionally edits
// the file or restores host state, then saves and compares details.
TEST_F(PresetSave, ASaveKeepsThePresetsDetails)
{
    auto& save = utility();
    const char* const detailNames[] = {"author", "soundbank", "tags", "description"};
    // Collects only the detail attributes that are present, so an absent detail and an empty one
    // differ. A file that does not parse gives an empty set.
    const auto detailsIn = [&](const juce::File& file) {
        juce::StringPairArray details;
        if (const auto document = juce::XmlDocument::parse(file))
            for (const auto* name : detailNames)
                if (document->hasAttribute(name))
                    details.set(name, document->getStringAttribute(name));
        return details;
    };
    const auto writeWithDetails = [&](const char* path,
                                      std::initializer_list<std::pair<const char*, const char*>> details) {
        // Starts from the processor's own preset document, so each written file loads as a real
        // preset.
        auto document = processor->createPresetXml();
        for (const auto& [name, text] : details)
            document->setAttribute(name, text);
        const auto file = presets.getChildFile(path);
        file.getParentDirectory().createDirectory();
        ASSERT_TRUE(document->writeTo(file));
    };

    for (const auto& c : kDetailsCases)
    {
        SCOPED_TRACE(c.what);
        // Cases overwrite these files, so each one starts from a fresh folder.
        presets.deleteRecursively();
        writeWithDetails("Ada/Amber Drift.brenor",
                         {{"author", "Ada Voss"}, {"soundbank", "Ada Voss"}, {"tags", "pad"}, {"description", "Warm"}});
        writeWithDetails("Teo/Chrome Lead.brenor", {{"author", "Teo"}, {"tags", "lead bright"}});
        writeWithDetails("Plain.brenor", {});
        ASSERT_TRUE(presets.getChildFile("Broken.brenor").replaceWithText("not a preset"));
        presets.getChildFile("Mine").createDirectory();

        // Another preset's details first, so that nothing stale can pass for the loaded one's.
        ASSERT_TRUE(
            model().presetBrowser().loadPreset(presets.getChildFile("Teo/Chrome Lead.brenor").getFullPathName()));
        const auto loaded = presets.getChildFile(c.loaded);
        // A file that is no preset changes nothing and reports the failure.
        EXPECT_EQ(model().presetBrowser().loadPreset(loaded.getFullPathName()),
                  juce::String(c.loaded) != "Broken.brenor");
        set(ParameterIds::filter1Cutoff, 0.123f);
        if (c.detailsEditedInFile)
        {
            PresetMetadata::Edit edit;
            edit.author = "Edited";
            // The file's author changes behind the loaded preset; an overwrite must carry
            // "Edited", which works because the expected details are read only just before the
            // save.
            ASSERT_EQ(PresetMetadata::writeToFile(loaded, edit), PresetMetadata::WriteResult::written);
        }
        if (c.restored)
        {
            juce::MemoryBlock state;
            processor->getStateInformation(state);
            ASSERT_TRUE(model().presetBrowser().loadPreset(presets.getChildFile("Plain.brenor").getFullPathName()));
            // The state was taken while Ada's preset was loaded, so after the restore a save under
            // a new name must carry Ada's details, not Plain's.
            processor->setStateInformation(state.getData(), static_cast<int>(state.getSize()));
        }

        const auto chosen = presets.getChildFile(c.chosen);
        // Read before the save, since in the overwrite cases the save replaces the very file these
        // details come from.
        const auto expected =
            c.detailsOf != nullptr ? detailsIn(presets.getChildFile(c.detailsOf)) : juce::StringPairArray();
        save.saveChosen(chosen);

        ASSERT_EQ(model().presetPath(), chosen.getFullPathName());
        // Comparing descriptions, which list every key and value, makes any extra, missing or
        // changed detail fail.
        EXPECT_EQ(detailsIn(chosen).getDescription(), expected.getDescription());
        EXPECT_FLOAT_EQ(
            static_cast<float>(juce::XmlDocument::parse(chosen)->getDoubleAttribute(ParameterIds::filter1Cutoff)),
            value(ParameterIds::filter1Cutoff))
            << "the edited sound";
        // The host state carries a presetPath attribute, which must not leak into the preset file.
        EXPECT_FALSE(juce::XmlDocument::parse(chosen)->hasAttribute("presetPath")) << "the state's own attribute";
    }
}

TEST_F(PresetSave, ACancelledDialogChangesNothing)
{
    auto& toolbar = openToolbar();
    pressSave(toolbar);
    // An empty file is what the chooser reports for a cancel.
    dialogs.choose(juce::File());
    EXPECT_EQ(model().presetPath(), "");
    EXPECT_EQ(remembered(), "none");
    // No file or folder was created under the presets folder.
    EXPECT_EQ(presets.getNumberOfChildFiles(juce::File::findFilesAndDirectories), 0);
}

TEST_F(PresetSave, ADialogAnsweredAfterTheEditorClosedWritesNothing)
{
    auto& toolbar = openToolbar();
    pressSave(toolbar);
    // The chooser's callback is kept past the editor's lifetime, as a dialog still open at close
    // would be.
    auto chosen = std::move(dialogs.choosers.at(0).chosen);
    editor.reset();
    // Answered after the editor is gone: no file is written and the model keeps no path.
    chosen(presets.getChildFile("Late"));
    EXPECT_FALSE(presets.getChildFile("Late.brenor").exists());
    EXPECT_EQ(model().presetPath(), "");
}

TEST_F(PresetSave, AFailedWriteIsReportedAndChangesNothing)
{
    auto& save = utility();
    const auto before = writePreset("Before.brenor");
    ASSERT_TRUE(model().presetBrowser().loadPreset(before.getFullPathName()));
    const auto readOnly = presets.getChildFile("Read only");
    readOnly.createDirectory();
    // 0555 leaves the folder readable and enterable but not writable.
    ASSERT_EQ(chmod(readOnly.getFullPathName().toRawUTF8(), 0555), 0);

    struct Case
    {
        const char* what;
        juce::File chosen;
    };
    // /proc is a file system that takes no new files.
    std::vector<Case> cases{{"a folder that does not exist", presets.getChildFile("missing/Bass")},
                            {"a file system that takes no files", juce::File("/proc/Bass")}};
    // The super-user writes into read-only folders anyway.
    if (access(readOnly.getFullPathName().toRawUTF8(), W_OK) != 0)
        cases.push_back({"a read-only folder", readOnly.getChildFile("Bass")});

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Cleared for each case, so each one counts only its own message.
        dialogs.messages.clear();
        save.saveChosen(c.chosen);
        ASSERT_EQ(dialogs.messages.size(), 1u);
        // The message names the file with the extension appended, not the name as typed.
        EXPECT_TRUE(dialogs.messages[0].message.contains("Bass.brenor"));
        EXPECT_EQ(model().presetName(), "Before");
        EXPECT_EQ(model().presetPath(), before.getFullPathName());
        EXPECT_EQ(remembered(), "none");
        // A failed write leaves no file behind, and the loaded preset and remembered folder stay
        // as they were.
        EXPECT_FALSE(c.chosen.getSiblingFile("Bass.brenor").exists());
    }
    // Gives the folder its write permission back once all the cases have run.
    chmod(readOnly.getFullPathName().toRawUTF8(), 0755);
}
} // namespace
