#include "gui/presets/Dialogs.h"

void SystemDialogs::showMenu(juce::PopupMenu menu, juce::Component& target, int minimumWidth,
                             std::function<void(int)> chosen)
{
    menu.showMenuAsync(juce::PopupMenu::Options().withTargetComponent(&target).withMinimumWidth(minimumWidth),
                       std::move(chosen));
}

void SystemDialogs::chooseFile(const FileRequest& request, std::function<void(const juce::File&)> chosen)
{
    fileChooser = std::make_unique<juce::FileChooser>(request.title, request.start, request.pattern,
                                                      request.systemDialog, false, request.parent);
    const int flags = request.save ? juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles |
                                         juce::FileBrowserComponent::warnAboutOverwriting
                                   : juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles;
    fileChooser->launchAsync(
        flags, [chosen = std::move(chosen)](const juce::FileChooser& chooser) { chosen(chooser.getResult()); });
}

void SystemDialogs::ask(const juce::String& title, const juce::String& question, const juce::String& confirm,
                        std::function<void(bool)> answer)
{
    const auto options = juce::MessageBoxOptions()
                             .withIconType(juce::MessageBoxIconType::QuestionIcon)
                             .withTitle(title)
                             .withMessage(question)
                             .withButton(confirm)
                             .withButton("Cancel");
    // The first button answers 1, the second 0.
    juce::AlertWindow::showAsync(options, [answer = std::move(answer)](int button) { answer(button == 1); });
}

void SystemDialogs::tell(const juce::String& title, const juce::String& message)
{
    juce::AlertWindow::showMessageBoxAsync(juce::MessageBoxIconType::WarningIcon, title, message);
}
