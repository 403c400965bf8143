/*
 * Colour editor shown on the toolbar layer. Its four selectors match kSlots index for index, and
 * each slot ties a selector to a settings key, a cached colour in the properties and a
 * look-and-feel colour id. open() loads the selectors through the colour ids. Each selector
 * change, scheme click or OK runs applyColours(), which writes the setting and the cache and asks
 * the colour component to recolour the editor. OK only detaches the dialog from the toolbar, so
 * the same object can be opened again.
 */
#include "gui/presets/ColourDialog.h"

#include "gui/mainpanel/QuibColourComponent.h"
#include "gui/widgets/QuibLookAndFeel.h"
#include "processor/ParameterIds.h"
#include "processor/QuibAudioProcessor.h"
#include "processor/QuibProperties.h"

// clang-format off
const std::array<ColourDialog::Scheme, 5> ColourDialog::schemes = {{
    //  button     background  text        border      slider arc
    {"Default", 0xffafaca7, 0xff111213, 0xff393733, 0xff1772b3},
    {"Grey",    0xff666666, 0xff272222, 0xff121212, 0xff272222},
    {"Black",   0xff201c1c, 0xff968383, 0xffb58e66, 0xff968383},
    {"Green",   0xff201c1c, 0xff968383, 0xff66b582, 0xff968383},
    {"Red",     0xfff2200f, 0xff000000, 0xff110e0e, 0xff000000},
}};
// clang-format on

namespace
{
// The selectors' settings keys and cached colours, in selector order.
struct ColourSlot
{
    const char* key;
    // A pointer to member, so one table entry can write the matching cached colour on whichever
    // QuibProperties object it is applied to.
    juce::Colour QuibProperties::*cached;
    int colourId;
};
// The order must match `selectors` and the scheme fields picked in buttonClicked, because all
// three are indexed by the same i.
const ColourSlot kSlots[] = {
    {ParameterIds::backgroundcolour, &QuibProperties::backgroundColour, QuibLookAndFeel::backgroundColourId},
    {ParameterIds::textcolour, &QuibProperties::textColour, QuibLookAndFeel::textColourId},
    {ParameterIds::bordercolour, &QuibProperties::borderColour, QuibLookAndFeel::borderColourId},
    {ParameterIds::sliderarccolour, &QuibProperties::sliderArcColour, QuibLookAndFeel::sliderArcColourId},
};

// The scheme buttons stack down from (440, 70), 30 px apart, so the fifth sits at y 190.
constexpr int kSelectorSize = 200, kSchemeButtonX = 440, kSchemeButtonY = 70, kSchemeButtonPitch = 30;
} // namespace

ColourDialog::ColourDialog(juce::Component& toolbarToUse, QuibColourComponent* colourComponentToUse,
                           QuibAudioProcessor& processorToUse)
    : toolbar(toolbarToUse), colourComponent(colourComponentToUse), processor(processorToUse)
{
    shadow = std::make_unique<juce::DropShadowEffect>();
    shadow->setShadowProperties(juce::DropShadow(juce::Colour(0x90000000), 4, {0, 0}));
    // The shadow is owned here; the destructor detaches the effect before releasing it.
    setComponentEffect(shadow.get());

    setSize(kWidth, kHeight);
    setCentrePosition(toolbar.getWidth() / 2, toolbar.getHeight() / 2);

    // A 2 × 2 grid of 200 px selectors: columns at x 20 and 220, rows at y 60 and 270.
    const juce::Point<int> selectorPositions[] = {{20, 60}, {220, 60}, {20, 270}, {220, 270}};
    for (size_t i = 0; i < selectors.size(); ++i)
    {
        auto& colourSelector = *selectors[i];
        colourSelector.setBounds(selectorPositions[i].x, selectorPositions[i].y, kSelectorSize, kSelectorSize);
        // A transparent background lets the rounded panel drawn in paint() show through.
        colourSelector.setColour(juce::ColourSelector::backgroundColourId, juce::Colours::transparentBlack);
        // Every colour edit reaches changeListenerCallback, so changes apply live rather than only
        // on OK.
        colourSelector.addChangeListener(this);
        addAndMakeVisible(colourSelector);
    }

    captionLabel.setText("Choose background and text colour:", juce::dontSendNotification);
    captionLabel.setBounds(inset + 10, inset + 5, 500, 50);
    captionLabel.setColour(juce::Label::textColourId, juce::Colours::black);
    addAndMakeVisible(captionLabel);

    for (size_t i = 0; i < schemes.size(); ++i)
    {
        auto& button = schemeButtons[i];
        button = std::make_unique<QuibTextButton>(schemes[i].name);
        button->setBounds(kSchemeButtonX, kSchemeButtonY + kSchemeButtonPitch * static_cast<int>(i), 60, 20);
        button->flashOnClick = true;
        button->addListener(this);
        addAndMakeVisible(*button);
    }

    okButton = std::make_unique<QuibTextButton>("OK");
    // OK is centred horizontally 40 px above the bottom: for 530 × 550 it sits at (225, 510).
    okButton->setBounds(getWidth() / 2 - 40, getHeight() - 40, 80, 20);
    okButton->setToggleState(false, juce::dontSendNotification);
    okButton->flashOnClick = true;
    okButton->addListener(this);
    addAndMakeVisible(*okButton);
}

