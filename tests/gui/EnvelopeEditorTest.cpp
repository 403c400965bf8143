// The envelope editor's editing: presses, drags and double clicks on the 924 x 132 area
// of the free-envelope page as a table of gestures and the curve they leave; step mode;
// the guards for positions outside the steps and for grids that have no sense; the
// playing-position marks.
#include "engine/modulation/FreeEnvelope.h"
#include "gui/pages/EnvelopeEditorView.h"
#include "gui/pages/FreeEnvelopeComponent.h"
#include "processor/ParameterIds.h"
#include "support/PageFixture.h"
#include "support/ProcessorInternals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
// All coordinate checks use this tolerance because pixel conversions such as u(370) or v(20) are
// not exact in float, so exact equality would fail on values that are right.
constexpr float kTolerance = 1e-4f;

// Pixel to envelope coordinates on the page's 924 x 132 area.
constexpr float u(int x)
{
    // Maps a pixel column to 0..1 across the 924 px width; for example 231 gives 0.25, 462 gives
    // 0.5 and 924 gives 1.
    return static_cast<float>(x) / 924.0f;
}
constexpr float v(int y)
{
    // Flips the axis so the top row is 1 and the bottom row 132 is 0; y 66 gives 0.5, which is why
    // kMid matches a press at 66.
    return 1.0f - static_cast<float>(y) / 132.0f;
}

// The gestures that perform() can replay against the editor view.
enum class Op
{
    press,
    drag, // from the last press to here
    doubleClick,
    exit
};

// One replayed step in pixel coordinates; a row written as {Op::exit} leaves x and y at 0, and
// perform() still passes them through.
struct Gesture
{
    Op op;
    int x = 0, y = 0;
};

// A point or handle position in envelope units 0..1, compared with kTolerance.
struct XY
{
    float x, y;
};

// One row of the gesture table: switches turned on, gestures replayed in order, then the list and
// selection the model must hold.
struct EditCase
{
    // The sentence that PrintTo prints, so a failing parameterised row is named by its description
    // rather than by its bytes.
    const char* what;
    // Each id listed here is set to 1 before any gesture runs, for example ONE SHOT or step mode.
    std::vector<const char*> switchesOn;
    // Replayed in order on the same view, so a press sets the origin that the following drags
    // start from.
    std::vector<Gesture> gestures;
    std::vector<XY> points;       // expected, in list order
    int selected;                 // expected selected index, -1 for none
    std::vector<XY> handles = {}; // the selected point's left and right handle, when given
};

// The height of the default start and end points, and also v(66).
const float kMid = 0.5f;

