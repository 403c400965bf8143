/*
 * Selectable chips that switch between a filled and a faint look on each mouse release, plus the
 * list that flows them into rows and the viewport that scrolls that list vertically.
 * QuibFilterViewList owns the chips. It adds each one as a child at its flowed position and
 * registers the one listener on it. setItems and getSelectedItems both strip the chips as children
 * and listeners, then rebuild them through layoutItems. Every size follows the scale: a chip is 40
 * units wider than its label and 32 units tall, and rows are 34 units apart.
 */
#include "gui/presets/QuibFilterView.h"

#include "gui/presets/PresetChips.h"

#include <cmath>

namespace
{
// Selected chips get an opaque grey fill with near-black ink; plain chips get the same grey at
// about a fifth opacity, with grey ink.
constexpr juce::uint32 kSelectedFill = 0xffaaaaaa, kSelectedInk = 0xff121212;
constexpr juce::uint32 kPlainFill = 0x33aaaaaa, kPlainInk = 0xffaaaaaa;

juce::Font chipFont(float scale)
{
    return juce::Font(22.0f * scale, juce::Font::plain);
}
} // namespace

FilterComponent::FilterComponent(const juce::String& valueToUse, const juce::String& displayText, float scale)
    : value(valueToUse), text(PresetChips::label(displayText))
{
    setScale(scale);
}

FilterComponent::~FilterComponent() = default;

void FilterComponent::setScale(float scale)
{
    font = chipFont(scale);
    const auto labelWidth = std::ceil(font.getStringWidthFloat(text));
    // At scale 0.75 a chip is 24 px tall and 30 px wider than its label. The label width is
    // rounded up to whole pixels first.
    setSize(static_cast<int>(40.0f * scale + labelWidth), static_cast<int>(32.0f * scale));
    repaint();
}

void FilterComponent::mouseUp(const juce::MouseEvent&)
{
    selected = !selected;
    repaint();
    // The change message goes out after the new state is set and drawn, so the listener reads the
    // toggled value.
    sendChangeMessage();
}

void FilterComponent::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(selected ? kSelectedFill : kPlainFill));
    g.setColour(juce::Colour(selected ? kSelectedInk : kPlainInk));
    g.setFont(font);
    g.drawText(text, getLocalBounds(), juce::Justification::centred, true);
}

//==============================================================================
QuibFilterViewList::QuibFilterViewList(juce::ChangeListener* listenerToUse, float scaleToUse)
    : listener(listenerToUse), scale(scaleToUse)
{}

QuibFilterViewList::~QuibFilterViewList()
{
    // Each chip drops the listener before the vector destroys the chips.
    for (auto& chip : chips)
        chip->removeChangeListener(listener);
}

// texts needs an entry for every value; StringArray gives an empty string past its end.
void QuibFilterViewList::setItems(const juce::StringArray& values, const juce::StringArray& texts)
{
    for (auto& chip : chips)
    {
        chip->removeChangeListener(listener);
        removeChildComponent(chip.get());
    }
    chips.clear();
    for (int i = 0; i < values.size(); ++i)
        chips.push_back(std::make_unique<FilterComponent>(values[i], texts[i], scale));
    // The selection is discarded. The call is made for the layout it runs, which adds the new
    // chips as children and registers the listener.
    getSelectedItems();
}

juce::StringArray QuibFilterViewList::getSelectedItems()
{
    juce::StringArray selected;
    for (auto& chip : chips)
        if (chip->selected)
            selected.add(chip->value);
    // Every chip is taken off as child and listener here, so that layoutItems, which adds them
    // back, leaves each one registered once.
    for (auto& chip : chips)
    {
        chip->removeChangeListener(listener);
        removeChildComponent(chip.get());
    }
    layoutItems();
    return selected;
}

void QuibFilterViewList::setScale(float newScale)
{
    scale = newScale;
    for (auto& chip : chips)
        chip->setScale(scale);
    // resized lays the chips out again with their new widths.
    resized();
}

QuibFilterViewList::Flow QuibFilterViewList::flow(const std::vector<int>& widths, int available, float scale)
{
    Flow result;
    // Row pitch is the chip height plus a 2-unit gap.
    const float pitch = 32.0f * scale + 2.0f * scale;
    const auto margin = 20.0f * scale, gap = 2.0f * scale, width = static_cast<float>(available);
    float x = 0.0f, y = 0.0f;
    for (const auto w : widths)
    {
        // The test is made for the first chip of a row too: a chip wider than a row moves
        // down one row and leaves that row empty.
        if (margin + (static_cast<float>(w) + x) > width)
        {
            y += pitch;
            x = 0.0f;
        }
        const juce::Point<int> position(static_cast<int>(x), static_cast<int>(y));
        result.positions.push_back(position);
        x = static_cast<float>(position.x + w) + gap;
    }
    // At scale 1, with 100 px available and widths 50 and 50: the first chip fits at (0,0) because
    // 20+50 ≤ 100, leaving x at 52. The second fails, since 20+50+52 > 100, and goes to (0,34).
    // The height is 34+34 = 68. An empty list still takes one row's height.
    result.height = static_cast<int>(pitch + y);
    return result;
}

void QuibFilterViewList::layoutItems()
{
    std::vector<int> widths;
    for (auto& chip : chips)
        widths.push_back(chip->getWidth());
    // availableWidth is the width QuibFilterView::resized last set, or 100 before that.
    const auto placed = flow(widths, availableWidth, scale);
    for (size_t i = 0; i < chips.size(); ++i)
    {
        auto& chip = *chips[i];
        chip.setTopLeftPosition(placed.positions[i]);
        chip.addChangeListener(listener);
        addAndMakeVisible(chip);
    }
    // A new size lays the chips out once more, at the same places.
    setSize(availableWidth, placed.height);
}

void QuibFilterViewList::resized()
{
    layoutItems();
}

//==============================================================================
QuibFilterView::QuibFilterView(juce::ChangeListener* listener, float scale)
    : list(std::make_unique<QuibFilterViewList>(listener, scale))
{
    addAndMakeVisible(viewport);
    // The false argument means the viewport does not delete the list, which the unique_ptr owns.
    viewport.setViewedComponent(list.get(), false);
    // Only the vertical scroll bar is shown; rows wrap rather than scrolling sideways.
    viewport.setScrollBarsShown(true, false, false, false);
    setScale(scale);
}

QuibFilterView::~QuibFilterView()
{
    // The list member is destroyed before the viewport, so the viewport is detached from it first.
    viewport.setViewedComponent(nullptr, false);
}

void QuibFilterView::setItems(const juce::StringArray& strings)
{
    list->setItems(strings, strings);
}

void QuibFilterView::setScale(float scale)
{
    viewport.setScrollBarThickness(static_cast<int>(20.0f * scale));
    list->setScale(scale);
}

void QuibFilterView::resized()
{
    viewport.setBounds(0, 0, getWidth(), getHeight());
    list->setTopLeftPosition(0, 0);
    // The new width takes effect at the list's next layout, from its setScale, resized, setItems
    // or getSelectedItems.
    list->availableWidth = getWidth();
}
