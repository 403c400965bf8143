/*
 * Builds the sequencer page from static row tables. The fourteen controls in kControls come first,
 * then the step row, then the sync-variant box, so the children's order matches the table's
 * numbering. The controls are bound to the processor and the display only after both tables have
 * been added. The page's own drawing is just the three section boxes, and its step row works on
 * the editor model directly.
 */
#include "gui/pages/SequencerComponent.h"

#include "gui/pages/PageStyle.h"
#include "gui/pages/QuibSequencerSteps.h"
#include "processor/EditorModel.h"
#include "processor/QuibAudioProcessor.h"

using namespace PageControls;

namespace
{
const char* const kSyncModes[] = {"TRIGGER", "HOST"};
const char* const kArpModes[] = {
    "DOWN OCTAVE UP", "UP & DOWN", "UP OCTAVE DOWN", "UP & DOWN REPEATED", "PLAYED", "UP", "DOWN"};
const char* const kArpRanges[] = {"1", "2", "3"};
const char* const kSyncVariants[] = {"-", "D", "T"};

constexpr const char* kLabelName = "new label";
constexpr const char* kComponentName = "new component";

namespace Id = ParameterIds;

// clang-format off
// Children 1 to 14; the step row (15) and the sync-variant box (16) follow.
const Row kControls[] = {
    {Kind::button, "ON", {16, 40, 64, 28}, Id::arpOn},
    {Kind::title, "ARP", {12, 4, 148, 40}, nullptr, kLabelName},
    {Kind::button, "ON", {308, 36, 64, 28}, Id::seqOn},
    {Kind::title, "SEQ", {304, 0, 160, 40}, nullptr, kLabelName},
    {Kind::knob, "", {172, 8, 56, 64}, Id::arpSeqTempo, kComponentName},
    {Kind::caption, "TEMPO", {164, 56, 72, 24}, nullptr, kLabelName},
    {Kind::button, "TEMPO SYNC", {172, 76, 114, 28}, Id::arpSeqTempoSync},
    {Kind::comboBox, "", {172, 106, 72, 28}, Id::arpSeqSyncMode, "", kSyncModes, count(kSyncModes)},
    {Kind::comboBox, "", {16, 106, 132, 28}, Id::arpMode, "", kArpModes, count(kArpModes)},
    {Kind::comboBox, "", {84, 40, 64, 28}, Id::arpRange, "", kArpRanges, count(kArpRanges)},
    {Kind::knob, "", {312, 68, 56, 56}, Id::seqSteps, kComponentName},
    {Kind::caption, "STEPS", {304, 116, 72, 16}, nullptr, kLabelName},
    {Kind::knob, "", {228, 8, 56, 64}, Id::arpSeqShuffle, kComponentName},
    {Kind::caption, "SHUFFLE", {220, 56, 72, 24}, nullptr, kLabelName},
};
const Row kSyncVariantBox[] = {
    {Kind::comboBox, "", {246, 106, 40, 28}, Id::arpSeqTempoSyncSpecial, "arpSeqSyncSpecialMode", kSyncVariants,
     count(kSyncVariants)},
};
// clang-format on
} // namespace

// In page coordinates: the tempo and shuffle box spans x 164–292 around the knobs at 172 and 228.
// The sequencer box spans 300–1120 around SEQ, the steps knob and the step row at 380–1112. The
// arpeggiator box spans 8–156.
const juce::Rectangle<int> SequencerComponent::kBoxes[3] = {{164, 7, 128, 129}, {300, 7, 820, 129}, {8, 7, 148, 129}};

SequencerComponent::SequencerComponent(QuibAudioProcessor& processor, QuibDisplay& display)
    : controls({juce::Justification::centredLeft, true})
{
    setInterceptsMouseClicks(false, true);
    controls.add(*this, kControls);
    // Created between the two add() calls, so it sits between the two tables in child order.
    stepRow = std::make_unique<QuibSequencerSteps>(processor.getEditorModel());
    stepRow->setName(kComponentName);
    addAndMakeVisible(*stepRow);
    // Fixed bounds: each of its 16 columns gets 732 / 16 = 45.75 px.
    stepRow->setBounds(380, 8, 732, 132);
    controls.add(*this, kSyncVariantBox);
    setSize(1136, 150);
    // Binding runs last, once both tables are in the set.
    controls.bind(processor, display);
}

SequencerComponent::~SequencerComponent() = default;

void SequencerComponent::paint(juce::Graphics& g)
{
    // std::size gives 3. The boxes are filled in array order, and their x ranges do not overlap.
    PageStyle::fillSectionBoxes(g, *this, kBoxes, std::size(kBoxes));
}
