// What the preset tools show outside the editor's own components: popup menus, file
// choosers and alert boxes. None can open without a display, so the tools reach them through
// this interface and tests put a scripted stand-in in its place. Every answer arrives later,
// on the message thread.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

class Dialogs
{
public:
    virtual ~Dialogs() = default;

    // The menu's chosen item id, or 0 when it was dismissed.
    virtual void showMenu(juce::PopupMenu menu, juce::Component& target, int minimumWidth,
                          std::function<void(int)> chosen) = 0;

    struct FileRequest
    {
        juce::String title;
        juce::File start;     // a folder, or a proposed file
        juce::String pattern; // "*.tun"
        bool save = false;    // save (asks before replacing what was typed) or open
        bool systemDialog = true;
        juce::Component* parent = nullptr;
    };
    // The chosen file, or File() when the chooser was cancelled. Starting a new chooser
    // replaces the previous one.
    virtual void chooseFile(const FileRequest& request, std::function<void(const juce::File&)> chosen) = 0;

    // A question with a confirming and a cancelling button; true when confirmed.
    virtual void ask(const juce::String& title, const juce::String& question, const juce::String& confirm,
                     std::function<void(bool)> answer) = 0;

    // A message with an OK button.
    virtual void tell(const juce::String& title, const juce::String& message) = 0;
};

// The framework's popup menu, file chooser and alert windows. Owns the chooser it opened last
// and every box and menu it opened: they close with it (the editor that owns it may close
// while a box waits on the desktop), and an answer that comes after that reaches nothing.
class SystemDialogs : public Dialogs
{
public:
    SystemDialogs() = default;
    ~SystemDialogs() override;

    void showMenu(juce::PopupMenu menu, juce::Component& target, int minimumWidth,
                  std::function<void(int)> chosen) override;
    void chooseFile(const FileRequest& request, std::function<void(const juce::File&)> chosen) override;
    void ask(const juce::String& title, const juce::String& question, const juce::String& confirm,
             std::function<void(bool)> answer) override;
    void tell(const juce::String& title, const juce::String& message) override;

    // The boxes still open, oldest first.
    std::vector<juce::AlertWindow*> openBoxes() const;

private:
    void askToReplace(const FileRequest& request, const juce::File& file,
                      std::function<void(const juce::File&)> chosen);
    // A box with one or two buttons; the first answers 1, the second 0.
    void openBox(juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message,
                 const juce::StringArray& buttons, std::function<void(int)> answer);

    std::unique_ptr<juce::FileChooser> fileChooser;
    std::vector<juce::Component::SafePointer<juce::AlertWindow>> boxes;
    std::vector<juce::Component::SafePointer<juce::Component>> menus;

    JUCE_DECLARE_WEAK_REFERENCEABLE(SystemDialogs)
    JUCE_DECLARE_NON_COPYABLE(SystemDialogs)
};
