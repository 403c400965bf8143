/*
 * Draws and edits the model's envelope in a component that a 20 ms timer repaints. Mouse handlers
 * turn pixels into unit coordinates with toUnit. In step mode they then set step values directly;
 * otherwise they pass lambdas running the EnvelopeEditing steps to model.editEnvelopePoints.
 * grabbed and gestureEnded carry a gesture's state from mouseDown through mouseDrag. paint reads
 * the points, steps and playback from the model each time; timerCallback compares the model's
 * envelope version and playhead step with what it last drew to decide when to repaint.
 */
#include "gui/pages/EnvelopeEditorView.h"

#include "gui/widgets/QuibLookAndFeel.h"
#include "processor/EditorModel.h"
#include "processor/QuibAudioProcessor.h"

#include <cmath>

using EnvelopeEditing::Handle;

namespace
{
constexpr float kPointDiameter = 20.0f;
constexpr float kHandleDiameter = 10.0f;
constexpr int kCurveSampleSpacing = 3;
constexpr int kNumSteps = EditorModel::numEnvelopeSteps;

juce::Colour withAlpha(juce::Colour c, int alpha)
{
    return c.withAlpha(static_cast<juce::uint8>(alpha));
}

void fillCircle(juce::Graphics& g, float x, float y, float diameter)
{
    g.fillEllipse(x - diameter / 2.0f, y - diameter / 2.0f, diameter, diameter);
}
} // namespace

EnvelopeEditorView::EnvelopeEditorView(QuibAudioProcessor& processor) : model(processor.getEditorModel())
{
    setOpaque(true);
    setWantsKeyboardFocus(false);
    // Unsigned, so a version of 0 wraps to the maximum and still differs at the first tick.
    lastVersion = model.envelopeVersion() - 1; // draw once at the first tick
    startTimer(kTimerMilliseconds);
}

EnvelopeEditorView::~EnvelopeEditorView()
{
    stopTimer();
}

void EnvelopeEditorView::setEditingArea(int width, int height)
{
    // At least 1, so toUnit and stepAt never divide by zero.
    areaWidth = juce::jmax(1, width);
    areaHeight = juce::jmax(1, height);
}

juce::Point<float> EnvelopeEditorView::toUnit(juce::Point<int> position) const
{
    // v is flipped so up is 1. In a 200 x 100 area, pixel (50, 25) maps to (0.25, 0.75).
    return {static_cast<float>(position.x) / static_cast<float>(areaWidth),
            1.0f - static_cast<float>(position.y) / static_cast<float>(areaHeight)};
}

int EnvelopeEditorView::stepAt(int x) const
{
    // floor, not truncation: a position just left of the area is no step at all.
    const auto step = static_cast<int>(std::floor(kNumSteps * static_cast<double>(x) / areaWidth));
    return juce::isPositiveAndBelow(step, kNumSteps) ? step : -1;
}

bool EnvelopeEditorView::inStepMode() const
{
    return model.envelopePlayback().stepMode;
}

//==============================================================================
void EnvelopeEditorView::mouseDown(const juce::MouseEvent& event)
{
    // Each press re-arms a gesture that an earlier removal ended.
    gestureEnded = false;
    if (inStepMode())
        return;
    const auto at = toUnit(event.getPosition());
    model.editEnvelopePoints([&](std::vector<SplinePoint>& points) {
        const auto handle = EnvelopeEditing::handleAt(points, at.x, at.y);
        if (handle != Handle::none)
        {
            // The lambda runs inside the model's edit call and sets the view's grab through the
            // reference capture.
            grabbed = handle;
            return false; // the selection stays; only the view's grab changes
        }
        grabbed = Handle::none;
        EnvelopeEditing::pressAt(points, at.x, at.y, EditorModel::maxEnvelopePoints);
        return true;
    });
    repaint();
}

void EnvelopeEditorView::mouseDrag(const juce::MouseEvent& event)
{
    const auto position = event.getPosition();
    const auto at = toUnit(position);
    if (inStepMode())
    {
        if (position.x >= 0 && position.x <= getWidth())
            if (const int step = stepAt(position.x); step >= 0)
                model.setEnvelopeStep(step, 2.0f * (at.y - 0.5f));
        return; // the timer repaints
    }
    if (gestureEnded)
        return;

    // Dragged off the bottom, an inner point goes, and with it the rest of this drag; the
    // start and the end point only stop at the bottom.
    if (grabbed == Handle::none && position.y > areaHeight + kRemoveDistance && model.removeSelectedEnvelopePoint())
    {
        gestureEnded = true;
        repaint();
        return;
    }
    // Read at each drag, so a playback mode change applies in the middle of a drag.
    const bool oneShot = model.envelopePlayback().oneShot;
    model.editEnvelopePoints([&](std::vector<SplinePoint>& points) {
        return EnvelopeEditing::dragTo(points, grabbed, at.x, at.y, oneShot);
    });
    repaint();
}

