// The editor's main panel: one 1136 x 900 component holding every control of the
// synthesizer's sections at its fixed place, bound to its parameter, with the parameter
// display, the tab area of pages, the modulation overlay and the toolbar layer. Its timer
// adapts the filter source buttons to the routing and the LFO delay knobs to their
// triggers; its lock buttons copy into the processor's preset locks.
#pragma once

#include "gui/mainpanel/PanelBindings.h"
#include "gui/mainpanel/PanelChildRow.h"
#include "gui/mainpanel/PanelServices.h"
#include "gui/mainpanel/QuibColourComponent.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <memory>

class MatrixView;
class QuibAudioProcessor;
class QuibAudioProcessorEditor;
class QuibDisplay;
class QuibSliderAttachment;
class ToolbarComponent;

class SubComponent : public juce::Component,
                     public juce::Timer,
                     public juce::AudioProcessorValueTreeState::Listener,
                     public juce::Button::Listener,
                     public QuibColourComponent
{
public:
    static constexpr int kWidth = 1136, kHeight = 900;
    static constexpr int kTimerMilliseconds = 100;

    // Builds the whole panel in one pass on the message thread. If any step throws, what was
    // built is taken down again (attachments before their controls) and the exception passes
    // on; nothing stays registered with the processor or its parameters.
    SubComponent(QuibAudioProcessor& processor, QuibAudioProcessorEditor* editor);
    // Stops the timer, then deletes the attachments, the children, the overlay and last the
    // toolbar layer.
    ~SubComponent() override;

    void paint(juce::Graphics& g) override;
    // Keeps the toolbar layer over the whole panel.
    void resized() override;
    // Applies the user colours to the shared look-and-feel, gives the labels named
    // "BackgroundColourText" the background colour, tells the toolbar layer and repaints.
    void colourChanged() override;
    // Every 100 ms: the source buttons and the balance knob follow the filter routing, each
    // LFO's delay knob and caption its TRIG button.
    void timerCallback() override;
    // The panel never registers as a parameter listener.
    void parameterChanged(const juce::String&, float) override {}
    // The preset locks copy their new state into the processor.
    void buttonClicked(juce::Button* button) override;

    // The child created at this index (1..285), or null.
    juce::Component* getChild(int index) const;
    template <typename Type> Type& getChildAs(int index) const { return dynamic_cast<Type&>(*getChild(index)); }
    QuibDisplay& getDisplay() const;
    ToolbarComponent* getToolbar() const { return owned.toolbar.get(); }
    MatrixView* getOverlay() const { return owned.overlay.get(); }

    // The stages of the construction pass, for tests that make it fail part-way.
    enum class Stage
    {
        child,   // before the child of this index is created
        toolbar, // the toolbar layer exists, the panel is sized
        overlay, // the modulation overlay exists
        wiring,  // layering, locks, stepped knobs, combo items and late bounds done
        binding, // after the binding of this number (1..123)
        learnTargets,
        lookAndFeel
    };
    using FaultInjector = void (*)(Stage stage, int number);
    // Null in the plug-in.
    static inline FaultInjector faultInjector = nullptr;

private:
    using ButtonAttachment = juce::AudioProcessorValueTreeState::ButtonAttachment;
    using ComboBoxAttachment = juce::AudioProcessorValueTreeState::ComboBoxAttachment;

    struct Attachment
    {
        std::unique_ptr<QuibSliderAttachment> slider;
        std::unique_ptr<ButtonAttachment> button;
        std::unique_ptr<ComboBoxAttachment> combo;

        void reset();
    };

    // Everything the panel owns. Its destructor, which also runs when construction throws,
    // deletes in a fixed order whatever the declaration order: the attachments before the
    // controls they bind, then the children, the overlay and the toolbar layer.
    struct Owned
    {
        std::unique_ptr<ToolbarComponent> toolbar;
        std::unique_ptr<MatrixView> overlay;
        std::array<std::unique_ptr<juce::Component>, MainPanel::kNumChildren + 1> children; // [0] unused
        std::array<Attachment, MainPanel::kNumBindings> attachments;

        Owned();
        ~Owned();
        void clear();
    };

    static void reach(Stage stage, int number);

    void createChildren();
    void layerAndWire();
    void bind();
    void makeLearnTargets();

    QuibAudioProcessorEditor* editor;
    QuibAudioProcessor& processor;
    MainPanel::PanelServices services;
    Owned owned;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(SubComponent)
};
