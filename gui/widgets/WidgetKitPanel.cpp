/*
 * Builds the editor panel from constant tables: section frames, plus rows of knobs, faders and
 * buttons, each with its parameter id and bounds in design pixels. The constructor pushes the
 * user's four colours into the shared look-and-feel, then creates, places and binds each control.
 * Controls and their attachments are kept in separate vectors. The destructor drops the
 * attachments first and then detaches the look-and-feel. paint draws the title, the section frames
 * and the captions under knobs and faders from the same tables, so one row's bounds place both its
 * control and its caption.
 */
#include "gui/widgets/WidgetKitPanel.h"

#include "gui/widgets/QuibLookAndFeel.h"
#include "processor/ParameterIds.h"
#include "processor/QuibAudioProcessor.h"
#include "processor/QuibProperties.h"

namespace
{
namespace Id = ParameterIds;

// A titled frame; its title goes in a strip kTitleBarHeight pixels tall along the top of bounds.
struct Section
{
    const char* title;
    juce::Rectangle<int> bounds;
};

const Section kSections[] = {
    {"MASTER", {24, 72, 264, 216}},        {"FILTER I", {304, 72, 400, 216}}, {"OSC I", {720, 72, 168, 216}},
    {"AMP ENVELOPE", {24, 304, 264, 288}}, {"LFO I", {304, 304, 400, 288}},   {"ARP / SEQ", {720, 304, 168, 288}},
    {"VOICE", {904, 304, 208, 288}},       {"DELAY", {24, 608, 352, 268}},    {"REVERB", {392, 608, 352, 268}},
    {"CHORUS / EQ", {760, 608, 352, 268}},
};

struct KnobRow
{
    const char* id;
    const char* caption;
    juce::Rectangle<int> bounds;
    // bipolar and showArc are passed to the QuibKnob constructor. stepped is set on the knob
    // afterwards.
    bool bipolar, showArc, stepped;
};

// Each row gives one knob, one slider attachment and one caption. The volume knob takes its bounds
// from the constant in the header.
const KnobRow kKnobs[] = {
    {Id::volume, "VOLUME", WidgetKitPanel::kVolumeKnobBounds, false, true, false},
    {Id::pan, "PAN", {176, 132, 72, 72}, true, true, false},
    {Id::filter1Cutoff, "CUTOFF", {328, 132, 72, 72}, false, true, false},
    {Id::filter1Resonance, "RESO", {416, 132, 72, 72}, false, true, false},
    {Id::filter1KeyFollow, "KEYFLW", {504, 132, 72, 72}, true, true, false},
    {Id::filter1Envelope, "ENV", {608, 140, 56, 56}, true, false, false},
    {Id::osc1Waveform, "WAVE", {736, 136, 64, 64}, false, true, true},
    {Id::osc1Volume, "LEVEL", {808, 136, 64, 64}, false, true, false},
    {Id::lfo1Rate, "RATE", {512, 344, 72, 72}, false, true, false},
    {Id::lfo1Phase, "PHASE", {608, 344, 72, 72}, false, true, false},
    {Id::numberOfVoices, "VOICES", {928, 360, 72, 72}, false, true, false},
    {Id::portamentoIntensity, "GLIDE", {1016, 360, 72, 72}, false, true, false},
    {Id::delayDryWet, "DRY/WET", {56, 688, 72, 72}, true, true, false},
    {Id::delayTime, "TIME", {152, 688, 72, 72}, false, true, false},
    {Id::delayFeedback, "FEEDBACK", {248, 688, 72, 72}, false, true, false},
    {Id::reverbDryWet, "DRY/WET", {424, 688, 72, 72}, true, true, false},
    {Id::reverbSize, "SIZE", {520, 688, 72, 72}, false, true, false},
    {Id::reverbLow, "LOW PASS", {616, 688, 72, 72}, false, true, false},
    {Id::chorusDryWet, "DRY/WET", {792, 688, 72, 72}, true, true, false},
    {Id::eqAmount, "EQ", {1008, 688, 72, 72}, true, true, false},
};

// A fader or a text button.
struct ControlRow
{
    const char* id;
    const char* caption;
    juce::Rectangle<int> bounds;
};

// The amp envelope faders. Each one's drag sensitivity is set to its height, 192 pixels.
const ControlRow kFaders[] = {
    {Id::ampAttack, "A", {56, 352, 32, 192}},
    {Id::ampDecay, "D", {112, 352, 32, 192}},
    {Id::ampSustain, "S", {168, 352, 32, 192}},
    {Id::ampRelease, "R", {224, 352, 32, 192}},
};

// paint draws no caption for these rows, because the button draws its own text.
const ControlRow kButtons[] = {
    {Id::lfo1Sync, "SYNC", {328, 480, 80, 28}},
    {Id::lfo1Trigger, "TRIG", {416, 480, 80, 28}},
    {Id::lfo1Unipolar, "UNI", {504, 480, 80, 28}},
    {Id::lfo1Mono, "MONO", {592, 480, 80, 28}},
    {Id::osc1HardSync, "HARD SYNC", {744, 236, 120, 28}},
    {Id::arpOn, "ARP", {744, 352, 120, 28}},
    {Id::seqOn, "SEQ", {744, 392, 120, 28}},
    {Id::mpeEnabled, "MPE", {744, 432, 120, 28}},
    {Id::portamentoTimeMode, "GLIDE TIME", {944, 480, 128, 28}},
    {Id::delayOn, "ON", {56, 808, 72, 28}},
    {Id::delaySync, "SYNC", {152, 808, 72, 28}},
    {Id::reverbOn, "ON", {424, 808, 72, 28}},
    {Id::chorusOne, "CHORUS 1", {792, 808, 96, 28}},
    {Id::chorusTwo, "CHORUS 2", {896, 808, 96, 28}},
    {Id::eqOn, "EQ", {1008, 808, 72, 28}},
};

const juce::Rectangle<int> kLfoWaveformBounds{328, 352, 152, 28};
const char* const kLfoWaveforms[] = {"TRIANGLE", "SINE", "SQUARE", "SAW", "S & H", "NOISE"};

const juce::Rectangle<int> kDisplayBounds{904, 104, 208, 100};
constexpr int kTitleBarHeight = 24;
constexpr int kCaptionHeight = 16;

// The caption box is 16 pixels wider than the control, 8 on each side, and sits directly below it.
// Example: the 72-pixel PAN knob at x 176 gets an 88-pixel box starting at x 168.
void drawCaption(juce::Graphics& g, const char* caption, juce::Rectangle<int> control)
{
    g.drawText(caption, control.getX() - 8, control.getBottom(), control.getWidth() + 16, kCaptionHeight,
               juce::Justification::centred, false);
}
} // namespace

