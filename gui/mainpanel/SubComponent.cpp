/*
 * Builds and runs the main panel. The constructor works through fixed steps: it creates every
 * child from its row table, adds the toolbar layer and sizes the panel, adds the modulation
 * overlay, then layers and wires the children. Next it binds controls to their parameters and sets
 * their learn targets, and last it installs the look-and-feel and applies the colours. Each step
 * reports to an optional test hook. Children are kept in Owned by creation index, and later code
 * reaches them by the indexes in PanelIndex. After construction, the 100 ms timer, clicks on the
 * lock buttons and colour changes keep the panel in step with the processor.
 */
#include "gui/mainpanel/SubComponent.h"

#include "gui/mainpanel/PanelChildBuilder.h"
#include "gui/mainpanel/PanelIndex.h"
#include "gui/mainpanel/PanelPainting.h"
#include "gui/pages/MatrixView.h"
#include "gui/presets/ToolbarComponent.h"
#include "gui/widgets/QuibComboBox.h"
#include "gui/widgets/QuibDisplay.h"
#include "gui/widgets/QuibKnob.h"
#include "gui/widgets/QuibLockButton.h"
#include "gui/widgets/QuibLookAndFeel.h"
#include "gui/widgets/QuibSliderAttachment.h"
#include "gui/widgets/QuibSliderComponent.h"
#include "gui/widgets/QuibTextButton.h"
#include "processor/ParameterIds.h"

#include <stdexcept>
#include <string>

using namespace MainPanel;

namespace
{
// Combo-box items in order; item id n stands for the parameter value n - 1.
const char* const kFilterModes[] = {"LP 4P", "LP 3P", "LP 2P",    "LP 1P",   "HP 2P",
                                    "HP 3P", "BP 4P", "Notch 2P", "All Pass"};
const char* const kLfoWaveforms[] = {"TRIANGLE", "SINE", "SQUARE", "SAW", "SH", "NOISE"};
const char* const kPortamentoModes[] = {"OFF", "AUTO", "ON"};
const char* const kVelocityScales[] = {"EXP", "LINEAR", "CUBIC", "ROOT"};

template <std::size_t N> void addItems(juce::Component& comboBox, const char* const (&items)[N])
{
    // The reference dynamic_cast throws std::bad_cast if the child is not a QuibComboBox. Ids
    // start at 1 because a JUCE combo box keeps id 0 for no selection.
    auto& box = dynamic_cast<QuibComboBox&>(comboBox);
    int id = 1;
    for (const auto* item : items)
        box.addItem(item, id++);
}

// LFO button rows: SYNC and TRIG 47 wide, UNI and MONO 43, each 2 pixels right of the last.
constexpr int kLfoRowY = 680, kLfoRowHeight = 28, kLfoRowGap = 2;
// LFO 1's buttons get x = 704, 753, 802 and 847, and the row ends at 890; LFO 2's row starts at
// 928 and ends at 1114.
constexpr int kLfoButtonWidths[] = {47, 47, 43, 43};
constexpr int kLfo1RowX = 704, kLfo2RowX = 928;

// The parallel filter source rows: 46 wide at a 48-pixel pitch.
constexpr int kSourceRowY = 108, kSourceButtonWidth = 46, kSourceButtonHeight = 28, kSourcePitch = 48;
// Filter 1's four buttons start at x = 700, 748, 796 and 844; filter 2's start at 930 and run
// through 1074.
constexpr int kFilter1SourceRowX = 700, kFilter2SourceRowX = 930;

struct LockRow
{
    int childIndex;
    Lock lock;
};
// Shared by layerAndWire and buttonClicked, so each lock button is paired with its preset lock in
// one place.
constexpr LockRow kLocks[] = {{Index::effectsLock, Lock::effects},
                              {Index::sequencerLock, Lock::arpSeq},
                              {Index::freeEnvelopeLock, Lock::freeEnvelope}};
} // namespace

void SubComponent::Attachment::reset()
{
    slider.reset();
    button.reset();
    combo.reset();
}

SubComponent::Owned::Owned() = default;

SubComponent::Owned::~Owned()
{
    clear();
}

// Attachments go first, so each one detaches while its control still exists; then the children go,
// newest first, and last the overlay and the toolbar. Resetting an empty pointer does nothing, so
// running clear twice (from the panel's destructor and then from Owned's) has no further effect.
void SubComponent::Owned::clear()
{
    for (auto& attachment : attachments)
        attachment.reset();
    for (auto child = children.rbegin(); child != children.rend(); ++child)
        child->reset();
    overlay.reset();
    toolbar.reset();
}

void SubComponent::reach(Stage stage, int number)
{
    // Does nothing unless a test has set the hook.
    if (faultInjector != nullptr)
        faultInjector(stage, number);
}

