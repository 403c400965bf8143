// Stand-ins for what the preset tools show outside the editor (menus, file choosers, alerts)
// and for the desktop's file manager: they record each request and hold its completion until
// the test answers it.
#pragma once

#include "gui/presets/Dialogs.h"
#include "gui/presets/FolderOpener.h"

#include <functional>
#include <optional>
#include <vector>

class ScriptedDialogs : public Dialogs
{
public:
    struct Menu
    {
        juce::PopupMenu menu;
        juce::Component* target = nullptr;
        int minimumWidth = 0;
        std::function<void(int)> chosen;
    };
    struct Chooser
    {
        FileRequest request;
        std::function<void(const juce::File&)> chosen;
    };
    struct Question
    {
        juce::String title, question, confirm;
        std::function<void(bool)> answer;
    };
    struct Message
    {
        juce::String title, message;
    };

    void showMenu(juce::PopupMenu menu, juce::Component& target, int minimumWidth,
                  std::function<void(int)> chosen) override
    {
        menus.push_back({std::move(menu), &target, minimumWidth, std::move(chosen)});
    }

    void chooseFile(const FileRequest& request, std::function<void(const juce::File&)> chosen) override
    {
        choosers.push_back({request, std::move(chosen)});
    }

    void ask(const juce::String& title, const juce::String& question, const juce::String& confirm,
             std::function<void(bool)> answer) override
    {
        questions.push_back({title, question, confirm, std::move(answer)});
    }

    void tell(const juce::String& title, const juce::String& message) override { messages.push_back({title, message}); }

    // Completes the last chooser with this file (File(): cancelled).
    void choose(const juce::File& file)
    {
        auto done = std::move(choosers.back().chosen);
        done(file);
    }

    // Answers the last question.
    void answer(bool confirmed)
    {
        auto done = std::move(questions.back().answer);
        done(confirmed);
    }

    std::vector<Menu> menus;
    std::vector<Chooser> choosers;
    std::vector<Question> questions;
    std::vector<Message> messages;
};

class RecordingFolderOpener : public FolderOpener
{
public:
    bool openFolder(const juce::File& folder) override
    {
        opened.push_back(folder);
        return folder.isDirectory();
    }

    std::vector<juce::File> opened;
};