ColourDialog::~ColourDialog()
{
    // The effect is cleared before the shadow is freed, so the component never points at a
    // released effect.
    setComponentEffect(nullptr);
    shadow.reset();
    for (auto* colourSelector : selectors)
        colourSelector->removeChangeListener(this);
}

void ColourDialog::open()
{
    // The selectors load from findColour, the colours in force, not from the stored settings.
    // setCurrentColour's default notification also queues change messages, so applyColours later
    // stores these same colours again.
    for (size_t i = 0; i < selectors.size(); ++i)
        selectors[i]->setCurrentColour(findColour(kSlots[i].colourId));
    captionLabel.setColour(juce::Label::textColourId, textSelector.getCurrentColour().withAlpha(1.0f));
    setCentrePosition(toolbar.getWidth() / 2, toolbar.getHeight() / 2);
    toolbar.addAndMakeVisible(*this);
}

void ColourDialog::applyColours()
{
    auto& settings = processor.getEditorModel().settings();
    for (size_t i = 0; i < selectors.size(); ++i)
    {
        // The selectors are editable and can produce translucent colours; what is stored always
        // has full alpha.
        const auto colour = selectors[i]->getCurrentColour().withAlpha(static_cast<juce::uint8>(0xff));
        settings.setColour(kSlots[i].key, colour);
        // The same colour also goes into the cached field through the member pointer.
        settings.*(kSlots[i].cached) = colour;
    }
    // With no colour component, only the settings and the cache change and the editor is not
    // recoloured.
    if (colourComponent != nullptr)
        colourComponent->colourChanged();
    captionLabel.setColour(juce::Label::textColourId,
                           textSelector.getCurrentColour().withAlpha(static_cast<juce::uint8>(0xff)));
}

void ColourDialog::paint(juce::Graphics& g)
{
    // Leaves a 10 px margin between the panel and the dialog's edges.
    const auto panel = getLocalBounds().reduced(inset).toFloat();
    g.setColour(findColour(QuibLookAndFeel::backgroundColourId));
    g.fillRoundedRectangle(panel, 5.0f);
    g.setColour(juce::Colours::black);
    g.drawRoundedRectangle(panel, 5.0f, 1.0f);
}

void ColourDialog::buttonClicked(juce::Button* button)
{
    if (button == okButton.get())
    {
        // The dialog is detached first and then applied; the object itself stays alive.
        toolbar.removeChildComponent(this);
        applyColours();
        return;
    }
    for (size_t i = 0; i < schemes.size(); ++i)
        if (button == schemeButtons[i].get())
        {
            const auto& scheme = schemes[i];
            // Same order as kSlots and `selectors`: background, text, border, slider arc.
            const juce::uint32 colours[] = {scheme.background, scheme.text, scheme.border, scheme.sliderArc};
            for (size_t s = 0; s < selectors.size(); ++s)
                selectors[s]->setCurrentColour(juce::Colour(colours[s]));
            applyColours();
        }
}

// The source is ignored: a change in any selector applies all four colours.
void ColourDialog::changeListenerCallback(juce::ChangeBroadcaster*)
{
    applyColours();
}