// clang-format off
const EditCase kEdits[] = {
    {"a click on empty space adds a selected point with handles 0.1 either side",
     {}, {{Op::press, 462, 66}}, {{0, kMid}, {0.5f, kMid}, {1, kMid}}, 1, {{0.4f, kMid}, {0.6f, kMid}}},
    {"a click at x 0 that misses the start point adds a point after it, its left handle at 0",
     {}, {{Op::press, 0, 20}}, {{0, kMid}, {0, v(20)}, {1, kMid}}, 1, {{0, v(20)}, {0.1f, v(20)}}},
    {"a new point at an occupied x goes before the point there",
     {}, {{Op::press, 462, 30}, {Op::press, 462, 100}}, {{0, kMid}, {0.5f, v(100)}, {0.5f, v(30)}, {1, kMid}}, 1},
    {"dragging the start point up moves the end point to the same height, never sideways",
     {}, {{Op::press, 0, 66}, {Op::drag, 200, 0}}, {{0, 1}, {1, 1}}, 0},
    {"with ONE SHOT the end point stays",
     {ParameterIds::freeEnvelopeOneShot}, {{Op::press, 0, 66}, {Op::drag, 200, 0}}, {{0, 1}, {1, kMid}}, 0},
    {"dragging the end point moves the start point too",
     {}, {{Op::press, 924, 66}, {Op::drag, 700, 132}}, {{0, 0}, {1, 0}}, 1},
    {"an inner point dragged more than 20 px below the area goes",
     {}, {{Op::press, 462, 66}, {Op::drag, 462, 153}}, {{0, kMid}, {1, kMid}}, -1},
    {"20 px below only clamps",
     {}, {{Op::press, 462, 66}, {Op::drag, 462, 152}}, {{0, kMid}, {0.5f, 0}, {1, kMid}}, 1},
    {"the rest of a drag that removed its point changes nothing",
     {}, {{Op::press, 462, 66}, {Op::drag, 462, 200}, {Op::drag, 300, 30}, {Op::drag, 0, 66}},
     {{0, kMid}, {1, kMid}}, -1},
    {"the start point dragged far below only clamps",
     {}, {{Op::press, 0, 66}, {Op::drag, 0, 300}}, {{0, 0}, {1, 0}}, 0},
    {"dragging an inner point past its neighbour reorders the list at once",
     {}, {{Op::press, 231, 66}, {Op::press, 693, 66}, {Op::press, 231, 66}, {Op::drag, 831, 66}},
     {{0, kMid}, {0.75f, kMid}, {u(831), kMid}, {1, kMid}}, 2},
    {"a left handle dragged right stops at its point, its height goes anywhere",
     {}, {{Op::press, 462, 66}, {Op::press, 370, 66}, {Op::drag, 600, 10}},
     {{0, kMid}, {0.5f, kMid}, {1, kMid}}, 1, {{0.5f, v(10)}, {0.6f, kMid}}},
    {"a right handle dragged left stops at its point",
     {}, {{Op::press, 462, 66}, {Op::press, 554, 66}, {Op::drag, 100, 120}},
     {{0, kMid}, {0.5f, kMid}, {1, kMid}}, 1, {{0.4f, kMid}, {0.5f, v(120)}}},
    {"a handle dragged far below only clamps, its point stays",
     {}, {{Op::press, 462, 66}, {Op::press, 370, 66}, {Op::drag, 370, 300}},
     {{0, kMid}, {0.5f, kMid}, {1, kMid}}, 1, {{u(370), 0}, {0.6f, kMid}}},
    {"moving a point carries its handles along, clamped",
     {}, {{Op::press, 462, 66}, {Op::drag, 900, 0}}, {{0, kMid}, {u(900), 1}, {1, kMid}}, 1,
     {{u(900) - 0.1f, 1}, {1, 1}}},
    {"a double click on an inner point removes it",
     {}, {{Op::press, 462, 66}, {Op::doubleClick, 462, 66}}, {{0, kMid}, {1, kMid}}, -1},
    {"a double click on empty space adds a point and removes it again",
     {}, {{Op::doubleClick, 300, 40}}, {{0, kMid}, {1, kMid}}, -1},
    {"a double click on the start point removes nothing",
     {}, {{Op::doubleClick, 0, 66}}, {{0, kMid}, {1, kMid}}, 0},
    {"leaving the view clears the selection",
     {}, {{Op::press, 462, 66}, {Op::exit}}, {{0, kMid}, {0.5f, kMid}, {1, kMid}}, -1},
    {"a drag without a selected point does nothing",
     {}, {{Op::press, 462, 66}, {Op::exit}, {Op::drag, 100, 100}}, {{0, kMid}, {0.5f, kMid}, {1, kMid}}, -1},
    {"in step mode a press adds no point",
     {ParameterIds::freeEnvelopeStepMode}, {{Op::press, 462, 66}, {Op::drag, 600, 10}}, {{0, kMid}, {1, kMid}}, -1},
};
// clang-format on

void PrintTo(const EditCase& c, std::ostream* os)
{
    *os << c.what;
}
} // namespace

// Opens the free-envelope page through PageFixture, replays gestures on its editor view and
// remembers the last press position to use as the origin of later drags.
class EnvelopeEditor : public PageFixture
{
protected:
    // Goes through opened<FreeEnvelopeComponent>() on every call and returns that page's editor
    // view.
    EnvelopeEditorView& view() { return opened<FreeEnvelopeComponent>().getEditorView(); }

    // Switch parameters are written as 1 or 0 through the fixture's set.
    void setSwitch(const char* id, bool on) { set(id, on ? 1.0f : 0.0f); }

