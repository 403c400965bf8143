// What the main panel paints under its children: the background, the section frames and
// title bars, the strip of the tab row, the filter divider, the dark sockets under the
// modulation connectors, the translucent bands and the marks around the waveform knobs.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace MainPanel
{
struct PanelColours
{
    juce::Colour background, border, text;
};

struct Band
{
    juce::Rectangle<float> area;
    float saturation; // factor on the border colour's saturation
    juce::uint8 alpha;
};

inline constexpr juce::uint32 kSocketColour = 0xff030303;

extern const juce::Rectangle<float> kFrames[14];  // outlines only
extern const juce::Rectangle<float> kFilledFrame; // the display's frame, filled then outlined
extern const juce::Rectangle<float> kTitleBars[11];
extern const juce::Rectangle<float> kTabRowStrip;
extern const juce::Rectangle<float> kFilterDivider;
extern const Band kBands[7];

// waveformKnobs: the sub-oscillator's, then oscillator 1's, then oscillator 2's.
void paintPanel(juce::Graphics& g, const PanelColours& colours, const juce::Component* const (&waveformKnobs)[3]);

// The five step marks, the "OFF" caption, the tick lines and the bracket around one
// five-step waveform knob, from the knob's bounds in the panel.
void drawWaveformKnobMarks(juce::Graphics& g, const juce::Component& knob, juce::Colour colour);
} // namespace MainPanel
