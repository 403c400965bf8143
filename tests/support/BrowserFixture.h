// An editor whose toolbar opens the preset browser over a presets folder of the test's own,
// with helpers to write presets, wait for the folder scan and work the table.
#pragma once

#include "ToolbarFixture.h"
#include "gui/presets/QuibPresetBrowserComponent.h"
#include "processor/ParameterIds.h"

#include <thread>

class BrowserFixture : public ToolbarFixture
{
protected:
    // Presses the toolbar's browser icon, waits for the scan and lets the browser's timer
    // build the chips.
    QuibPresetBrowserComponent& openBrowser()
    {
        auto& toolbar = editor != nullptr ? *panel().getToolbar() : openToolbar();
        auto& icon = toolbar.browserButton();
        icon.mouseDown(guiprobe::mouseAtCentre(icon));
        icon.mouseUp(guiprobe::mouseAtCentre(icon));
        waitForScan();
        return browser();
    }

    QuibPresetBrowserComponent& browser() { return panel().getToolbar()->browser(); }
    QuibPresetListBox& table() { return *browser().presetListBox; }

    // Until the newest scan was taken over (a few seconds at most for the factory bank; the
    // two-minute bound only turns a hang into a failure), then one tick of the browser's timer
    // and the change messages.
    void waitForScan()
    {
        auto& catalogue = table().getCatalogue();
        for (int i = 0; i < 24000 && (catalogue.isScanPending() || !catalogue.hasScanResult()); ++i)
        {
            guiprobe::runPendingMessages();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ASSERT_FALSE(catalogue.isScanPending()) << "the scan did not finish";
        browser().timerCallback();
        guiprobe::runPendingMessages();
    }

    // A preset of the current sound with its volume set, and these root attributes.
    juce::File writePreset(const juce::String& relativePath, float volume,
                           std::initializer_list<std::pair<const char*, const char*>> attributes = {})
    {
        set(ParameterIds::volume, volume);
        auto xml = processor->createPresetXml();
        for (const auto& [name, text] : attributes)
            xml->setAttribute(name, text);
        const auto file = presets.getChildFile(relativePath);
        file.getParentDirectory().createDirectory();
        xml->writeTo(file);
        return file;
    }

    int rowOf(const juce::String& name)
    {
        for (int row = 0; row < table().visibleEntries.size(); ++row)
            if (table().visibleEntries.getReference(row).name == name)
                return row;
        return -1;
    }

    juce::StringArray visibleNames()
    {
        juce::StringArray names;
        for (const auto& entry : table().visibleEntries)
            names.add(entry.name);
        return names;
    }

    // As a click on a row does: select it alone, then deliver the change message.
    void selectRow(int row, bool deselectOthers = true)
    {
        table().table.selectRow(row, false, deselectOthers);
        guiprobe::runPendingMessages();
    }

    void doubleClickRow(int row)
    {
        selectRow(row);
        table().cellDoubleClicked(row, 2, guiprobe::mouseAtCentre(table()));
        guiprobe::runPendingMessages();
    }

    void typeInto(juce::TextEditor& field, const juce::String& text)
    {
        field.setText(text, true);
        guiprobe::runPendingMessages();
    }

    void click(juce::Button& button)
    {
        button.triggerClick();
        guiprobe::runPendingMessages();
    }

    bool isOpen() { return browser().getParentComponent() != nullptr; }
    juce::String currentPath() { return model().presetPath(); }
};
