// The preset browser's metadata editor: author, sound bank, tags and description of the
// selected preset, each with its caption. Editing a field while the selected preset's file
// exists marks the field and offers the browser's SAVE button, which writes the marked
// fields (the browser does the writing).
#pragma once

#include "gui/widgets/QuibFileBrowserTextButtonComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

class QuibPresetListBox;

class PresetInfoComponent : public juce::Component, public juce::TextEditor::Listener
{
public:
    // table, saveButton and parent (the browser, which SAVE is shown in) outlive this.
    PresetInfoComponent(QuibPresetListBox& table, const juce::Font& font, float scale,
                        QuibFileBrowserTextButtonComponent& saveButton, juce::Component& parent);
    ~PresetInfoComponent() override;

    // Fills the fields from the selected entry (all empty with none), clears the edited
    // marks and hides SAVE.
    void showEntry();
    // Empties the fields without notification and clears the edited marks.
    void clearFields();
    // The file of the entry the fields show; empty when they show none.
    const juce::String& shownPath() const { return shownEntryPath; }
    // The bold font of height 22 x scale on every caption and all text of every field.
    void setScale(float scale);

    void textEditorTextChanged(juce::TextEditor& editor) override;
    void resized() override;

    void showSaveButton();
    void hideSaveButton();

    // The fields in the order of their edited marks.
    enum Field
    {
        author,
        soundbank,
        tags,
        description,
        numFields
    };
    juce::TextEditor& editor(Field field) { return editors[field]; }
    juce::Label& caption(Field field) { return captions[field]; }
    bool edited[numFields] = {};
    bool anyEdited() const { return edited[author] || edited[soundbank] || edited[tags] || edited[description]; }

    float scale;
    juce::Font font;

private:
    QuibPresetListBox& table;
    QuibFileBrowserTextButtonComponent& saveButton;
    juce::Component& parent;
    juce::Label captions[numFields];
    juce::TextEditor editors[numFields];
    juce::String shownEntryPath;

    JUCE_DECLARE_NON_COPYABLE(PresetInfoComponent)
};