void EnvelopeEditorView::mouseDoubleClick(const juce::MouseEvent& event)
{
    if (inStepMode())
    {
        if (const int step = stepAt(event.getPosition().x); step >= 0)
            model.setEnvelopeStep(step, 0.0f);
        return;
    }
    if (model.removeSelectedEnvelopePoint())
        grabbed = Handle::none;
    repaint();
}

void EnvelopeEditorView::mouseExit(const juce::MouseEvent&)
{
    if (inStepMode())
        return;
    grabbed = Handle::none;
    // Leaving the view drops both the grab and the selection; clearSelection's bool tells the
    // model whether anything changed.
    model.editEnvelopePoints(EnvelopeEditing::clearSelection);
}

void EnvelopeEditorView::timerCallback()
{
    // For example, a position of 0.53 over 16 steps gives step 8.
    const int step = static_cast<int>(kNumSteps * model.envelopePlayback().position);
    const auto version = model.envelopeVersion();
    // An envelope change also records the current step, so the next tick does not repaint again
    // for the playhead alone.
    if (version != lastVersion)
    {
        lastVersion = version;
        lastPlayheadStep = step;
        repaint();
    }
    else if (step != lastPlayheadStep)
    {
        lastPlayheadStep = step;
        repaint();
    }
}

//==============================================================================
int EnvelopeEditorView::gridDivisions(float numerator, float denominator, float timeFactor, int maxDivisions)
{
    // The negated comparisons also reject NaN.
    if (!(numerator >= 1.0f) || !(timeFactor > 0.0f) || !std::isfinite(numerator) || !std::isfinite(denominator) ||
        !std::isfinite(timeFactor))
        return 0;
    const double bars = 2.0 * denominator * numerator / timeFactor;
    // In 4/4 with time factor 1, bars is 32 and n is 32. With time factor 16, bars is 2, so the
    // numerator 4 is used. The result is then limited to 0..maxDivisions.
    const double n = numerator > std::floor(bars) ? std::floor(numerator) : std::floor(bars);
    return static_cast<int>(juce::jlimit(0.0, static_cast<double>(juce::jmax(0, maxDivisions)), n));
}

juce::uint8 EnvelopeEditorView::gridLineAlpha(int i, float numerator)
{
    const int beat = juce::jmax(1, static_cast<int>(numerator));
    const int bar = juce::jmax(1, static_cast<int>(numerator * numerator));
    if (i % bar == 0)
        return 0x80;
    return i % beat != 0 ? 0x1a : 0x4c;
}

void EnvelopeEditorView::paint(juce::Graphics& g)
{
    const auto background = findColour(QuibLookAndFeel::backgroundColourId);
    const auto text = findColour(QuibLookAndFeel::textColourId);
    g.fillAll(background);

    // Layer order: steps or curve, then the playhead, then a tint over the editing area, then the
    // grid and the border on top.
    if (inStepMode())
        paintSteps(g);
    else
        paintCurve(g);
    paintPlayhead(g);

    const auto area = getEditingArea().toFloat();
    g.setColour(withAlpha(background, 0x1a));
    g.fillRect(area);

    paintGrid(g);

    g.setColour(text);
    g.drawRect(area, 2.0f);
}

void EnvelopeEditorView::paintSteps(juce::Graphics& g) const
{
    const auto steps = model.envelopeSteps();
    const auto width = static_cast<float>(getWidth()) / kNumSteps;
    const auto middle = static_cast<float>(getHeight()) * 0.5f;
    g.setColour(withAlpha(findColour(QuibLookAndFeel::sliderArcColourId), 0x80));
    for (int i = 0; i < kNumSteps; ++i)
    {
        // Each value is scaled by half the height from the middle line. For a height of 200, a
        // value of -0.5 gives a bar from 100 down to 150.
        const float d = steps[static_cast<size_t>(i)] * middle;
        const float top = d > 0.0f ? middle - d : middle;
        g.fillRect(static_cast<float>(i) * width, top, width, std::abs(d));
    }
}

