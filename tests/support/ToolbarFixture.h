// An editor whose toolbar layer shows its menus, choosers and alerts to a script instead of
// the desktop, over a presets folder of the test's own.
#pragma once

#include "MainPanelFixture.h"
#include "ScriptedDialogs.h"
#include "gui/presets/ToolbarComponent.h"
#include "processor/QuibProperties.h"

#include <cstdlib>

class ToolbarFixture : public MainPanelFixture
{
protected:
    ToolbarFixture()
    {
        // Settings written by one test (scale, remembered folders, colours) must not reach
        // the next: a new processor on an empty settings file. The tuning master's stand-in
        // library is found by the engine only when its path is set before the engine starts.
        if (std::getenv("BRENOR_MTS_LIBRARY") == nullptr)
            setenv("BRENOR_MTS_LIBRARY", BRENOR_FAKE_MTS_PATH, 1);
        processor.reset();
        QuibPropertiesBase::settingsFile().deleteFile();
        processor = std::make_unique<QuibAudioProcessor>();

        // A fresh presets folder per test, named in the settings only now, so the new
        // processor found its factory bank installed and wrote nothing into it.
        presets = juce::File::getSpecialLocation(juce::File::userHomeDirectory)
                      .getChildFile("presets-" + juce::String(++counter()));
        presets.deleteRecursively();
        presets.createDirectory();
        settings().setValue(settings().specialPresetsDirectoryKey, presets.getFullPathName());
    }

    ~ToolbarFixture() override { presets.deleteRecursively(); }

    ToolbarComponent& openToolbar()
    {
        open();
        auto& bar = *panel().getToolbar();
        bar.useDialogs(dialogs);
        bar.useFolderOpener(opener);
        return bar;
    }

    EditorModel& model() { return processor->getEditorModel(); }
    QuibProperties& settings() { return *processor->properties; }

    // A preset document of the current sound at this path below the presets folder.
    juce::File writePreset(const juce::String& relativePath)
    {
        const auto file = presets.getChildFile(relativePath);
        file.getParentDirectory().createDirectory();
        processor->createPresetXml()->writeTo(file);
        return file;
    }

    static int& counter()
    {
        static int n = 0;
        return n;
    }

    juce::File presets;
    ScriptedDialogs dialogs;
    RecordingFolderOpener opener;
};
