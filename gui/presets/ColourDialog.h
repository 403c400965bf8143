// The colour dialog: one colour selector each for the editor's background, text, border and
// slider-arc colours, five ready-made schemes and "OK". Every change is stored in the user
// settings and applied to the whole editor at once. The options menu owns it and shows it
// over the middle of the toolbar layer; "OK" takes it away again without deleting it.
#pragma once

#include "gui/widgets/QuibTextButton.h"

#include <juce_gui_extra/juce_gui_extra.h>

#include <array>
#include <memory>

class QuibAudioProcessor;
class QuibColourComponent;

class ColourDialog : public juce::Component, public juce::Button::Listener, public juce::ChangeListener
{
public:
    static constexpr int kWidth = 530, kHeight = 550;

    struct Scheme
    {
        const char* name;
        juce::uint32 background, text, border, sliderArc;
    };
    static const std::array<Scheme, 5> schemes;

    // toolbar: the layer the dialog is shown on; colourComponent (the main panel) applies new
    // colours to the editor. Both outlive the dialog.
    ColourDialog(juce::Component& toolbar, QuibColourComponent* colourComponent, QuibAudioProcessor& processor);
    ~ColourDialog() override;

    // Sets the selectors and the caption to the colours in force, centres the dialog on the
    // toolbar layer and shows it there.
    void open();

    // Stores the four selected colours (alpha always full) as settings and in the cached
    // colours, applies them to the editor, and colours the caption with the text colour.
    void applyColours();

    void paint(juce::Graphics& g) override;
    void buttonClicked(juce::Button* button) override;
    void changeListenerCallback(juce::ChangeBroadcaster* source) override;

    juce::ColourSelector& selector(int index) { return *selectors[static_cast<size_t>(index)]; }
    juce::Label& caption() { return captionLabel; }
    QuibTextButton& schemeButton(int index) { return *schemeButtons[static_cast<size_t>(index)]; }
    QuibTextButton& ok() { return *okButton; }

private:
    static constexpr int kSelectorFlags = juce::ColourSelector::showColourAtTop | juce::ColourSelector::editableColour |
                                          juce::ColourSelector::showColourspace;

    juce::ColourSelector backgroundSelector{kSelectorFlags}, textSelector{kSelectorFlags},
        borderSelector{kSelectorFlags}, sliderArcSelector{kSelectorFlags};
    std::array<juce::ColourSelector*, 4> selectors{&backgroundSelector, &textSelector, &borderSelector,
                                                   &sliderArcSelector};
    std::unique_ptr<QuibTextButton> okButton;
    juce::Label captionLabel;
    std::array<std::unique_ptr<QuibTextButton>, 5> schemeButtons;
    std::unique_ptr<juce::DropShadowEffect> shadow;
    juce::Component& toolbar;
    QuibColourComponent* colourComponent;
    QuibAudioProcessor& processor;
    const int inset = 10;

    JUCE_DECLARE_NON_COPYABLE(ColourDialog)
};