WidgetKitPanel::WidgetKitPanel(QuibAudioProcessor& processorToUse, QuibAudioProcessorEditor&)
    : processor(processorToUse), display(processorToUse)
{
    // The colours go into the shared instance, so every component drawing with it sees them. They
    // are set before setLookAndFeel, so the first paint already uses them.
    auto& kit = QuibLookAndFeel::getInstance();
    const auto& settings = *processor.properties;
    kit.setColour(QuibLookAndFeel::backgroundColourId, settings.backgroundColour);
    kit.setColour(QuibLookAndFeel::textColourId, settings.textColour);
    kit.setColour(QuibLookAndFeel::borderColourId, settings.borderColour);
    kit.setColour(QuibLookAndFeel::sliderArcColourId, settings.sliderArcColour);
    setLookAndFeel(&kit);

    auto& state = *processor.params->parameterState;

    display.setBounds(kDisplayBounds);
    addAndMakeVisible(display);

    for (const auto& row : kKnobs)
    {
        auto knob = std::make_unique<QuibKnob>(row.bipolar, row.showArc);
        knob->stepped = row.stepped;
        knob->setMidiLearnTarget(&processor, row.id);
        knob->setBounds(row.bounds);
        addAndMakeVisible(*knob);
        // The knob goes in as its own type, so the attachment gets both the slider and the display
        // reporter from it.
        sliderAttachments.push_back(std::make_unique<QuibSliderAttachment>(state, row.id, display, *knob));
        knobs.push_back(std::move(knob));
    }

    for (const auto& row : kFaders)
    {
        auto fader = std::make_unique<QuibSliderComponent>();
        fader->setMidiLearnTarget(&processor, row.id);
        fader->setMouseDragSensitivity(row.bounds.getHeight());
        fader->setBounds(row.bounds);
        addAndMakeVisible(*fader);
        sliderAttachments.push_back(std::make_unique<QuibSliderAttachment>(state, row.id, display, *fader));
        faders.push_back(std::move(fader));
    }

    for (const auto& row : kButtons)
    {
        auto button = std::make_unique<QuibTextButton>(row.caption);
        button->setBounds(row.bounds);
        addAndMakeVisible(*button);
        // Buttons bind through the framework attachment alone and do not report to the parameter
        // display.
        buttonAttachments.push_back(std::make_unique<ButtonAttachment>(state, row.id, *button));
        buttons.push_back(std::move(button));
    }

    // Item ids count from 1 in table order: TRIANGLE is item 1 and NOISE item 6.
    int itemId = 1;
    for (const auto* name : kLfoWaveforms)
        lfoWaveform.addItem(name, itemId++);
    lfoWaveform.setBounds(kLfoWaveformBounds);
    addAndMakeVisible(lfoWaveform);
    // The attachment is made after the items exist, because on creation it selects the item that
    // matches the parameter's current value.
    lfoWaveformAttachment = std::make_unique<ComboBoxAttachment>(state, Id::lfo1Waveform, lfoWaveform);

    // The panel's size is the design size that all the table bounds are laid out in.
    setSize(1136, 900);
}

