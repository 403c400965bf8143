// The sequencer's row of 16 step columns. A 20 ms tick brings every column up to date
// with the engine: the lit step, the faded steps past the active count and the step
// values, so preset loads, menu actions and the sequencer's progress show without any
// notification.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>

class EditorModel;
class QuibSequencerStep;

class QuibSequencerSteps : public juce::Component, public juce::Timer
{
public:
    static constexpr int kTimerMilliseconds = 20;
    static constexpr int kNumColumns = 16;

    explicit QuibSequencerSteps(EditorModel& model);
    ~QuibSequencerSteps() override;

    void timerCallback() override;
    void resized() override;

    QuibSequencerStep& getColumn(int i) { return *columns[static_cast<size_t>(i)]; }

private:
    void layOutColumns();

    EditorModel& model;
    std::array<std::unique_ptr<QuibSequencerStep>, kNumColumns> columns;
    uint32_t lastVersion = 0;

    JUCE_DECLARE_NON_COPYABLE(QuibSequencerSteps)
};
