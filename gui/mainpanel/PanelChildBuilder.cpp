/*
 * Turns the section tables into the main panel's children. sectionRows gathers the nine row lists.
 * indexRows files each row under its creation index and rejects any index that is out of range,
 * duplicated or missing. allRows does that once and keeps the result. For each row, createChild
 * makes the component that matches the row's kind; setUpChild then applies the kind's recipe and
 * the bounds. The recipe for labels is font, justification and colour; for the tab area it is the
 * three pages. labelFont, labelJustification and isNamedBackgroundColourText turn a row's kind and
 * flags into style choices.
 */
#include "gui/mainpanel/PanelChildBuilder.h"

#include "gui/pages/FreeEnvelopeComponent.h"
#include "gui/pages/FxComponent.h"
#include "gui/pages/SequencerComponent.h"
#include "gui/widgets/QuibComboBox.h"
#include "gui/widgets/QuibDisplay.h"
#include "gui/widgets/QuibKnob.h"
#include "gui/widgets/QuibLockButton.h"
#include "gui/widgets/QuibSliderComponent.h"
#include "gui/widgets/QuibTextButton.h"

#include <stdexcept>
#include <string>

namespace MainPanel
{
namespace
{
// The look-and-feel resolves "Verdana" to the embedded bold sans face and "Arial Black" to
// the black display face.
juce::Font verdana(float height)
{
    return juce::Font("Verdana", height, juce::Font::plain).withTypefaceStyle("Bold");
}

juce::Font arialBlack(float height)
{
    return juce::Font("Arial Black", height, juce::Font::bold);
}

void setUpLabel(juce::Label& label, const ChildRow& row)
{
    label.setFont(labelFont(row));
    label.setJustificationType(labelJustification(row));
    label.setEditable(false, false, false);
    // Only titles and backgroundText captions get the brown set on the label itself. Every other
    // label keeps the look-and-feel's Label::textColourId, which the colour scheme sets from the
    // user's text colour.
    if (row.kind == Kind::title || row.has(backgroundText))
        label.setColour(juce::Label::textColourId, juce::Colour(kTitleBrown));
    label.setColour(juce::TextEditor::textColourId, juce::Colours::black);
    label.setColour(juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
}

void setUpTabs(juce::TabbedComponent& tabs, QuibAudioProcessor& processor, QuibDisplay* display)
{
    // The check runs before any tab is added, so a missing display never leaves the tab area
    // partly built. Each page keeps a reference to *display.
    if (display == nullptr)
        throw std::logic_error("the tab area's pages need the parameter display");
    tabs.setTabBarDepth(kTabBarDepth);
    const juce::Colour colour(kTabColour);
    // Passing true makes the tabbed component own the page and delete it.
    tabs.addTab("MOD ENV", colour, new FreeEnvelopeComponent(processor, *display), true);
    tabs.addTab("SEQUENCER", colour, new SequencerComponent(processor, *display), true);
    tabs.addTab("FX", colour, new FxComponent(processor, *display), true);
    tabs.setCurrentTabIndex(0);
}
} // namespace

std::array<RowList, 9> sectionRows()
{
    return {frameRows(), oscillatorOneTwoRows(), oscillatorThreeNoiseRows(), filterRows(), envelopeRows(),
            lfoRows(),   masterRows(),           modulationCaptionRows(),    tabAreaRows()};
}

RowsByIndex indexRows(const RowList* lists, std::size_t count)
{
    RowsByIndex byIndex{};
    for (std::size_t i = 0; i < count; ++i)
        for (const auto& row : lists[i])
        {
            // The range check must come before the array access. An index of 0 or above 285 would
            // otherwise read outside byIndex.
            if (row.index < 1 || row.index > kNumChildren)
                throw std::logic_error("panel child index " + std::to_string(row.index) + " is out of range");
            if (byIndex[static_cast<std::size_t>(row.index)] != nullptr)
                throw std::logic_error("panel child index " + std::to_string(row.index) + " appears twice");
            // Only the row's address is stored. It stays valid after the lambda's local lists
            // array goes away, because the RowLists point into static section tables.
            byIndex[static_cast<std::size_t>(row.index)] = &row;
        }
    for (int index = 1; index <= kNumChildren; ++index)
        if (byIndex[static_cast<std::size_t>(index)] == nullptr)
            throw std::logic_error("panel child index " + std::to_string(index) + " is missing");
    return byIndex;
}

const RowsByIndex& allRows()
{
    // The initialiser runs once, and concurrent first calls are safe. If it throws, the static is
    // not initialised, and the next call runs the checks again and throws again.
    static const RowsByIndex rows = [] {
        const auto lists = sectionRows();
        return indexRows(lists.data(), lists.size());
    }();
    return rows;
}

std::unique_ptr<juce::Component> createChild(const ChildRow& row, QuibAudioProcessor& processor)
{
    // The switch has no default, so a compiler can warn when a new Kind lacks a case. The throw
    // below catches values outside the enumerators.
    switch (row.kind)
    {
        case Kind::title:
        case Kind::caption:
        case Kind::smallCaption:
            return std::make_unique<juce::Label>(isNamedBackgroundColourText(row) ? kBackgroundColourTextName : "",
                                                 row.text);
        case Kind::knob:
            return std::make_unique<QuibKnob>(row.has(bipolar), row.has(ring));
        case Kind::fader:
            return std::make_unique<QuibSliderComponent>();
        case Kind::textButton:
            return std::make_unique<QuibTextButton>(row.text);
        case Kind::comboBox:
            return std::make_unique<QuibComboBox>();
        case Kind::lockButton:
            return std::make_unique<QuibLockButton>();
        case Kind::display:
            return std::make_unique<QuibDisplay>(processor);
        case Kind::tabs:
            return std::make_unique<juce::TabbedComponent>(juce::TabbedButtonBar::TabsAtTop);
    }
    throw std::logic_error("panel child " + std::to_string(row.index) + " has no kind");
}

void setUpChild(juce::Component& child, const ChildRow& row, QuibAudioProcessor& processor, QuibDisplay* display)
{
    // The dynamic_cast on a reference throws std::bad_cast unless child was made by createChild
    // from this same row.
    if (isLabel(row.kind))
        setUpLabel(dynamic_cast<juce::Label&>(child), row);
    else if (row.kind == Kind::tabs)
        setUpTabs(dynamic_cast<juce::TabbedComponent&>(child), processor, display);

    if (!row.has(placedLater))
        child.setBounds(row.bounds.x, row.bounds.y, row.bounds.width, row.bounds.height);
}

bool isNamedBackgroundColourText(const ChildRow& row)
{
    // For example, the "MASTER" title (row 115, no flags) is named BackgroundColourText. A plain
    // caption like "VOLUME" is not, unless it carries backgroundText.
    return (row.kind == Kind::title && !row.has(plainName)) || row.has(backgroundText);
}

juce::Font labelFont(const ChildRow& row)
{
    // The one-off font flags are checked before the kind and take effect in this order. A caption
    // such as "FINE TUNE" falls through to 12-point Verdana, and a smallCaption to 8.5.
    if (row.has(companyFont))
        return verdana(9.4f);
    if (row.has(versionFont))
        return verdana(12.2f);
    if (row.has(productFont))
        return arialBlack(60.4f);
    if (row.kind == Kind::title)
        return arialBlack(23.7f);
    return verdana(row.kind == Kind::smallCaption ? 8.5f : 12.0f);
}

juce::Justification labelJustification(const ChildRow& row)
{
    // An explicit flag overrides the style default, and centred wins over the other two. For
    // example, "KEY-STEAL MODE" (smallCaption, centred) is centred, while "OSC III\nHARD SYNC"
    // falls back to centredLeft.
    if (row.has(centred))
        return juce::Justification::centred;
    if (row.has(centredLeft))
        return juce::Justification::centredLeft;
    if (row.has(centredRight))
        return juce::Justification::centredRight;
    return row.kind == Kind::smallCaption ? juce::Justification::centredLeft : juce::Justification::centred;
}
} // namespace MainPanel
