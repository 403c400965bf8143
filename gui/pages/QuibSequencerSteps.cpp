/*
 * Owns the sixteen step columns and keeps them up to date with the editor model by polling. On
 * each tick it relights the last-played column, lays the columns out again (which fades those past
 * the step count) and pushes every step's values into its column. The model's version counter only
 * decides whether the whole row repaints.
 */
#include "gui/pages/QuibSequencerSteps.h"

#include "gui/pages/QuibSequencerStep.h"
#include "processor/EditorModel.h"

#include <cmath>

QuibSequencerSteps::QuibSequencerSteps(EditorModel& modelToUse) : model(modelToUse)
{
    for (int i = 0; i < kNumColumns; ++i)
    {
        auto& column = columns[static_cast<size_t>(i)];
        column = std::make_unique<QuibSequencerStep>(model, i);
        addAndMakeVisible(*column);
    }
    // Starting one below the current version makes the first tick see a change and repaint. If the
    // version is 0, the unsigned value wraps to the largest uint32, which still differs.
    lastVersion = model.sequencerVersion() - 1;
    startTimer(kTimerMilliseconds);
}

QuibSequencerSteps::~QuibSequencerSteps()
{
    // The timer stops first and the columns are then released last to first, so no tick can touch
    // a freed column.
    stopTimer();
    for (auto it = columns.rbegin(); it != columns.rend(); ++it)
        it->reset();
}

void QuibSequencerSteps::resized()
{
    layOutColumns();
}

void QuibSequencerSteps::layOutColumns()
{
    const int count = model.sequencerStepCount();
    // Each column gets one sixteenth of the width. At 732 px that is 45.75, so column 1 starts at
    // x 45 and column 2 at 91, and every width is cut to 45.
    const double width = getWidth() * 0.0625;
    for (int i = 0; i < kNumColumns; ++i)
    {
        auto& column = columns[static_cast<size_t>(i)];
        const auto x = static_cast<int>(std::floor(i * width));
        column->setBounds(x, 0, static_cast<int>(width), getHeight());
        column->setVisible(x >= 0 && x < getWidth());
        column->setInactive(i >= count);
    }
}

void QuibSequencerSteps::timerCallback()
{
    const int lit = model.lastPlayedSequencerStep();
    for (int i = 0; i < kNumColumns; ++i)
        columns[static_cast<size_t>(i)]->setLit(i == lit);

    layOutColumns();

    const auto steps = model.sequencerSteps();
    for (int i = 0; i < kNumColumns; ++i)
        columns[static_cast<size_t>(i)]->refresh(steps[static_cast<size_t>(i)]);

    const auto version = model.sequencerVersion();
    if (version != lastVersion)
    {
        lastVersion = version;
        repaint();
    }
}
