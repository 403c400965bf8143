// The effects page of the main panel's tab area ("FX"): the 23 effect parameters' knobs and
// switches in five translucent sections, left to right: high-pass, EQ, chorus, delay and
// reverb. The page only builds its controls and paints the sections; it lets clicks
// through to its children only.
#pragma once

#include "gui/pages/PageControls.h"

class QuibAudioProcessor;
class QuibDisplay;

class FxComponent : public juce::Component
{
public:
    // The tab area owns the page. The processor and the display outlive it.
    FxComponent(QuibAudioProcessor& processor, QuibDisplay& display);
    ~FxComponent() override;

    void paint(juce::Graphics& g) override;

    PageControls::ControlSet& getControls() { return controls; }

    // The sections, in painting order: EQ, chorus, delay, high-pass, reverb.
    static const juce::Rectangle<int> kSections[5];

private:
    PageControls::ControlSet controls;

    JUCE_DECLARE_NON_COPYABLE(FxComponent)
};
