/*
 * Edits the selected preset's author, sound bank key, tags and description in four
 * caption-and-editor pairs laid out from kFields. showEntry fills the editors from the list box's
 * selection, and any text cut at read or beyond kLongestShown gets a closing mark and is made
 * read-only. Typing then marks its field edited and shows SAVE in the parent. clearFields and
 * showEntry reset the marks, and a click on SAVE while it is toggled on hides it again.
 */
#include "gui/presets/PresetInfoComponent.h"

#include "gui/presets/QuibPresetListBox.h"
#include "processor/KeptText.h"

namespace
{
constexpr juce::uint32 kFieldBackground = 0x66121212;

// row and singleColumnRow count row pitches in resized; rightColumn counts only when the width
// allows two columns.
struct FieldRow
{
    PresetInfoComponent::Field field;
    const char* caption;
    bool rightColumn; // with two columns
    int row;          // with two columns; one column stacks soundbank, tags, author, description
    int singleColumnRow;
};
// Left column: sound bank over tags; right column: author over description.
constexpr FieldRow kFields[] = {
    {PresetInfoComponent::author, "Author:", true, 0, 2},
    {PresetInfoComponent::soundbank, "Soundbank:", false, 0, 0},
    {PresetInfoComponent::tags, "Tags:", false, 1, 1},
    {PresetInfoComponent::description, "Description:", true, 1, 3},
};
} // namespace

// The captions and editors are indexed by Field, and kFields lists each field once, so every pair
// is set up here.
PresetInfoComponent::PresetInfoComponent(QuibPresetListBox& tableToUse, const juce::Font& fontToUse, float scaleToUse,
                                         QuibFileBrowserTextButtonComponent& save, juce::Component& parentToUse)
    : scale(scaleToUse), font(fontToUse), table(tableToUse), saveButton(save), parent(parentToUse)
{
    for (const auto& row : kFields)
    {
        auto& label = captions[row.field];
        label.setText(row.caption, juce::dontSendNotification);
        label.setFont(font);
        label.setJustificationType(juce::Justification::centredLeft);

        auto& field = editors[row.field];
        field.setFont(font);
        field.setJustification(juce::Justification::topLeft);
        field.setColour(juce::TextEditor::backgroundColourId, juce::Colour(kFieldBackground));
        if (row.field == description)
            field.setMultiLine(true, true);
        else
            field.setBorder({0, 0, 0, 0});
        // Typing or pasting stops at the same bound that showEntry cuts to.
        field.setInputRestrictions(kLongestShown[row.field]);
        field.addListener(this);
    }
    for (auto& label : captions)
        addAndMakeVisible(label);
    for (auto& field : editors)
        addAndMakeVisible(field);

    // This replaces any onClick set earlier. The lambda holds this, so the destructor clears it
    // because the button outlives this component.
    saveButton.onClick = [this] {
        if (saveButton.getToggleState())
            hideSaveButton();
    };
}

PresetInfoComponent::~PresetInfoComponent()
{
    saveButton.onClick = nullptr;
    for (auto& field : editors)
        field.removeListener(this);
}

void PresetInfoComponent::showSaveButton()
{
    parent.addAndMakeVisible(saveButton);
}

void PresetInfoComponent::hideSaveButton()
{
    parent.removeChildComponent(&saveButton);
}

void PresetInfoComponent::showEntry()
{
    hideSaveButton();
    // setText is called without a change message below, so filling the fields sets no edited mark.
    for (auto& flag : edited)
        flag = false;
    const auto entry = table.selectedEntry();
    shownEntryPath = entry.path;

    // whole only when neither the read nor firstCharacters cut the text. For example, a
    // 500-character description is cut to 384, then shown read-only.
    const auto showCut = [this](Field field, const juce::String& text, bool cutAtRead) {
        bool cut = false;
        const auto shown = KeptText::firstCharacters(text, kLongestShown[field], cut);
        show(field, shown, !cut && !cutAtRead);
    };
    showCut(author, entry.author, entry.shortened.author);
    // The sound bank field shows soundbankKey, not the display soundbank.
    showCut(soundbank, entry.soundbankKey, entry.shortened.soundbank);
    // Joined only up to one character past the bound: enough to tell it is not whole.
    showCut(tags, entry.tagText(kLongestShown[tags] + 1), entry.shortened.tags);
    showCut(description, entry.description, entry.shortened.description);
}

void PresetInfoComponent::show(Field field, const juce::String& text, bool whole)
{
    auto& editor = editors[field];
    editor.setReadOnly(!whole);
    if (whole)
    {
        editor.setText(text, false);
        return;
    }
    // The blank and the ellipsis take the last two places. For a 384 bound, 382 characters plus
    // the mark make 384, within the input restriction.
    const juce::String mark = juce::String(" ") + juce::String::charToString(0x2026);
    editor.setText(text.substring(0, kLongestShown[field] - mark.length()) + mark, false);
}

void PresetInfoComponent::clearFields()
{
    shownEntryPath.clear();
    for (auto& field : editors)
    {
        // No change message is sent, so clearing marks no field. Read-only is lifted so an empty
        // form can be typed into.
        field.setText({}, false);
        field.setReadOnly(false);
    }
    for (auto& flag : edited)
        flag = false;
}

void PresetInfoComponent::setScale(float newScale)
{
    scale = newScale;
    font = juce::Font(22.0f * scale, juce::Font::bold);
    for (auto& label : captions)
        label.setFont(font);
    for (auto& field : editors)
    {
        field.setFont(font);
        // setFont alone restyles only text typed afterwards; applyFontToAllText restyles what is
        // already there.
        field.applyFontToAllText(font);
    }
    resized();
}

void PresetInfoComponent::textEditorTextChanged(juce::TextEditor& changed)
{
    // Checks the current table selection, not shownEntryPath. With no selection, a relative path
    // or a file gone from disk, an edit neither marks a field nor offers SAVE.
    const juce::String path = table.selectedEntry().path;
    if (path.isEmpty() || !juce::File::isAbsolutePath(path) || !juce::File(path).existsAsFile())
        return;
    for (int field = 0; field < numFields; ++field)
        if (&changed == &editors[field])
            edited[field] = true;
    showSaveButton();
}

void PresetInfoComponent::resized()
{
    // At scale 1 and width 800, c=130, h=32, p=34 and f=400-130=270, so the right column starts at
    // a=404. At width 300 there is one column, f=170, and rows stand at y=0, 34, 68 and 102.
    const auto width = static_cast<float>(getWidth());
    const int c = static_cast<int>(130.0f * scale);
    const int h = static_cast<int>(32.0f * scale);
    const int p = static_cast<int>(static_cast<float>(h) + 2.0f * scale);
    const bool twoColumns = getWidth() > 350;
    const int f = static_cast<int>(twoColumns ? width / 2.0f - 130.0f * scale : width - 130.0f * scale);
    const int a = static_cast<int>(static_cast<float>(c + f) + 4.0f * scale);

    for (const auto& row : kFields)
    {
        const int x = twoColumns && row.rightColumn ? a : 0;
        const int y = (twoColumns ? row.row : row.singleColumnRow) * p;
        captions[row.field].setBounds(x, y, c, h);
        // At small widths f can be negative (width 100, scale 1 gives -30), so the editor width is
        // held at 0.
        editors[row.field].setBounds(x + c, y, juce::jmax(0, f), h);
    }
}
