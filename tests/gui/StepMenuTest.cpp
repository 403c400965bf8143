// The step menu: its items, what each chosen item does to the 16 steps (through a column
// of the page, as the menu hands its result over), the random patterns with a seeded
// generator, and a result that arrives after its column was deleted.
#include "gui/pages/StepMenu.h"
#include "gui/pages/QuibSequencerStep.h"
#include "gui/pages/QuibSequencerSteps.h"
#include "gui/pages/SequencerComponent.h"
#include "processor/ParameterIds.h"
#include "support/PageFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>

namespace
{
using Steps = StepMenu::Steps;

// Every step different in every field.
Steps distinctSteps()
{
    // Offsets run from -5 to 10, velocities from 0.05 to 0.8 and lengths from 0.1 to 0.85. The
    // three flags repeat every 2, 3 and 4 steps, so a step that is moved, copied or reset to the
    // wrong place shows up.
    Steps steps;
    for (size_t i = 0; i < steps.size(); ++i)
    {
        auto& s = steps[i];
        s.noteoffset = static_cast<int32_t>(i) - 5;
        s.velocity = static_cast<float>(i + 1) / 20.0f;
        s.length = static_cast<float>(i + 2) / 20.0f;
        s.slide = i % 2 == 0;
        s.slideadsr = i % 3 == 0;
        s.pause = i % 4 == 0;
    }
    return steps;
}

// A menu item id, as chosen from the column at this index.
struct Choice
{
    int column;
    int id;
};

struct ActionCase
{
    const char* what;
    std::vector<Choice> choices;
    std::function<Steps(Steps)> expected; // from the distinct steps
    // The number of steps in use, written through seqSteps; only the velocity case changes it.
    int stepCount = 16;
};

// Each expectation maps the distinct steps to the expected result. Delete shifts the later steps
// down by one and leaves the 16th as it was, so the last two steps end up equal.
const ActionCase kActions[] = {
    {"delete on the 16th changes nothing", {{15, StepMenu::deleteStep}}, [](Steps s) { return s; }},
    {"delete on the 15th copies the 16th into it and keeps the 16th",
     {{14, StepMenu::deleteStep}},
     [](Steps s) {
         s[14] = s[15];
         return s;
     }},
    {"delete on the 1st moves the rest down by one",
     {{0, StepMenu::deleteStep}},
     [](Steps s) {
         for (size_t j = 0; j < 15; ++j)
             s[j] = s[j + 1];
         return s;
     }},
    {"paste before any copy does nothing", {{4, StepMenu::pasteStep}}, [](Steps s) { return s; }},
    {"copy, then paste elsewhere",
     {{2, StepMenu::copyStep}, {6, StepMenu::pasteStep}, {9, StepMenu::pasteStep}},
     [](Steps s) {
         s[6] = s[9] = s[2];
         return s;
     }},
    {"only the index is marked: a reset between copy and paste pastes the default",
     {{2, StepMenu::copyStep}, {0, StepMenu::resetAll}, {4, StepMenu::pasteStep}},
     [](Steps) { return Steps{}; }},
    {"copy and paste onto the same step changes nothing",
     {{2, StepMenu::copyStep}, {2, StepMenu::pasteStep}},
     [](Steps s) { return s; }},
    {"reset all gives every step the defaults", {{7, StepMenu::resetAll}}, [](Steps) { return Steps{}; }},
    {"set velocity global from a faded step sets all 16",
     {{12, StepMenu::setVelocityGlobal}},
     [](Steps s) {
         const float v = s[12].velocity;
         for (auto& step : s)
             step.velocity = v;
         return s;
     },
     5},
    {"a dismissed menu changes nothing", {{3, StepMenu::dismissed}}, [](Steps s) { return s; }},
    {"an id the menu does not have changes nothing", {{3, 6}, {3, 11}, {3, 99}}, [](Steps s) { return s; }},
};

// gtest prints this for a parameter value, so a failure names its case.
void PrintTo(const ActionCase& c, std::ostream* os)
{
    *os << c.what;
}

struct RandomCase
{
    int id;
    bool notes;            // note offsets, else velocities
    std::set<int> allowed; // for notes: every value that may come up
};

// Both ends are included: range(-48, 47) holds 96 values.
std::set<int> range(int from, int to, int step = 1)
{
    std::set<int> values;
    for (int v = from; v <= to; v += step)
        values.insert(v);
    return values;
}

void PrintTo(const RandomCase& c, std::ostream* os)
{
    *os << "id " << c.id;
}

// The plain random notes may give any offset from -48 to 47, while the octave generators give
// whole octaves only.
const RandomCase kRandom[] = {
    {StepMenu::randomNotes, true, range(-48, 47)},
    {StepMenu::randomNotesOneOctave, true, {0, 12}},
    {StepMenu::randomNotesTwoOctaves, true, {0, 12, 24}},
    {StepMenu::randomNotesThreeOctaves, true, {0, 12, 24, 36}},
    {StepMenu::randomNotesFourOctaves, true, {0, 12, 24, 36, 48}},
    {StepMenu::randomNotesFiveOctaves, true, {0, 12, 24, 36, 48, 60}}, // beyond what "+" reaches
    {StepMenu::randomVelocityOne, false, {}},
    {StepMenu::randomVelocityTwo, false, {}},
};
} // namespace

