// The editor's colour scheme: the four user colours in the look-and-feel's custom ids, and
// the fixed colours of the framework widgets the editor uses (text editors, combo boxes,
// popup menus, the preset browser's lists and tables, the tab bar).
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace MainPanel
{
struct UserColours
{
    juce::Colour background, text, border, sliderArc;
};

// Where a fixed id takes its colour from.
enum class SchemeSource
{
    fixed,
    userText,
    userBackground,
    darkenedBackground // the background with red, green and blue times 1/1.3, truncated
};

struct SchemeRow
{
    int colourId;
    SchemeSource source;
    juce::uint32 argb; // for fixed rows
};

extern const SchemeRow kFixedSchemeRows[22];

// The background as the tab texts show it: each of red, green and blue multiplied by
// 0.7692308 in single precision and truncated; alpha kept.
juce::Colour darkenedBackground(juce::Colour background);

// Writes the four custom ids, then the fixed ids, into the look-and-feel.
void applyColourScheme(juce::LookAndFeel& lookAndFeel, const UserColours& colours);
} // namespace MainPanel