void EnvelopeEditorView::paintCurve(juce::Graphics& g) const
{
    const auto points = model.envelopePoints();
    const auto text = findColour(QuibLookAndFeel::textColourId);
    const auto w = static_cast<float>(areaWidth);
    const auto h = static_cast<float>(areaHeight);

    juce::Path curve;
    // One sample every 3 pixels joined by lines, so the last sample may fall up to 2 pixels short
    // of the right edge.
    for (int x = 0; x < areaWidth; x += kCurveSampleSpacing)
    {
        const float t = static_cast<float>(x) / w;
        // The 0.5 offsets put samples on pixel centres; the handle mapping below uses the same
        // offsets.
        const juce::Point<float> sample(t * w + 0.5f, h * (1.0f - EditorModel::envelopeCurveValue(points, t)) + 0.5f);
        if (x == 0)
            curve.startNewSubPath(sample);
        else
            curve.lineTo(sample);
    }
    g.setColour(withAlpha(text, 0x4c));
    g.strokePath(curve, juce::PathStrokeType(3.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    auto pixel = [&](float x, float y) { return juce::Point<float>(w * x + 0.5f, h * (1.0f - y) + 0.5f); };
    for (const auto& p : points)
    {
        const auto centre = pixel(p.centerPointX, p.centerPointY);
        g.setColour(p.selected ? text : withAlpha(text, 0x80));
        fillCircle(g, centre.x, centre.y, kPointDiameter);
        g.setColour(text);
        g.drawEllipse(centre.x - kPointDiameter / 2.0f, centre.y - kPointDiameter / 2.0f, kPointDiameter,
                      kPointDiameter, 2.0f);
        if (!p.selected)
            continue;
        if (!p.isStartPoint)
        {
            const auto handle = pixel(p.controlPointLeftX, p.controlPointLeftY);
            g.setColour(grabbed == Handle::left ? text : withAlpha(text, 0x80));
            fillCircle(g, handle.x, handle.y, kHandleDiameter);
        }
        if (!p.isEndPoint)
        {
            const auto handle = pixel(p.controlPointRightX, p.controlPointRightY);
            g.setColour(grabbed == Handle::right ? text : withAlpha(text, 0x80));
            fillCircle(g, handle.x, handle.y, kHandleDiameter);
        }
    }
}

void EnvelopeEditorView::paintPlayhead(juce::Graphics& g) const
{
    const auto playback = model.envelopePlayback();
    const auto width = static_cast<float>(getWidth()) / kNumSteps;
    const auto height = static_cast<float>(getHeight());
    g.setColour(withAlpha(findColour(QuibLookAndFeel::textColourId), 0x4c));
    auto column = [&](float position) {
        // A position of exactly 0 draws no column.
        if (position != 0.0f)
            g.fillRect(static_cast<float>(static_cast<int>(kNumSteps * position)) * width, 0.0f, width, height);
    };
    // In trigger mode there is one column per voice position; otherwise one column for the shared
    // position.
    if (playback.trigger)
        for (const float p : playback.voicePositions)
            column(p);
    else
        column(playback.position);
}

void EnvelopeEditorView::paintGrid(juce::Graphics& g) const
{
    const auto playback = model.envelopePlayback();
    const auto text = findColour(QuibLookAndFeel::textColourId);
    const auto w = static_cast<float>(areaWidth);
    const auto h = static_cast<float>(areaHeight);

    const int n = gridDivisions(playback.timeSignatureNumerator, playback.timeSignatureDenominator, playback.timeFactor,
                                areaWidth);
    // Only inner lines are drawn; the border covers the edges.
    for (int i = 1; i < n; ++i)
    {
        const float x = w * static_cast<float>(i) / static_cast<float>(n) + 0.5f;
        g.setColour(withAlpha(text, gridLineAlpha(i, playback.timeSignatureNumerator)));
        g.drawLine(x, h + 0.5f, x, 0.5f, 1.0f);
    }
    // Three horizontal lines at quarter heights, the middle one stronger.
    for (int i = 1; i <= 3; ++i)
    {
        const float y = h * (1.0f - static_cast<float>(i) / 4.0f) + 0.5f;
        g.setColour(withAlpha(text, i == 2 ? 0x80 : 0x4c));
        g.drawLine(0.5f, y, w + 0.5f, y, 1.0f);
    }
}
