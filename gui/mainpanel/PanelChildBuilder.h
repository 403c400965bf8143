// Makes the main panel's children from their rows: the child of a row's kind, then, once it
// is added to the panel, the recipe of its kind (label fonts, justification and colours, the
// tab area's pages) and its bounds.
#pragma once

#include "gui/mainpanel/PanelChildRow.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class QuibAudioProcessor;
class QuibDisplay;

namespace MainPanel
{
inline constexpr const char* kBackgroundColourTextName = "BackgroundColourText";
inline constexpr juce::uint32 kTitleBrown = 0xff866858;
inline constexpr int kTabBarDepth = 29;
inline constexpr juce::uint32 kTabColour = 0x00d3d3d3;

// Rows by creation index; element 0 is null.
using RowsByIndex = std::array<const ChildRow*, kNumChildren + 1>;

// Throws std::logic_error naming the first fault when an index lies outside 1..285, appears
// twice or is missing.
RowsByIndex indexRows(const RowList* lists, std::size_t count);

// Every section's rows, checked once.
const RowsByIndex& allRows();

std::unique_ptr<juce::Component> createChild(const ChildRow& row, QuibAudioProcessor& processor);

// display: the panel's parameter display, which the tab area's pages report to.
void setUpChild(juce::Component& child, const ChildRow& row, QuibAudioProcessor& processor, QuibDisplay* display);

bool isNamedBackgroundColourText(const ChildRow& row);
juce::Font labelFont(const ChildRow& row);
juce::Justification labelJustification(const ChildRow& row);
} // namespace MainPanel