    // Turns one Gesture into the mouse calls the view receives at pixel (x, y).
    void perform(const Gesture& g)
    {
        auto& target = view();
        const juce::Point<float> at(static_cast<float>(g.x), static_cast<float>(g.y));
        switch (g.op)
        {
            case Op::press:
                target.mouseDown(guiprobe::mouseAt(target, at));
                // Remembered so that a following drag reports this press as its start, matching
                // the "from the last press" rule of Op::drag.
                lastPress = at;
                break;
            case Op::drag:
                // The last press is passed as the drag's origin.
                target.mouseDrag(guiprobe::mouseAt(target, at, lastPress, true));
                break;
            case Op::doubleClick:
                // Both presses reach mouseDown before the double click.
                target.mouseDown(guiprobe::mouseAt(target, at));
                target.mouseDown(guiprobe::mouseAt(target, at));
                target.mouseDoubleClick(guiprobe::mouseAt(target, at));
                // A drag after a double click starts from the double-clicked spot.
                lastPress = at;
                break;
            case Op::exit:
                target.mouseExit(guiprobe::mouseAt(target, at));
                break;
        }
    }

    // The engine-side FreeEnvelope behind the fixture's processor; tests read its output and also
    // write its phase and time-signature fields directly.
    FreeEnvelope& envelope() { return *engineOf(*processor).freeEnvelope; }

    // A default juce::Point is (0, 0), so a drag that comes before any press starts from the
    // top-left corner.
    juce::Point<float> lastPress;
};

// Each kEdits row becomes its own instance of the tests below.
class EnvelopeGestures : public EnvelopeEditor, public testing::WithParamInterface<EditCase>
{};

// Turns on the row's switches, replays its gestures, then checks the resulting list against the
// row and against rules that must hold after any edit.
TEST_P(EnvelopeGestures, LeaveTheCurve)
{
    const auto& c = GetParam();
    for (const char* id : c.switchesOn)
        setSwitch(id, true);
    for (const auto& g : c.gestures)
        perform(g);

    const auto points = model().envelopePoints();
    // An ASSERT, so the indexed loop below never reads past either list when the counts differ.
    ASSERT_EQ(points.size(), c.points.size());
    int selected = -1;
    for (size_t i = 0; i < points.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_NEAR(points[i].centerPointX, c.points[i].x, kTolerance);
        EXPECT_NEAR(points[i].centerPointY, c.points[i].y, kTolerance);
        // Checked on every point whatever the row says: a left handle never lies right of its
        // point, and a right handle never lies left of it.
        EXPECT_LE(points[i].controlPointLeftX, points[i].centerPointX);
        EXPECT_GE(points[i].controlPointRightX, points[i].centerPointX);
        // Counts selections so that a second selected point fails with its own message instead of
        // silently replacing the first.
        if (points[i].selected)
        {
            EXPECT_EQ(selected, -1) << "at most one point is selected";
            selected = static_cast<int>(i);
        }
    }
    // The first point must keep the start flag and the last the end flag, even after inner points
    // were added, reordered or removed.
    EXPECT_TRUE(points.front().isStartPoint);
    EXPECT_TRUE(points.back().isEndPoint);
    EXPECT_EQ(selected, c.selected);
    // Handles are compared only when the row lists them and some point is selected; every row that
    // lists handles expects index 1.
    if (!c.handles.empty() && selected >= 0)
    {
        const auto& s = points[static_cast<size_t>(selected)];
        EXPECT_NEAR(s.controlPointLeftX, c.handles[0].x, kTolerance);
        EXPECT_NEAR(s.controlPointLeftY, c.handles[0].y, kTolerance);
        EXPECT_NEAR(s.controlPointRightX, c.handles[1].x, kTolerance);
        EXPECT_NEAR(s.controlPointRightY, c.handles[1].y, kTolerance);
    }
}

// ValuesIn makes one test per kEdits row, named by its index and printed through PrintTo.
INSTANTIATE_TEST_SUITE_P(Table, EnvelopeGestures, testing::ValuesIn(kEdits));

// Dragging the start point from y 66 to y 0 gives v(0) = 1; as the table shows, the end point
// follows, so the whole curve is flat at 1, and with UNIPOLAR set the value read anywhere, here at
// 0.3, is expected to be 1.
TEST_F(EnvelopeEditor, AnEditReachesTheCurveTheEnginePlays)
{
    set(ParameterIds::freeEnvelopeUnipolar, 1.0f);
    perform({Op::press, 0, 66});
    perform({Op::drag, 0, 0});
    envelope().advance(); // the audio thread's next sample takes the new list over
    EXPECT_FLOAT_EQ(envelope().valueAt(0.3f), 1.0f);
}

