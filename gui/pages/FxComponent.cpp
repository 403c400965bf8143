/*
 * Builds the effects page from one row table. The control set creates each title, button, knob and
 * caption in table order, so an ON button made after its title lies over it. It then binds every
 * row that names a parameter. The page paints only the five section boxes; its controls are
 * children and draw over them. Presses on the page's own area pass to whatever lies below, and
 * only the children take them.
 */
#include "gui/pages/FxComponent.h"

#include "gui/pages/PageStyle.h"
#include "processor/ParameterIds.h"

using namespace PageControls;

namespace
{
namespace Id = ParameterIds;

// clang-format off
// In creation order, which is also the stacking order: an "ON" button lies over its title.
const Row kControls[] = {
    {Kind::title, "REVERB", {884, 4, 144, 40}},
    {Kind::button, "ON", {860, 8, 48, 32}, Id::reverbOn},
    {Kind::bipolarKnob, "", {856, 44, 80, 80}, Id::reverbDryWet},
    {Kind::caption, "DRY / WET", {856, 116, 80, 16}},
    {Kind::knob, "", {948, 56, 48, 48}, Id::reverbSize},
    {Kind::caption, "SIZE", {940, 96, 64, 16}},
    {Kind::knob, "", {1004, 56, 48, 48}, Id::reverbDelay},
    {Kind::caption, "DELAY", {996, 96, 64, 16}},
    {Kind::knob, "", {1060, 76, 48, 48}, Id::reverbLow},
    {Kind::caption, "LOW", {1052, 116, 64, 16}},
    {Kind::knob, "", {1060, 12, 48, 48}, Id::reverbHigh},
    {Kind::caption, "HIGH", {1052, 52, 64, 16}},
    {Kind::title, "DELAY", {468, 4, 136, 40}},
    {Kind::button, "ON", {448, 8, 48, 32}, Id::delayOn},
    {Kind::title, "CHORUS", {304, 4, 132, 40}},
    {Kind::button, "I", {388, 48, 40, 32}, Id::chorusOne},
    {Kind::button, "II", {388, 84, 40, 32}, Id::chorusTwo},
    {Kind::title, "HP", {8, 4, 112, 40}},
    {Kind::knob, "", {24, 44, 80, 80}, Id::highPass},
    {Kind::caption, "CUTOFF", {28, 116, 72, 16}},
    {Kind::bipolarKnob, "", {448, 44, 80, 80}, Id::delayDryWet},
    {Kind::caption, "DRY / WET", {448, 116, 80, 16}},
    {Kind::knob, "", {532, 56, 48, 48}, Id::delayTime},
    {Kind::caption, "TIME", {524, 96, 64, 16}},
    {Kind::button, "SYNC", {588, 64, 64, 32}, Id::delaySync},
    {Kind::button, "2x L", {672, 44, 64, 32}, Id::delayTwiceLeft},
    {Kind::button, "2x R", {672, 84, 64, 32}, Id::delayTwiceRight},
    {Kind::knob, "", {792, 56, 48, 48}, Id::delayFeedback},
    {Kind::caption, "FBCK", {792, 96, 48, 16}},
    {Kind::knob, "", {740, 76, 48, 48}, Id::delayLowCut},
    {Kind::caption, "LOW", {732, 116, 64, 16}},
    {Kind::knob, "", {740, 12, 48, 48}, Id::delayHighCut},
    {Kind::caption, "HIGH", {732, 52, 64, 16}},
    {Kind::title, "EQ", {148, 4, 112, 40}},
    {Kind::button, "ON", {132, 8, 48, 32}, Id::eqOn},
    {Kind::bipolarKnob, "", {132, 56, 48, 48}, Id::eqAmount},
    {Kind::caption, "AMOUNT", {124, 96, 64, 16}},
    {Kind::knob, "", {188, 56, 48, 48}, Id::eqFreq},
    {Kind::caption, "FREQ", {180, 96, 64, 16}},
    {Kind::knob, "", {244, 56, 48, 48}, Id::eqQ},
    {Kind::caption, "Q", {236, 96, 64, 16}},
    {Kind::bipolarKnob, "", {308, 44, 80, 80}, Id::chorusDryWet},
    {Kind::caption, "DRY / WET", {308, 116, 80, 16}},
};
// clang-format on
} // namespace

// The high-pass section is one pixel shorter; the high-pass and EQ sections start at y 4.
const juce::Rectangle<int> FxComponent::kSections[5] = {
    {128, 4, 168, 132}, {304, 3, 132, 132}, {444, 3, 404, 132}, {8, 4, 112, 131}, {856, 3, 260, 132}};

// Default label style: titles centred and no editor colours. Binding comes after add, because bind
// covers only the controls made so far.
FxComponent::FxComponent(QuibAudioProcessor& processor, QuibDisplay& display) : controls({})
{
    setInterceptsMouseClicks(false, true);
    controls.add(*this, kControls);
    // The rightmost section, reverb, ends at x 1116 (856 + 260), inside the 1136-px width.
    setSize(1136, 150);
    controls.bind(processor, display);
}

// The control set's own destructor releases the parameter bindings before the controls they were
// built on.
FxComponent::~FxComponent() = default;

void FxComponent::paint(juce::Graphics& g)
{
    // Filled in paint, before the children draw, so every knob, button and caption shows on top of
    // its section's box.
    PageStyle::fillSectionBoxes(g, *this, kSections, std::size(kSections));
}
