// Saving the current sound from the toolbar: the target name rules, where the dialog starts
// and what it proposes, the question before replacing a file the dialog did not ask about,
// and a failed write that changes nothing.
#include "support/CaseName.h"
#include "support/ToolbarFixture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
struct TargetCase
{
    const char* what;
    const char* chosen;
    const char* saved;
    bool appended;
};

class SaveTarget : public ::testing::TestWithParam<TargetCase>
{};

TEST_P(SaveTarget, Rule)
{
    const auto& c = GetParam();
    const juce::File folder("/presets/user");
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
    PresetAccessUtility& utility() { return openToolbar().saveUtility(); }

    // Presses the toolbar's save icon: the momentary button reports the press and the release.
    void pressSave(ToolbarComponent& toolbar)
    {
        auto& button = toolbar.saveButton();
        button.mouseDown(guiprobe::mouseAtCentre(button));
        button.mouseUp(guiprobe::mouseAtCentre(button));
    }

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
        {"a name that is not a legal file name", "", "Bass: 1/2?", "", presets.getChildFile("Bass 12.brenor")},
        {"an empty name", "", "", "", presets.getChildFile("Untitled.brenor")},
    };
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
    dialogs.choose(folder.getChildFile("Bass"));

    const auto saved = folder.getChildFile("Bass.brenor");
    EXPECT_TRUE(saved.existsAsFile());
    EXPECT_EQ(model().presetPath(), saved.getFullPathName());
    EXPECT_EQ(model().presetName(), "Bass");
    EXPECT_EQ(remembered(), folder.getFullPathName());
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

    save.saveChosen(presets.getChildFile("Bass"));
    ASSERT_EQ(dialogs.questions.size(), 1u);
    EXPECT_TRUE(dialogs.questions[0].question.contains("Bass.brenor"));
    EXPECT_EQ(dialogs.questions[0].confirm, "Replace");
    dialogs.answer(false);
    EXPECT_EQ(existing.loadFileAsString(), "keep me");
    EXPECT_EQ(model().presetName(), "Default");
    EXPECT_EQ(remembered(), "none");

    save.saveChosen(presets.getChildFile("Bass"));
    dialogs.answer(true);
    EXPECT_TRUE(existing.loadFileAsString().contains("Quib-One"));
    EXPECT_EQ(model().presetPath(), existing.getFullPathName());

    // Typed with the extension, the dialog itself asked about the file.
    save.saveChosen(existing);
    EXPECT_EQ(dialogs.questions.size(), 2u);
}

TEST_F(PresetSave, ACancelledDialogChangesNothing)
{
    auto& toolbar = openToolbar();
    pressSave(toolbar);
    dialogs.choose(juce::File());
    EXPECT_EQ(model().presetPath(), "");
    EXPECT_EQ(remembered(), "none");
    EXPECT_EQ(presets.getNumberOfChildFiles(juce::File::findFilesAndDirectories), 0);
}

TEST_F(PresetSave, ADialogAnsweredAfterTheEditorClosedWritesNothing)
{
    auto& toolbar = openToolbar();
    pressSave(toolbar);
    auto chosen = std::move(dialogs.choosers.at(0).chosen);
    editor.reset();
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
    ASSERT_EQ(chmod(readOnly.getFullPathName().toRawUTF8(), 0555), 0);

    struct Case
    {
        const char* what;
        juce::File chosen;
    };
    std::vector<Case> cases{{"a folder that does not exist", presets.getChildFile("missing/Bass")},
                            {"a file system that takes no files", juce::File("/proc/Bass")}};
    // The super-user writes into read-only folders anyway.
    if (access(readOnly.getFullPathName().toRawUTF8(), W_OK) != 0)
        cases.push_back({"a read-only folder", readOnly.getChildFile("Bass")});

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        dialogs.messages.clear();
        save.saveChosen(c.chosen);
        ASSERT_EQ(dialogs.messages.size(), 1u);
        EXPECT_TRUE(dialogs.messages[0].message.contains("Bass.brenor"));
        EXPECT_EQ(model().presetName(), "Before");
        EXPECT_EQ(model().presetPath(), before.getFullPathName());
        EXPECT_EQ(remembered(), "none");
        EXPECT_FALSE(c.chosen.getSiblingFile("Bass.brenor").exists());
    }
    chmod(readOnly.getFullPathName().toRawUTF8(), 0755);
}
} // namespace
