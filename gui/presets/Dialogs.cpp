#include "gui/presets/Dialogs.h"

#include <algorithm>

namespace
{
// Forgets the windows that closed by themselves.
template <typename Windows> void dropClosed(Windows& windows)
{
    windows.erase(std::remove(windows.begin(), windows.end(), nullptr), windows.end());
}
} // namespace

void SystemDialogs::showMenu(juce::PopupMenu menu, juce::Component& target, int minimumWidth,
                             std::function<void(int)> chosen)
{
    dropClosed(menus);
    auto& modal = *juce::ModalComponentManager::getInstance();
    const int before = modal.getNumModalComponents();
    juce::WeakReference<SystemDialogs> self(this);
    menu.showMenuAsync(juce::PopupMenu::Options().withTargetComponent(&target).withMinimumWidth(minimumWidth),
                       [self, chosen = std::move(chosen)](int result) {
                           if (self != nullptr)
                               chosen(result);
                       });
    // The menu's window is the modal component it just added.
    if (modal.getNumModalComponents() > before)
        menus.emplace_back(modal.getModalComponent(0));
}

void SystemDialogs::chooseFile(const FileRequest& request, std::function<void(const juce::File&)> chosen)
{
    fileChooser = std::make_unique<juce::FileChooser>(request.title, request.start, request.pattern,
                                                      request.systemDialog, false, request.parent);
    // The framework's own chooser would ask about replacing a file in a box of its own, which
    // nothing closes with this object; that question is asked here instead. A desktop's
    // chooser asks in its own process, which goes with the chooser.
    const bool askHere = request.save && !(request.systemDialog && juce::FileChooser::isPlatformDialogAvailable());
    int flags = juce::FileBrowserComponent::canSelectFiles;
    if (!request.save)
        flags |= juce::FileBrowserComponent::openMode;
    else
        flags |=
            juce::FileBrowserComponent::saveMode | (askHere ? 0 : juce::FileBrowserComponent::warnAboutOverwriting);

    juce::WeakReference<SystemDialogs> self(this);
    fileChooser->launchAsync(flags, [self, request, askHere, chosen = std::move(chosen)](const juce::FileChooser& c) {
        const auto file = c.getResult();
        if (askHere && file.exists() && self != nullptr)
            self->askToReplace(request, file, chosen);
        else
            chosen(file);
    });
}

void SystemDialogs::askToReplace(const FileRequest& request, const juce::File& file,
                                 std::function<void(const juce::File&)> chosen)
{
    juce::WeakReference<SystemDialogs> self(this);
    ask("File already exists",
        "There's already a file called: " + file.getFullPathName() + "\n\nAre you sure you want to overwrite it?",
        "Overwrite", [self, request, file, chosen = std::move(chosen)](bool replace) {
            if (replace)
                chosen(file);
            else if (self != nullptr)
            {
                // Back to the chooser, as the framework's own does.
                auto again = request;
                again.start = file;
                self->chooseFile(again, chosen);
            }
        });
}

void SystemDialogs::ask(const juce::String& title, const juce::String& question, const juce::String& confirm,
                        std::function<void(bool)> answer)
{
    openBox(juce::MessageBoxIconType::QuestionIcon, title, question, {confirm, "Cancel"},
            [answer = std::move(answer)](int button) { answer(button == 1); });
}

void SystemDialogs::tell(const juce::String& title, const juce::String& message)
{
    openBox(juce::MessageBoxIconType::WarningIcon, title, message, {"OK"}, nullptr);
}

void SystemDialogs::openBox(juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message,
                            const juce::StringArray& buttons, std::function<void(int)> answer)
{
    dropClosed(boxes);

    // The box the framework's own message boxes are, but owned here.
    auto* box = juce::LookAndFeel::getDefaultLookAndFeel().createAlertWindow(title, message, buttons[0], buttons[1], {},
                                                                             icon, buttons.size(), nullptr);
    boxes.emplace_back(box);

    juce::WeakReference<SystemDialogs> self(this);
    box->enterModalState(true, juce::ModalCallbackFunction::create([self, answer = std::move(answer)](int button) {
                             if (self != nullptr && answer)
                                 answer(button);
                         }),
                         true);
}

std::vector<juce::AlertWindow*> SystemDialogs::openBoxes() const
{
    std::vector<juce::AlertWindow*> open;
    for (const auto& box : boxes)
        if (box != nullptr)
            open.push_back(box.getComponent());
    return open;
}

SystemDialogs::~SystemDialogs()
{
    // The chooser's own window goes with it, and it calls nothing back.
    fileChooser.reset();
    // A menu's window belongs to the framework's completion, which deletes it once the menu
    // is dismissed; the answer then finds this object gone.
    for (auto& menu : menus)
        if (auto* open = menu.getComponent())
            open->exitModalState(0);
    // The modal manager then reports each box as dismissed, to a callback that finds this
    // object gone.
    for (auto& box : boxes)
        if (auto* open = box.getComponent())
            delete open;
}
