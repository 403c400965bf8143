// The labels, knobs, buttons and combo boxes of a page as rows of data, and the set that
// builds them in row order (which is also their stacking order), binds each control to its
// parameter and releases the bindings before the controls.
#pragma once

#include "gui/widgets/QuibSliderAttachment.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <vector>

class QuibAudioProcessor;
class QuibDisplay;

namespace PageControls
{
enum class Kind
{
    title,       // label in the title font
    caption,     // label in the caption font
    knob,        // QuibKnob with its ring, bound through a QuibSliderAttachment, a MIDI-learn target
    bipolarKnob, // the same, its arc growing from the top centre
    button,      // QuibTextButton toggle, bound through a button attachment
    comboBox     // QuibComboBox, bound through a combo-box attachment
};

struct Box
{
    int x, y, width, height;
};

struct Row
{
    Kind kind;
    const char* text; // label text or button caption
    Box bounds;       // relative to the page
    const char* parameter = nullptr;
    const char* name = "";              // the component name
    const char* const* items = nullptr; // combo-box items; item k (from 1) is the value k - 1
    int numItems = 0;
};

template <size_t N> constexpr int count(const char* const (&)[N])
{
    return static_cast<int>(N);
}

class ControlSet
{
public:
    // How the page's labels look.
    struct LabelStyle
    {
        juce::Justification titleJustification = juce::Justification::centred;
        bool editorColours = false; // black text on transparent, should a label ever be edited
    };

    explicit ControlSet(LabelStyle style) : labelStyle(style) {}
    // Bindings first, then the controls.
    ~ControlSet();

    // Creates the rows' children in order and adds each to the page on top of the earlier ones.
    void add(juce::Component& page, const Row* rows, size_t numRows);
    template <size_t N> void add(juce::Component& page, const Row (&newRows)[N]) { add(page, newRows, N); }

    // Binds every control made so far to its parameter (it takes the parameter's current
    // value) and makes each knob a MIDI-learn target.
    void bind(QuibAudioProcessor& processor, QuibDisplay& display);

    size_t size() const { return children.size(); }
    const Row& row(size_t i) const { return rows[i]; }
    juce::Component& child(size_t i) { return *children[i]; }

private:
    LabelStyle labelStyle;
    std::vector<Row> rows;
    std::vector<std::unique_ptr<juce::Component>> children;
    std::vector<std::unique_ptr<QuibSliderAttachment>> sliderAttachments;
    std::vector<std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment>> buttonAttachments;
    std::vector<std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment>> comboAttachments;

    JUCE_DECLARE_NON_COPYABLE(ControlSet)
};
} // namespace PageControls