class StepMenuActions : public PageFixture, public testing::WithParamInterface<ActionCase>
{
protected:
    QuibSequencerSteps& row() { return opened<SequencerComponent>().getStepRow(); }

    // Writes each of the 16 steps through the model.
    void setSteps(const Steps& steps)
    {
        for (int i = 0; i < 16; ++i)
            model().setSequencerStep(i, steps[static_cast<size_t>(i)]);
    }
};

TEST_P(StepMenuActions, ChosenThroughAColumn)
{
    const auto& c = GetParam();
    set(ParameterIds::seqSteps, static_cast<float>(c.stepCount - 1) / 15.0f);
    setSteps(distinctSteps());
    // Choices go through the static handler in order, so a paste sees the mark that an earlier
    // copy left.
    for (const auto& choice : c.choices)
        QuibSequencerStep::menuItemChosen(choice.id, &row().getColumn(choice.column));

    // A fresh set of distinct steps is transformed, because the model's steps have changed by this
    // point.
    const auto expected = c.expected(distinctSteps());
    const auto steps = model().sequencerSteps();
    for (size_t i = 0; i < 16; ++i)
        EXPECT_EQ(steps[i], expected[i]) << "step " << i + 1;
}

INSTANTIATE_TEST_SUITE_P(Table, StepMenuActions, testing::ValuesIn(kActions));

// The copy mark must be held outside the editor: the paste targets a column fetched after the page
// was reset, and it still pastes step index 3.
TEST_F(StepMenuActions, TheCopyMarkOutlivesTheEditor)
{
    setSteps(distinctSteps());
    QuibSequencerStep::menuItemChosen(StepMenu::copyStep, &row().getColumn(3));
    page.reset(); // the editor closes
    QuibSequencerStep::menuItemChosen(StepMenu::pasteStep, &row().getColumn(8));
    EXPECT_EQ(model().sequencerSteps()[8], distinctSteps()[3]);
}

TEST_F(StepMenuActions, AResultForADeletedColumnIsIgnored)
{
    setSteps(distinctSteps());
    // A column built on its own for step index 5, whose menu callback outlives it.
    auto column = std::make_unique<QuibSequencerStep>(model(), 5);
    std::unique_ptr<juce::ModalComponentManager::Callback> callback(column->createMenuCallback());
    column.reset(); // the editor closed while the menu was open
    // The callback of a deleted column must do nothing, and the handler ignores a null column as
    // well, so the steps stay distinct.
    callback->modalStateFinished(StepMenu::resetAll);
    QuibSequencerStep::menuItemChosen(StepMenu::resetAll, nullptr);
    EXPECT_EQ(model().sequencerSteps(), distinctSteps());

    // While the column lives, the same callback acts.
    column = std::make_unique<QuibSequencerStep>(model(), 5);
    callback.reset(column->createMenuCallback());
    callback->modalStateFinished(StepMenu::resetAll);
    EXPECT_EQ(model().sequencerSteps(), Steps{});
}