WidgetKitPanel::~WidgetKitPanel()
{
    // The attachments are released while their controls still exist. Each slider attachment also
    // closes a drag gesture that is still open.
    lfoWaveformAttachment.reset();
    buttonAttachments.clear();
    sliderAttachments.clear();
    setLookAndFeel(nullptr);
}

void WidgetKitPanel::paint(juce::Graphics& g)
{
    const auto background = findColour(QuibLookAndFeel::backgroundColourId);
    const auto border = findColour(QuibLookAndFeel::borderColourId);
    const auto text = findColour(QuibLookAndFeel::textColourId);
    g.fillAll(background);

    g.setColour(border);
    // "Arial Black" resolves to the embedded black-weight face through the look-and-feel's name
    // rule.
    g.setFont(juce::Font("Arial Black", 30.0f, juce::Font::plain));
    g.drawText("BRENOR", 24, 16, 400, 40, juce::Justification::centredLeft, false);

    for (const auto& section : kSections)
    {
        const auto frame = section.bounds.toFloat();
        g.setColour(border);
        // The outline is inset by one pixel so its 2-pixel stroke stays inside bounds. The title
        // strip is filled in the border colour, and the title is drawn over it in the background
        // colour.
        g.drawRoundedRectangle(frame.reduced(1.0f), 4.0f, 2.0f);
        g.fillRoundedRectangle(frame.withHeight(static_cast<float>(kTitleBarHeight)), 4.0f);
        g.setColour(background);
        g.setFont(juce::Font("Arial Black", 17.0f, juce::Font::plain));
        g.drawText(section.title, section.bounds.withHeight(kTitleBarHeight), juce::Justification::centred, false);
    }

    g.setColour(text);
    g.setFont(juce::Font("Verdana", 12.0f, juce::Font::bold).withHorizontalScale(0.9f));
    for (const auto& row : kKnobs)
        drawCaption(g, row.caption, row.bounds);
    // withTrimmedBottom(-4) grows the rectangle, so fader captions sit 4 pixels lower. Example:
    // the A fader ends at y 544, and its caption starts at y 548.
    for (const auto& row : kFaders)
        drawCaption(g, row.caption, row.bounds.withTrimmedBottom(-4));
}