SubComponent::SubComponent(QuibAudioProcessor& processorToUse, QuibAudioProcessorEditor* editorToUse)
    : editor(editorToUse), processor(processorToUse), services(processorToUse)
{
    setOpaque(true);
    // Children come first: the version label, the display that the overlay needs and every index
    // used below must exist already.
    createChildren();

    owned.toolbar = std::make_unique<ToolbarComponent>(processor, editor, this);
    addAndMakeVisible(*owned.toolbar);
    // resized() lays the toolbar layer over the whole panel.
    setSize(kWidth, kHeight);
    getChildAs<juce::Label>(Index::versionLine)
        .setText("VERSION " + PanelServices::versionString(), juce::dontSendNotification);
    startTimer(kTimerMilliseconds);
    reach(Stage::toolbar, 0);

    owned.overlay = std::make_unique<MatrixView>(processor, *this, getDisplay());
    // Sized here directly, because resized() only keeps the toolbar layer in place.
    owned.overlay->setBounds(0, 0, getWidth(), getHeight());
    addAndMakeVisible(*owned.overlay);
    reach(Stage::overlay, 0);

    layerAndWire();
    reach(Stage::wiring, 0);

    bind();
    makeLearnTargets();
    reach(Stage::learnTargets, 0);

    QuibLookAndFeel::installAsDefault();
    setLookAndFeel(&QuibLookAndFeel::getInstance());
    reach(Stage::lookAndFeel, 0);

    // Comes last, once the look-and-feel is installed and the toolbar exists, so the scheme
    // reaches everything at once.
    colourChanged();
}

SubComponent::~SubComponent()
{
    stopTimer();
    owned.clear();
}

void SubComponent::createChildren()
{
    const auto& rows = allRows();
    for (int index = 1; index <= kNumChildren; ++index)
    {
        reach(Stage::child, index);
        const auto& row = *rows[static_cast<std::size_t>(index)];
        auto& child = owned.children[static_cast<std::size_t>(index)];
        child = createChild(row, processor);
        addAndMakeVisible(*child);
        // Rows are indexed by creation index, as the children are. Only children created after the
        // display (index 4) receive it; the display and the children before it get null.
        setUpChild(*child, row, processor, index > Index::display ? &getChildAs<QuibDisplay>(Index::display) : nullptr);
    }
}

void SubComponent::layerAndWire()
{
    // The stacking from the top ends up as: the always-on-top toolbar, then the overlay, then the
    // three lock buttons, then everything else. A later toFront puts its component above an
    // earlier one.
    owned.toolbar->setAlwaysOnTop(true);
    for (const auto& row : kLocks)
        getChild(row.childIndex)->toFront(false);
    owned.overlay->toFront(false);

    // The toggles are set from the processor before the panel listens to them, and without
    // notification, so the starting state is not written back.
    for (const auto& row : kLocks)
        getChildAs<QuibLockButton>(row.childIndex)
            .setToggleState(services.isLocked(row.lock), juce::dontSendNotification);
    for (const auto& row : kLocks)
        getChildAs<QuibLockButton>(row.childIndex).addListener(this);

    // The tab bar's buttons and the pages take clicks; the empty rest of the area does not.
    getChild(Index::tabs)->setInterceptsMouseClicks(false, true);

    for (int knob : {Index::osc1Waveform, Index::osc2Waveform, Index::subOscWaveform})
        getChildAs<QuibKnob>(knob).stepped = true;

    addItems(*getChild(Index::filter1Mode), kFilterModes);
    addItems(*getChild(Index::filter2Mode), kFilterModes);
    addItems(*getChild(Index::lfo1Waveform), kLfoWaveforms);
    addItems(*getChild(Index::lfo2Waveform), kLfoWaveforms);
    addItems(*getChild(Index::portamentoMode), kPortamentoModes);
    addItems(*getChild(Index::velocityScale), kVelocityScales);

    for (const auto& [buttons, x0] :
         {std::pair{Index::lfo1Buttons, kLfo1RowX}, std::pair{Index::lfo2Buttons, kLfo2RowX}})
    {
        int x = x0;
        for (std::size_t i = 0; i < buttons.size(); ++i)
        {
            getChild(buttons[i])->setBounds(x, kLfoRowY, kLfoButtonWidths[i], kLfoRowHeight);
            x += kLfoButtonWidths[i] + kLfoRowGap;
        }
    }

    for (const auto& [buttons, x0] : {std::pair{Index::filter1ParallelSources, kFilter1SourceRowX},
                                      std::pair{Index::filter2ParallelSources, kFilter2SourceRowX}})
        for (std::size_t i = 0; i < buttons.size(); ++i)
            getChild(buttons[i])
                ->setBounds(x0 + kSourcePitch * static_cast<int>(i), kSourceRowY, kSourceButtonWidth,
                            kSourceButtonHeight);
}

