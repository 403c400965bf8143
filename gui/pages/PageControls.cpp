/*
 * Turns row tables into a page's controls and binds them. create makes one component per row kind.
 * add creates each row's control in order, names it, places it and adds it to the page, and keeps
 * the row beside it so that index i of rows and of children always match. bind then walks these
 * pairs and makes an attachment for every knob, button and combo box whose row names a parameter.
 * The destructor drops all attachments before the controls they were built on.
 */
#include "gui/pages/PageControls.h"

#include "gui/pages/PageStyle.h"
#include "gui/widgets/QuibComboBox.h"
#include "gui/widgets/QuibDisplay.h"
#include "gui/widgets/QuibKnob.h"
#include "gui/widgets/QuibTextButton.h"
#include "processor/EditorModel.h"
#include "processor/QuibAudioProcessor.h"

namespace PageControls
{
namespace
{
bool isKnob(Kind kind)
{
    return kind == Kind::knob || kind == Kind::bipolarKnob;
}

std::unique_ptr<juce::Component> create(const Row& row, const ControlSet::LabelStyle& style)
{
    switch (row.kind)
    {
        case Kind::title:
        case Kind::caption:
        {
            auto label = std::make_unique<juce::Label>(row.name, row.text);
            const bool title = row.kind == Kind::title;
            PageStyle::setUpLabel(*label, title ? PageStyle::titleFont() : PageStyle::captionFont(),
                                  title ? style.titleJustification : juce::Justification::centred);
            if (style.editorColours)
            {
                label->setColour(juce::TextEditor::textColourId, juce::Colours::black);
                label->setColour(juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
            }
            return label;
        }
        case Kind::knob:
        case Kind::bipolarKnob:
            return std::make_unique<QuibKnob>(row.kind == Kind::bipolarKnob, true);
        case Kind::button:
            return std::make_unique<QuibTextButton>(row.text);
        case Kind::comboBox:
        {
            auto box = std::make_unique<QuibComboBox>();
            for (int i = 0; i < row.numItems; ++i)
                box->addItem(row.items[i], i + 1);
            return box;
        }
    }
    return nullptr;
}
} // namespace

ControlSet::~ControlSet()
{
    // Every attachment was built on one of the children, so all of them are released first;
    // clearing them here fixes that order in code rather than leaving it to member order.
    sliderAttachments.clear();
    buttonAttachments.clear();
    comboAttachments.clear();
    children.clear();
}

void ControlSet::add(juce::Component& page, const Row* newRows, size_t numRows)
{
    for (size_t i = 0; i < numRows; ++i)
    {
        const auto& row = newRows[i];
        auto child = create(row, labelStyle);
        child->setName(row.name);
        page.addAndMakeVisible(*child);
        child->setBounds(row.bounds.x, row.bounds.y, row.bounds.width, row.bounds.height);
        // The row is copied, but its strings remain pointers into the caller's table.
        rows.push_back(row);
        children.push_back(std::move(child));
    }
}

void ControlSet::bind(QuibAudioProcessor& processor, QuibDisplay& display)
{
    auto& state = processor.getEditorModel().parameterState();
    for (size_t i = 0; i < children.size(); ++i)
    {
        const auto& row = rows[i];
        // Rows without a parameter, such as labels and a plain RESET button, get no binding.
        if (row.parameter == nullptr)
            continue;
        auto& child = *children[i];
        if (isKnob(row.kind))
        {
            // These reference casts throw std::bad_cast if a child lacks the type its row kind
            // implies.
            auto& knob = dynamic_cast<QuibKnob&>(child);
            sliderAttachments.push_back(std::make_unique<QuibSliderAttachment>(state, row.parameter, display, knob));
            knob.setMidiLearnTarget(&processor, row.parameter);
        }
        else if (row.kind == Kind::button)
            buttonAttachments.push_back(std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment>(
                state, row.parameter, dynamic_cast<juce::Button&>(child)));
        else if (row.kind == Kind::comboBox)
            comboAttachments.push_back(std::make_unique<juce::AudioProcessorValueTreeState::ComboBoxAttachment>(
                state, row.parameter, dynamic_cast<juce::ComboBox&>(child)));
    }
}
} // namespace PageControls