// Steps 3 and 4 are set to 0.7 first so that the double click on step 3 makes a visible change to
// 0, while step 4 shows that its neighbour is left alone.
TEST_F(EnvelopeEditor, StepModeDragsAndDoubleClicksIgnoreEverythingOutsideTheSteps)
{
    setSwitch(ParameterIds::freeEnvelopeStepMode, true);
    model().setEnvelopeStep(3, 0.7f);
    model().setEnvelopeStep(4, 0.7f);
    struct StepCase
    {
        Op op;
        int x, y;
        int step;    // -1: nothing changes
        float value; // what that step holds afterwards
    };
    // The expectations fit 16 steps of 57.75 px each and a value of 1 − 2y/132: x 100 is 1.73,
    // which lands in step 1; x 923 is 15.98, step 15; x 183 is 3.17, step 3; y 66 gives 0, y 132
    // gives −1, and y 400 clamps to −1. Column 924 would be step 16, and negative columns come
    // before step 0, so both change nothing.
    const StepCase cases[] = {
        {Op::drag, 0, 0, 0, 1.0f},           {Op::drag, 100, 0, 1, 1.0f},       {Op::drag, 923, 0, 15, 1.0f},
        {Op::drag, 400, 132, 6, -1.0f},      {Op::drag, 500, 66, 8, 0.0f},      {Op::drag, 500, 400, 8, -1.0f},
        {Op::drag, 924, 0, -1, 0},           {Op::drag, -5, 0, -1, 0},          {Op::drag, 2000, 0, -1, 0},
        {Op::doubleClick, 183, 50, 3, 0.0f}, {Op::doubleClick, -1, 50, -1, 0}, // left of the first bar
        {Op::doubleClick, -400, 50, -1, 0},  {Op::doubleClick, 924, 50, -1, 0},
    };
    // Each case is compared with a snapshot taken just before it, so later cases run on whatever
    // the earlier ones left behind.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.x) + ", " + juce::String(c.y));
        const auto before = model().envelopeSteps();
        perform({c.op, c.x, c.y});
        const auto after = model().envelopeSteps();
        for (int i = 0; i < 16; ++i)
        {
            // Only the case's own step may change; for step −1 no index matches, so all 16 must
            // stay as they were.
            const float expected = i == c.step ? c.value : before[static_cast<size_t>(i)];
            EXPECT_FLOAT_EQ(after[static_cast<size_t>(i)], expected) << "step " << i;
        }
    }
    EXPECT_EQ(model().envelopePoints().size(), 2u) << "step mode leaves the curve alone";
}

TEST_F(EnvelopeEditor, GridFromTheTimeSignatureAndTheTimeFactor)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct GridCase
    {
        float numerator, denominator, timeFactor;
        int divisions;
    };
    // The expected counts fit max(numerator, 2 × numerator × denominator ÷ time factor), limited
    // to 924: 7/8 at 2 gives 2·7·8/2 = 56; 4/4 at 64 gives 0.5, which is raised to the numerator
    // 4; 99/64 at 0.5 gives 25344, which is cut to 924. A numerator below 1, NaN in any input, or
    // a time factor of 0 or less gives 0.
    const GridCase cases[] = {
        {4, 4, 4, 8},        // 4/4 at "1/1"
        {4, 4, 0.5f, 64},    // at "8/1"
        {4, 4, 8, 4},        // at "1/2": the numerator wins
        {4, 4, 64, 4},       // at "1/16"
        {3, 4, 1, 24},       // 3/4 at "4/1"
        {7, 8, 2, 56},       //
        {1, 4, 4, 2},        //
        {0, 4, 4, 0},        // no numerator: no grid
        {0.5f, 4, 4, 0},     //
        {-3, 4, 4, 0},       //
        {nan, 4, 4, 0},      //
        {4, 4, 0, 0},        // no time factor
        {4, 4, -1, 0},       //
        {4, nan, 4, 0},      //
        {99, 64, 0.5f, 924}, // never more lines than pixels
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.numerator) + "/" + juce::String(c.denominator) + " x " +
                     juce::String(c.timeFactor));
        // The last argument is the width in pixels, and it is what caps the count in the last row.
        EXPECT_EQ(EnvelopeEditorView::gridDivisions(c.numerator, c.denominator, c.timeFactor, 924), c.divisions);
    }

    // Strong on bars of numerator squared, medium on beats, faint between.
    EXPECT_EQ(EnvelopeEditorView::gridLineAlpha(16, 4), 0x80);
    // 32 is also a multiple of 16, so it is drawn at bar strength as well.
    EXPECT_EQ(EnvelopeEditorView::gridLineAlpha(32, 4), 0x80);
    // 4 is a multiple of the numerator but not of 16, so it is a beat.
    EXPECT_EQ(EnvelopeEditorView::gridLineAlpha(4, 4), 0x4c);
    // 6 is not a multiple of 4, so it gets the faint alpha.
    EXPECT_EQ(EnvelopeEditorView::gridLineAlpha(6, 4), 0x1a);
    EXPECT_EQ(EnvelopeEditorView::gridLineAlpha(3, 0.5f), 0x80) << "no division by zero";
}

