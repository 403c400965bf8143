// Every box and dialog the editor opens closes with the editor: a host may close the window
// and keep the plug-in, and a box left on the desktop would answer into an editor that is
// gone (or be torn down at unload, with the framework's assertions). Each kind is opened the
// way the user opens it, with the framework's own windows, then the editor is destroyed, the
// message loop runs and whatever answer is still due arrives; nothing may be left open,
// nothing may assert, and the sanitizer build reports any answer that reaches freed memory.
//
// Boxes, choosers and menus are windows of their own, so these tests need a display: the
// headless run skips them and the "DialogLifetimeOnADisplay" test runs them on a private
// Xvfb (BRENOR_DISPLAY_TESTS set there turns a missing display into a failure).
#include "engine/modulation/ModMatrix.h"
#include "gui/pages/MatrixView.h"
#include "gui/presets/ColourDialog.h"
#include "gui/presets/QuibPresetBrowserComponent.h"
#include "gui/presets/QuibPresetPopupMenu.h"
#include "support/AssertionWatch.h"
#include "support/ToolbarFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>

namespace
{
// Long enough for the framework's 100 ms timers (a menu notices its target gone) to run.
void runMessageLoopFor(std::chrono::milliseconds duration)
{
    const auto end = std::chrono::steady_clock::now() + duration;
    while (std::chrono::steady_clock::now() < end)
    {
        if (!juce::dispatchNextMessageOnSystemQueue(true))
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// The first component of this type inside root (root included), or null.
template <typename Type> Type* findInside(juce::Component* root, const std::function<bool(Type&)>& matches)
{
    if (root == nullptr)
        return nullptr;
    if (auto* found = dynamic_cast<Type*>(root); found != nullptr && matches(*found))
        return found;
    for (auto* child : root->getChildren())
        if (auto* found = findInside<Type>(child, matches))
            return found;
    return nullptr;
}

class DialogLifetime : public ToolbarFixture
{
protected:
    void SetUp() override
    {
        if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        {
            if (std::getenv("BRENOR_DISPLAY_TESTS") != nullptr)
                FAIL() << "no display";
            GTEST_SKIP() << "needs a display";
        }
    }

    ToolbarComponent& toolbar() { return *panel().getToolbar(); }

    // The window the user now answers: the topmost modal component.
    static juce::Component* topModal() { return juce::ModalComponentManager::getInstance()->getModalComponent(0); }
};

struct DialogCase
{
    const char* what;
    // Opens it in the open editor and returns the component that shows it.
    std::function<juce::Component*()> open;
};
} // namespace

// Each kind, opened through the editor's own code path.
TEST_F(DialogLifetime, EveryBoxAndDialogClosesWithTheEditor)
{
    const juce::File missingFolder = presets.getChildFile("no such folder");
    const juce::File existing = writePreset("Existing.brenor");
    const DialogCase cases[] = {
        {"a message box (a preset that could not be written)",
         [&] {
             toolbar().saveUtility().saveChosen(missingFolder.getChildFile("Sound.brenor"));
             return topModal();
         }},
        {"the browser's message box",
         [&] {
             toolbar().browser().presetListBox->onFavouriteNotSaved(PresetCatalogue::FavouritesWrite::failed);
             return topModal();
         }},
        {"a question (replace a file found under the appended extension)",
         [&] {
             toolbar().saveUtility().saveChosen(existing.withFileExtension(""));
             return topModal();
         }},
        {"the save dialog",
         [&] {
             toolbar().saveUtility().savePreset();
             return topModal();
         }},
        {"the save dialog's question about replacing a file",
         [&]() -> juce::Component* {
             toolbar().saveUtility().savePreset();
             auto* chooser = topModal();
             auto* files = findInside<juce::FileBrowserComponent>(chooser, [](auto&) { return true; });
             auto* save =
                 findInside<juce::TextButton>(chooser, [](juce::TextButton& b) { return b.getButtonText() == "Save"; });
             if (files == nullptr || save == nullptr)
                 return nullptr;
             files->setFileName(existing.getFullPathName());
             save->triggerClick();
             runMessageLoopFor(std::chrono::milliseconds(50));
             auto* question = topModal();
             return question != chooser ? question : nullptr;
         }},
        {"the tuning file chooser",
         [&] {
             toolbar().presetBar().menu().optionsMenuCallback(QuibPresetPopupMenu::loadTuningFile);
             return topModal();
         }},
        {"the options menu",
         [&] {
             toolbar().presetBar().mouseDown(guiprobe::mouseAtCentre(toolbar().presetBar()));
             return topModal();
         }},
        {"the colour dialog",
         [&]() -> juce::Component* {
             toolbar().presetBar().menu().optionsMenuCallback(QuibPresetPopupMenu::changeColours);
             return &toolbar().presetBar().menu().getColourDialog();
         }},
        {"the amount dialog",
         [&]() -> juce::Component* {
             auto& model = processor->getEditorModel();
             model.addConnection(ModMatrix::lfo1Source, ModMatrix::filter1CutoffTarget);
             auto& overlay = *panel().getOverlay();
             for (int i = 0; i < MatrixView::kNumTargetButtons; ++i)
                 if (overlay.getTargetButton(i).target == ModMatrix::filter1CutoffTarget)
                     overlay.getTargetButton(i).triggerClick();
             runMessageLoopFor(std::chrono::milliseconds(50));
             return overlay.isDialogOpen() ? &overlay.getDialog() : nullptr;
         }},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        testsupport::AssertionWatch watch;
        open();
        // On the screen, as in a host: a dialog inside the editor takes the keyboard focus.
        editor->addToDesktop(0);
        editor->setVisible(true);
        juce::Component::SafePointer<juce::Component> shown(c.open());
        ASSERT_NE(shown, nullptr) << "it did not open";
        const bool modal = shown->isCurrentlyModal(false);

        editor.reset();
        runMessageLoopFor(std::chrono::milliseconds(300));
        EXPECT_EQ(shown, nullptr) << "still open after the editor closed";
        EXPECT_EQ(juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);

        // Still there, the user answers it now, into an editor that is gone.
        if (modal && shown != nullptr)
            shown->exitModalState(1);
        runMessageLoopFor(std::chrono::milliseconds(50));
        delete shown.getComponent();
        EXPECT_TRUE(watch.failures().empty()) << watch.report();
    }
}
