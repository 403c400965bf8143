// The preset browser's metadata editor: author, sound bank, tags and description of the
// selected preset, each with its caption. Editing a field while the selected preset's file
// exists marks the field and offers the browser's SAVE button, which writes the marked
// fields (the browser does the writing).
//
// A field shows at most kLongestShown characters: the framework lays a long word out in time
// that grows with the square of its length, on the message thread. A text that is not whole
// there (cut at read, or longer than the bound) ends in " …" within the bound and is
// read-only for that preset, so that no SAVE writes the cut text back over the file's own.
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
    // marks and hides SAVE. A field whose text is not whole is read-only, every other one
    // editable.
    void showEntry();
    // Empties the fields without notification, makes them editable and clears the edited
    // marks.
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
    // The most characters a field shows or takes (typed or pasted), per field. A single-line
    // field lays a long word out in linear time and shows all the entry keeps. The description
    // wraps its lines, and the framework lays a long word out again from each line break to its
    // end: at the largest browser scale, where a line holds one or two characters, a word of 384
    // characters takes about 25 ms, one of 4096 over 2.5 s (tools/run-bench.sh, Details).
    static constexpr int kLongestShown[numFields] = {4096, 4096, 4096, 384};

    juce::TextEditor& editor(Field field) { return editors[field]; }
    juce::Label& caption(Field field) { return captions[field]; }
    bool edited[numFields] = {};
    bool anyEdited() const { return edited[author] || edited[soundbank] || edited[tags] || edited[description]; }

    float scale;
    juce::Font font;

private:
    void show(Field field, const juce::String& text, bool whole);

    QuibPresetListBox& table;
    QuibFileBrowserTextButtonComponent& saveButton;
    juce::Component& parent;
    juce::Label captions[numFields];
    juce::TextEditor editors[numFields];
    juce::String shownEntryPath;

    JUCE_DECLARE_NON_COPYABLE(PresetInfoComponent)
};