TEST_F(StepMenuActions, TheMenuListsItsItemsWithTheRandomPatternsLast)
{
    // Items are read in menu order. The top level includes the submenu's own item, with id 0, and
    // the submenu's items are collected separately.
    const auto menu = StepMenu::build();
    std::vector<std::pair<juce::String, int>> top, random;
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
    {
        const auto& item = it.getItem();
        EXPECT_TRUE(item.isEnabled);
        EXPECT_FALSE(item.isTicked);
        EXPECT_FALSE(item.isSeparator);
        top.emplace_back(item.text, item.itemID);
        if (item.subMenu != nullptr)
            for (juce::PopupMenu::MenuItemIterator sub(*item.subMenu); sub.next();)
                random.emplace_back(sub.getItem().text, sub.getItem().itemID);
    }
    // The top items are not ordered by id: Reset All, with id 5, comes first.
    const std::vector<std::pair<juce::String, int>> expectedTop = {
        {"Reset All", 5},  {"Delete Step", 1},         {"Copy Step", 2},
        {"Paste Step", 4}, {"Set Velocity Global", 3}, {"Random Pattern Generator", 0}};
    const std::vector<std::pair<juce::String, int>> expectedRandom = {
        {"Random Notes", 10},          {"Random Notes 1 Octave", 13}, {"Random Notes 2 Octave", 14},
        {"Random Notes 3 Octave", 15}, {"Random Notes 4 Octave", 16}, {"Random Notes 5 Octave", 19},
        {"Random Velocity I", 12},     {"Random Velocity II", 18}};
    EXPECT_EQ(top, expectedTop);
    EXPECT_EQ(random, expectedRandom);
}

// No page is needed, because StepMenu::apply works on a plain step array, a step count, the copied
// index and a generator.
class RandomPatterns : public testing::TestWithParam<RandomCase>
{};

TEST_P(RandomPatterns, TouchOnlyTheStepsInUseAndStayInRange)
{
    const auto& c = GetParam();
    // A fixed seed makes the 400 runs identical every time the test runs.
    juce::Random random(20240611);
    std::set<int> seen;
    int atHalf = 0, draws = 0;
    for (int run = 0; run < 400; ++run)
    {
        // Step counts cycle through 1 to 16, and the chosen column is always the last step in use:
        // run 20 uses 5 steps and column 4.
        const int stepCount = 1 + run % 16;
        const auto before = distinctSteps();
        auto steps = before;
        // The copy mark must come through unchanged.
        int copied = 7;
        StepMenu::apply(c.id, run % 16, steps, stepCount, copied, random);
        EXPECT_EQ(copied, 7);
        for (int i = 0; i < 16; ++i)
        {
            const auto& was = before[static_cast<size_t>(i)];
            const auto& now = steps[static_cast<size_t>(i)];
            if (i >= stepCount)
            {
                EXPECT_EQ(now, was) << "step " << i + 1 << " of " << stepCount << " in use";
                continue;
            }
            // Restoring the two fields a generator may change leaves a copy that must equal the
            // old step, which shows that nothing else moved.
            auto others = now;
            others.noteoffset = was.noteoffset;
            others.velocity = was.velocity;
            EXPECT_EQ(others, was) << "only one field changes";
            if (c.notes)
            {
                EXPECT_EQ(now.velocity, was.velocity);
                EXPECT_TRUE(c.allowed.count(now.noteoffset) == 1) << now.noteoffset;
                seen.insert(now.noteoffset);
            }
            else
            {
                EXPECT_EQ(now.noteoffset, was.noteoffset);
                EXPECT_GE(now.velocity, c.id == StepMenu::randomVelocityTwo ? 0.5f : 0.0f);
                EXPECT_LT(now.velocity, 1.0f);
                // Counts velocities of exactly 0.5 for the ratios checked after the loop.
                atHalf += now.velocity == 0.5f ? 1 : 0;
                ++draws;
            }
        }
    }
    if (c.notes)
    {
        // -48 needs the generator to give exactly 0; every other value comes up.
        auto expected = c.allowed;
        expected.erase(-48);
        seen.erase(-48);
        // Every allowed value except -48 must have come up somewhere across the runs.
        EXPECT_EQ(seen, expected);
    }
    else if (c.id == StepMenu::randomVelocityTwo)
        EXPECT_NEAR(static_cast<double>(atHalf) / draws, 0.5, 0.05) << "about half sit at exactly 0.5";
    else
        EXPECT_LT(atHalf, 5);
}

