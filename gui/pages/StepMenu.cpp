#include "gui/pages/StepMenu.h"

#include <cmath>

namespace StepMenu
{
namespace
{
// "Random Notes" spreads its offsets over four octaves either way.
constexpr int kRandomNotesReach = 48;

// A note offset of whole octaves, 0 to `octaves` of them, the nearest to octaves x r (halves
// up): "Random Notes 5 Octave" gives up to 60, beyond what "+" and "-" reach.
int32_t octaveOffset(double r, int octaves)
{
    return 12 * static_cast<int32_t>(std::floor(octaves * r + 0.5));
}

int octavesOf(int id)
{
    switch (id)
    {
        case randomNotesOneOctave:
            return 1;
        case randomNotesTwoOctaves:
            return 2;
        case randomNotesThreeOctaves:
            return 3;
        case randomNotesFourOctaves:
            return 4;
        case randomNotesFiveOctaves:
            return 5;
        default:
            return 0;
    }
}

void randomise(int id, Steps& steps, int stepCount, juce::Random& random)
{
    const int count = juce::jlimit(0, kNumSteps, stepCount);
    const int octaves = octavesOf(id);
    for (int j = 0; j < count; ++j)
    {
        auto& step = steps[static_cast<size_t>(j)];
        const double r = random.nextDouble();
        if (id == randomNotes)
            step.noteoffset = static_cast<int32_t>((2.0 * r - 1.0) * kRandomNotesReach); // towards zero: -48..47
        else if (octaves > 0)
            step.noteoffset = octaveOffset(r, octaves);
        else if (id == randomVelocityOne)
            step.velocity = static_cast<float>(r);
        else
            step.velocity = static_cast<float>(std::max(r, 0.5));
    }
}
} // namespace

juce::PopupMenu build()
{
    juce::PopupMenu menu, randomMenu;
    for (const auto& item : kItems)
        (item.random ? randomMenu : menu).addItem(item.id, item.text);
    menu.addSubMenu(kRandomSubMenuText, randomMenu);
    return menu;
}

void apply(int id, int index, Steps& steps, int stepCount, int& copiedIndex, juce::Random& random)
{
    if (!juce::isPositiveAndBelow(index, kNumSteps))
        return;
    auto& step = steps[static_cast<size_t>(index)];
    switch (id)
    {
        case resetAll:
            steps.fill({});
            break;
        case deleteStep:
            // The later steps move down by one; the last keeps its values.
            for (int j = index + 1; j < kNumSteps; ++j)
                steps[static_cast<size_t>(j - 1)] = steps[static_cast<size_t>(j)];
            break;
        case copyStep:
            copiedIndex = index;
            break;
        case pasteStep:
            // Only the mark is kept: the step is copied as it is now.
            if (juce::isPositiveAndBelow(copiedIndex, kNumSteps))
                step = steps[static_cast<size_t>(copiedIndex)];
            break;
        case setVelocityGlobal:
        {
            const float velocity = step.velocity;
            for (auto& s : steps)
                s.velocity = velocity;
            break;
        }
        case randomNotes:
        case randomVelocityOne:
        case randomNotesOneOctave:
        case randomNotesTwoOctaves:
        case randomNotesThreeOctaves:
        case randomNotesFourOctaves:
        case randomVelocityTwo:
        case randomNotesFiveOctaves:
            randomise(id, steps, stepCount, random);
            break;
        default:
            break;
    }
}
} // namespace StepMenu
