// The free envelope's drawing surface: the curve through its points with the selected
// point's handles, or 16 step bars; where the envelope plays; a grid from the host's time
// signature and the envelope's time factor. Presses, drags and double clicks edit the
// envelope the engine plays, each edit handed over as a whole list.
#pragma once

#include "gui/pages/EnvelopeEditing.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>

class EditorModel;
class QuibAudioProcessor;

class EnvelopeEditorView : public juce::Component, public juce::Timer
{
public:
    static constexpr int kTimerMilliseconds = 20;
    // A drag this far below the editing area removes the dragged point.
    static constexpr int kRemoveDistance = 20;

    explicit EnvelopeEditorView(QuibAudioProcessor& processor);
    ~EnvelopeEditorView() override;

    // The pixels that map onto the unit square (100 x 100 until set).
    void setEditingArea(int width, int height);
    juce::Rectangle<int> getEditingArea() const { return {0, 0, areaWidth, areaHeight}; }

    EnvelopeEditing::Handle grabbedHandle() const { return grabbed; }

    void mouseExit(const juce::MouseEvent& event) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseDoubleClick(const juce::MouseEvent& event) override;
    void paint(juce::Graphics& g) override;

    // Repaints when the envelope changed or the playhead entered another sixteenth.
    void timerCallback() override;

    // The vertical grid: the number of bars the area is split into (lines at 1 .. n - 1),
    // at most maxDivisions; 0 for a time signature or time factor that makes no grid (a
    // numerator below 1, a factor of 0 or less, anything not finite).
    static int gridDivisions(float numerator, float denominator, float timeFactor, int maxDivisions);
    // The alpha of grid line i: strong on whole bars of numerator squared, faint between
    // beats, medium on beats.
    static juce::uint8 gridLineAlpha(int i, float numerator);

private:
    juce::Point<float> toUnit(juce::Point<int> position) const;
    // The step under x, or -1 left or right of the steps.
    int stepAt(int x) const;
    bool inStepMode() const;

    void paintSteps(juce::Graphics& g) const;
    void paintCurve(juce::Graphics& g) const;
    void paintPlayhead(juce::Graphics& g) const;
    void paintGrid(juce::Graphics& g) const;

    EditorModel& model;
    int areaWidth = 100, areaHeight = 100;
    int lastPlayheadStep = 0;
    uint32_t lastVersion = 0;
    EnvelopeEditing::Handle grabbed = EnvelopeEditing::Handle::none;
    // Set when a drag removed its point: the rest of that gesture changes nothing.
    bool gestureEnded = false;

    JUCE_DECLARE_NON_COPYABLE(EnvelopeEditorView)
};