TEST_P(RandomPatterns, TheSameSeedGivesTheSamePattern)
{
    // Two default arrays and two generators with the same seed must give equal results for every
    // generator.
    Steps a{}, b{};
    int copied = -1;
    juce::Random first(99), second(99);
    StepMenu::apply(GetParam().id, 0, a, 16, copied, first);
    StepMenu::apply(GetParam().id, 0, b, 16, copied, second);
    EXPECT_EQ(a, b);
}

INSTANTIATE_TEST_SUITE_P(Generators, RandomPatterns, testing::ValuesIn(kRandom));

// The octave generators pick the whole number nearest to k x r: from k = 2 on, the lowest and
// the highest octave each come up half as often as each octave between.
TEST(RandomOctavePatterns, EveryOctaveComesUpAsOftenAsItsShare)
{
    const struct
    {
        int id, octaves;
    } generators[] = {{StepMenu::randomNotesOneOctave, 1},
                      {StepMenu::randomNotesTwoOctaves, 2},
                      {StepMenu::randomNotesThreeOctaves, 3},
                      {StepMenu::randomNotesFourOctaves, 4},
                      {StepMenu::randomNotesFiveOctaves, 5}};
    for (const auto& g : generators)
    {
        SCOPED_TRACE(g.octaves);
        juce::Random random(4711);
        std::map<int, int> counts;
        int draws = 0;
        for (int run = 0; run < 1000; ++run)
        {
            Steps steps{};
            int copied = -1;
            StepMenu::apply(g.id, 0, steps, 16, copied, random);
            for (const auto& step : steps)
                ++counts[step.noteoffset];
            // Each call with a count of 16 fills all 16 steps.
            draws += 16;
        }
        // k octaves give k + 1 distinct offsets: 3 octaves give 0, 12, 24 and 36.
        EXPECT_EQ(counts.size(), static_cast<size_t>(g.octaves + 1)) << "only whole octaves, 0 up to the last";
        for (int octave = 0; octave <= g.octaves; ++octave)
        {
            const bool end = octave == 0 || octave == g.octaves;
            // For 4 octaves, the two ends get 0.125 each and the three between get 0.25 each,
            // which adds up to 1.
            const double share = end ? 0.5 / g.octaves : 1.0 / g.octaves;
            // 0.012: four standard errors of a share near a half over 16000 draws.
            EXPECT_NEAR(static_cast<double>(counts[12 * octave]) / draws, share, 0.012) << 12 * octave;
        }
    }
}

TEST_F(StepMenuActions, ARandomPatternFromAColumnFillsTheActiveStepsOnly)
{
    set(ParameterIds::seqSteps, 3.0f / 15.0f); // 4 steps
    juce::Random random(7);
    // Column 11 lies beyond the 4 steps in use. The generator still fills only steps 0 to 3, and
    // the steps past them keep the defaults the model starts with.
    QuibSequencerStep::menuItemChosen(StepMenu::randomNotesTwoOctaves, &row().getColumn(11), random);
    const auto steps = model().sequencerSteps();
    bool anyRaised = false;
    for (size_t i = 0; i < 16; ++i)
    {
        if (i >= 4)
        {
            EXPECT_EQ(steps[i], SequencerStep::Values{}) << i;
        }
        // Only steps 0 to 3 can have changed, so a nonzero offset anywhere shows the generator
        // wrote something; with seed 7 the result is fixed.
        anyRaised = anyRaised || steps[i].noteoffset != 0;
    }
    EXPECT_TRUE(anyRaised);
}