TEST_F(EnvelopeEditor, ATimeSignatureWithoutANumeratorDrawsNoVerticalLines)
{
    set(ParameterIds::freeEnvelopeTime, 4.0f / 7.0f); // "1/2": lines at 231, 462 and 693 for 4/4
    auto& target = view();
    // Column 231 is a grid line for 4/4 at "1/2" and column 251 falls between lines, so the two
    // pixels differ only while lines are drawn.
    const int lineX = 231, y = 10;
    const auto withGrid = guiprobe::render(target);
    EXPECT_NE(withGrid.getPixelAt(lineX, y), withGrid.getPixelAt(lineX + 20, y));
    // Zero, negative, fractional and infinite numerators must each hide the lines; infinity does
    // not appear in the gridDivisions table above.
    for (const float numerator : {0.0f, -3.0f, 0.5f, std::numeric_limits<float>::infinity()})
    {
        SCOPED_TRACE(numerator);
        // Written straight into the engine field rather than through a parameter, and the view is
        // rendered again after each write.
        envelope().timeSignatureNumerator = numerator;
        const auto image = guiprobe::render(target);
        EXPECT_EQ(image.getPixelAt(lineX, y), image.getPixelAt(lineX + 20, y));
    }
}

TEST_F(EnvelopeEditor, PlayingPositionsMarkTheirSixteenths)
{
    set(ParameterIds::freeEnvelopeTime, 4.0f / 7.0f); // few grid lines
    auto& target = view();
    const int y = 10;
    const int quiet = 300; // a sixteenth no case plays
    struct MarkCase
    {
        bool trigger;
        float position;
        std::vector<float> voices;
        std::vector<int> marked; // x positions expected marked
        std::vector<int> clear;  // and expected clear
    };
    // The rows fit 16 sixteenths of 57.75 px: position 0.5 is sixteenth 8, covering 462 to 519.75,
    // so 470 and 515 are marked. With trigger on, voice 0.1 marks sixteenth 1 (57.75 to 115.5),
    // which covers x 80, and voice 0.8 marks sixteenth 12 (693 to 750.75), which covers x 700.
    // Like position 0, a voice at 0 marks nothing.
    const MarkCase cases[] = {
        {false, 0.0f, {}, {}, {490, 80}},                   // position 0 draws nothing
        {false, 0.5f, {}, {470, 515}, {80}},                // the ninth sixteenth: 462 to 519
        {true, 0.5f, {0.1f, 0.8f, 0.0f}, {80, 700}, {490}}, // per voice; the shared position is not shown
        {true, 0.5f, {0.0f}, {}, {80, 490, 700}},
    };
    for (const auto& c : cases)
    {
        set(ParameterIds::freeEnvelopeTrigger, c.trigger ? 1.0f : 0.0f);
        envelope().phase = c.position;
        // Voices beyond the case's list are reset to 0, so marks from an earlier case cannot leak
        // into the next.
        for (size_t i = 0; i < envelope().voicePhases.size(); ++i)
            envelope().voicePhases[i] = i < c.voices.size() ? c.voices[i] : 0.0f;
        const auto image = guiprobe::render(target);
        // x 300 lies in sixteenth 5 (288.75 to 346.5), which no case plays, so its pixel serves as
        // the unmarked colour.
        const auto background = image.getPixelAt(quiet, y);
        for (int x : c.marked)
            EXPECT_NE(image.getPixelAt(x, y), background) << x;
        for (int x : c.clear)
            EXPECT_EQ(image.getPixelAt(x, y), background) << x;
    }
}