void SubComponent::bind()
{
    auto& state = services.parameterState();
    auto& display = getDisplay();
    const auto& rows = allRows();
    int number = 0;
    for (const auto& binding : kBindings)
    {
        const auto* row = binding.childIndex >= 1 && binding.childIndex <= kNumChildren
                              ? rows[static_cast<std::size_t>(binding.childIndex)]
                              : nullptr;
        // A binding must name the same parameter as its row. A mismatch or a missing id stops
        // construction, and the message gives the binding's 1-based number.
        if (row == nullptr || binding.parameter == nullptr || row->parameter == nullptr ||
            juce::String(row->parameter) != binding.parameter)
            throw std::logic_error("binding " + std::to_string(number + 1) + " does not match its control");

        // number counts the bindings in order, so attachment slot n belongs to the nth binding.
        auto& attachment = owned.attachments[static_cast<std::size_t>(number)];
        auto& control = *getChild(binding.childIndex);
        // Each reference dynamic_cast throws std::bad_cast if the created child is not of the type
        // its row's kind promises.
        switch (row->kind)
        {
            case Kind::knob:
                attachment.slider = std::make_unique<QuibSliderAttachment>(state, binding.parameter, display,
                                                                           dynamic_cast<QuibKnob&>(control));
                break;
            case Kind::fader:
                attachment.slider = std::make_unique<QuibSliderAttachment>(state, binding.parameter, display,
                                                                           dynamic_cast<QuibSliderComponent&>(control));
                break;
            case Kind::textButton:
                attachment.button =
                    std::make_unique<ButtonAttachment>(state, binding.parameter, dynamic_cast<juce::Button&>(control));
                break;
            case Kind::comboBox:
                attachment.combo = std::make_unique<ComboBoxAttachment>(state, binding.parameter,
                                                                        dynamic_cast<juce::ComboBox&>(control));
                break;
            case Kind::title:
            case Kind::caption:
            case Kind::smallCaption:
            case Kind::lockButton:
            case Kind::display:
            case Kind::tabs:
                throw std::logic_error("binding " + std::to_string(number + 1) + " names a control without a value");
        }
        reach(Stage::binding, ++number);
    }
}

void SubComponent::makeLearnTargets()
{
    for (const auto& binding : kBindings)
        if (auto* slider = dynamic_cast<DisplayReportingSlider*>(getChild(binding.childIndex)))
            services.makeLearnTarget(*slider, binding.parameter);
}

juce::Component* SubComponent::getChild(int index) const
{
    // Slot 0 is never filled, so index 0 is rejected here along with every other index out of
    // range.
    if (index < 1 || index > kNumChildren)
        return nullptr;
    return owned.children[static_cast<std::size_t>(index)].get();
}

QuibDisplay& SubComponent::getDisplay() const
{
    return getChildAs<QuibDisplay>(Index::display);
}

void SubComponent::resized()
{
    // The toolbar is null before it is created and after clear().
    if (owned.toolbar != nullptr)
        owned.toolbar->setBounds(0, 0, getWidth(), getHeight());
}

void SubComponent::colourChanged()
{
    const auto colours = services.userColours();
    applyColourScheme(QuibLookAndFeel::getInstance(), colours);

    // Only the panel's direct children are checked, not labels inside pages or inside the toolbar.
    const auto children = getChildren();
    for (auto* child : children)
        if (child->getName() == kBackgroundColourTextName)
            if (auto* label = dynamic_cast<juce::Label*>(child))
                label->setColour(juce::Label::textColourId, colours.background);

    if (owned.toolbar != nullptr)
        owned.toolbar->colourChanged();
    repaint();
}

void SubComponent::timerCallback()
{
    // The value is normalised. At 0.0, both parallel rows and the balance knob are hidden and
    // filter 1's centred row is shown; at 1.0 it is the other way round.
    const bool parallel = services.parameterValue(ParamId::filterRouting) > 0.5f;
    for (int index : Index::filter2ParallelSources)
        getChild(index)->setVisible(parallel);
    for (int index : Index::filter1ParallelSources)
        getChild(index)->setVisible(parallel);
    getChild(Index::filterBalance)->setVisible(parallel);
    for (int index : Index::filter1CentredSources)
        getChild(index)->setVisible(!parallel);

    const std::array<int, 3> delays[] = {{Index::lfo1Trigger, Index::lfo1Delay, Index::lfo1DelayCaption},
                                         {Index::lfo2Trigger, Index::lfo2Delay, Index::lfo2DelayCaption}};
    for (const auto& [trigger, knob, caption] : delays)
    {
        // Taken from the TRIG button's toggle state, not from a parameter.
        const bool on = getChildAs<juce::Button>(trigger).getToggleState();
        getChild(knob)->setVisible(on);
        getChild(caption)->setVisible(on);
    }
}

void SubComponent::buttonClicked(juce::Button* button)
{
    // Any button other than the three locks falls through with no effect.
    for (const auto& row : kLocks)
        if (button != nullptr && button == getChild(row.childIndex))
            services.setLocked(row.lock, button->getToggleState());
}

void SubComponent::paint(juce::Graphics& g)
{
    // The colours are looked up through this component, so they come from the look-and-feel that
    // the constructor set.
    const PanelColours colours{findColour(QuibLookAndFeel::backgroundColourId),
                               findColour(QuibLookAndFeel::borderColourId), findColour(QuibLookAndFeel::textColourId)};
    // The order matches paintPanel: sub-oscillator, then oscillator 1, then oscillator 2. A
    // missing child passes null, which paintPanel skips.
    const juce::Component* const waveformKnobs[3] = {getChild(Index::subOscWaveform), getChild(Index::osc1Waveform),
                                                     getChild(Index::osc2Waveform)};
    paintPanel(g, colours, waveformKnobs);
}
