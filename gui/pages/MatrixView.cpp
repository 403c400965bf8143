/*
 * Draws and edits the modulation matrix on a transparent layer over the main panel. The
 * constructor makes one amount-display button per target connector and copies the model's
 * connection list along with its change count. paint draws the sockets, the per-target amount
 * bars, one cable per connection and, while a connector is picked, a preview cable to the mouse.
 * Presses pick, connect or unpick connectors and open or close the intensity dialog, which is a
 * child only while shown. A 100 ms timer reloads the list when the count moves and refreshes the
 * preview while a connector is picked.
 */
#include "gui/pages/MatrixView.h"

#include "engine/modulation/ModMatrix.h"
#include "gui/pages/MatrixConnectorTable.h"
#include "gui/widgets/QuibDisplay.h"
#include "gui/widgets/QuibLookAndFeel.h"
#include "processor/EditorModel.h"
#include "processor/QuibAudioProcessor.h"
#include "processor/QuibProperties.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int kSide = kMatrixConnectorSide;
constexpr int kHalf = kSide / 2;
// How far below the lower cable end the second Bézier control point sits, in pixels.
constexpr float kSag = 60.0f;

// The inside of a connector's square: its border lines do not count.
bool inside(const MatrixConnectorPlace& c, int x, int y)
{
    // Strict bounds: for a connector at x 100, only x 101 to 123 counts.
    return c.x < x && x < c.x + kSide && c.y < y && y < c.y + kSide;
}

// A target connector's square together with its amount display above it.
bool insideTargetArea(const MatrixConnectorPlace& c, int x, int y)
{
    // Reaches 4 px past each side and 40 px above, so it covers the amount display from
    // targetButtonBounds, which spans x from c.x - 4 to c.x + 28 and y from c.y - 27 to c.y - 1.
    return c.x - 4 < x && x < c.x + kSide + 4 && c.y - 40 < y && y < c.y + kSide;
}

juce::Rectangle<int> targetButtonBounds(const MatrixConnectorPlace& c)
{
    return {c.x - 4, c.y - 27, 32, 26};
}

juce::Point<int> centre(const MatrixConnectorPlace& c)
{
    return {c.x + kHalf, c.y + kHalf};
}

// The first connector of a kind with this matrix index, or null (the four sources "P 1" to
// "P 4" have none).
const MatrixConnectorPlace* findConnector(bool isSource, int index)
{
    for (const auto& c : kMatrixConnectors)
        if (c.isSource == isSource && c.index == index)
            return &c;
    return nullptr;
}
} // namespace

MatrixView::MatrixView(QuibAudioProcessor& processor, juce::Component&, QuibDisplay& display)
    : model(processor.getEditorModel()), settings(model.settings())
{
    size_t button = 0;
    for (const auto& c : kMatrixConnectors)
    {
        if (c.isSource)
            continue;
        // Buttons follow the table's order of targets, so slot i belongs to the i-th target place;
        // the assertion checks that the count fills all 31 slots.
        auto& b = targetButtons[button++];
        b = std::make_unique<ConnectorTargetButton>(c.index);
        addAndMakeVisible(*b);
        b->setBounds(targetButtonBounds(c));
        b->addListener(this);
    }
    jassert(button == targetButtons.size());

    // Created once; only openDialog adds it as a child.
    dialog = std::make_unique<ConntectorIntensityDialog>(model, display);
    refreshConnections();
    startTimer(kTimerMilliseconds);
}

MatrixView::~MatrixView()
{
    // The timer stops first, so no tick runs while the members are being released.
    stopTimer();
    dialog.reset();
    for (auto b = targetButtons.rbegin(); b != targetButtons.rend(); ++b)
        b->reset();
}

//==============================================================================
bool MatrixView::hitTest(int x, int y)
{
    // Short-circuits: while a connector is picked, every point is taken and updateHover is not run
    // here; the timer and mouseUp keep hover current instead.
    return picked != kNoConnector || updateHover(x, y) || isDialogOpen();
}

bool MatrixView::updateHover(int x, int y)
{
    for (const auto& c : kMatrixConnectors)
    {
        if (inside(c, x, y))
        {
            // Only a hit square sets the flag: it is true when a connector is picked and this one
            // is of the other kind.
            hover = picked != kNoConnector && kMatrixConnectors[static_cast<size_t>(picked)].isSource != c.isSource;
            if (c.isSource)
                return true;
        }
        else if (c.isSource)
        {
            continue;
        }
        // A target's own square also lies inside its area, so a point reaching here inside the
        // square still returns true.
        if (insideTargetArea(c, x, y))
            return true;
    }
    hover = false;
    return false;
}

bool MatrixView::isDialogOpen() const
{
    return dialog->getParentComponent() == this && dialog->isVisible();
}

void MatrixView::unpick()
{
    picked = kNoConnector;
    for (auto& b : targetButtons)
        b->setInterceptsMouseClicks(true, true);
}

void MatrixView::pick(int connector, juce::Point<int> at)
{
    picked = connector;
    mouse = at;
    // Clicks on the amount displays now reach the layer: they may be meant for a connector.
    for (auto& b : targetButtons)
        b->setInterceptsMouseClicks(false, true);
}

void MatrixView::openDialog(int target, juce::Point<int> anchor)
{
    dialog->setTarget(target, anchor, getLocalBounds());
    dialog->rebuild();
    // If rebuild yields no rows, the dialog is removed rather than shown empty.
    if (dialog->getRows().empty())
        closeDialog();
    else
        addAndMakeVisible(*dialog);
}

void MatrixView::closeDialog()
{
    removeChildComponent(dialog.get());
}

//==============================================================================
void MatrixView::mouseDown(const juce::MouseEvent& e)
{
    const int x = e.x, y = e.y;

    if (picked != kNoConnector)
    {
        // Looks for a connector of the other kind under the press. The pair goes to the model as
        // source then target, whichever of the two was picked first.
        const auto& from = kMatrixConnectors[static_cast<size_t>(picked)];
        for (const auto& c : kMatrixConnectors)
        {
            if (!inside(c, x, y) || c.isSource == from.isSource)
                continue;
            const auto& source = c.isSource ? c : from;
            const auto& target = c.isSource ? from : c;
            // An existing pair stays as it is.
            model.addConnection(source.index, target.index);
            // A right press also opens the dialog, anchored at the target's centre.
            if (e.mods.isRightButtonDown())
                openDialog(target.index, centre(target));
            unpick();
            repaint();
            return;
        }
        // A second press on the picked connector drops the pick.
        if (inside(from, x, y))
        {
            unpick();
            repaint();
            return;
        }
    }

    // Any other press, including one on a connector of the same kind, starts over: the pick is
    // dropped and any connector under the press is picked. Where squares overlap, the later one in
    // the table wins.
    unpick();
    for (size_t i = 0; i < kMatrixConnectors.size(); ++i)
        if (inside(kMatrixConnectors[i], x, y))
            pick(static_cast<int>(i), {x, y});

    // Only a press that came neither from the dialog nor from one of its children closes it.
    if (isDialogOpen() && e.eventComponent != dialog.get() && !dialog->isParentOf(e.eventComponent))
        closeDialog();
    repaint();
}

void MatrixView::mouseMove(const juce::MouseEvent& e)
{
    // The timer moves the preview cable, at most ten times a second.
    if (picked != kNoConnector)
        mouse = {e.x, e.y};
}

void MatrixView::mouseUp(const juce::MouseEvent&)
{
    // Uses the last stored position, which mouseMove updates only while a connector is picked.
    updateHover(mouse.x, mouse.y);
    repaint();
}

void MatrixView::buttonClicked(juce::Button* button)
{
    for (auto& b : targetButtons)
        if (b.get() == button)
            openDialog(b->target, b->getPosition());
}

void MatrixView::timerCallback()
{
    if (isDialogOpen())
    {
        dialog->followSound();
        if (dialog->getRows().empty())
            closeDialog();
    }
    if (model.matrixVersion() != shownVersion)
    {
        refreshConnections();
        repaint();
    }
    if (picked != kNoConnector)
    {
        // While a connector is picked, the hover state and the preview are redrawn each tick,
        // whether or not the mouse moved.
        updateHover(mouse.x, mouse.y);
        repaint();
    }
}

void MatrixView::refreshConnections()
{
    // The count first: a change that lands between the two reads is seen at the next tick.
    shownVersion = model.matrixVersion();
    shownConnections = model.connections();
}

//==============================================================================
juce::uint8 MatrixView::cableAlphaByte(float alpha)
{
    // Also catches NaN, because every comparison with NaN is false.
    if (!(alpha > 0.0f))
        return 0;
    if (alpha >= 1.0f)
        return 255;
    // For 0.5 this gives 127.5, which rounds to the even 128; for 0.002 it gives 0.51, which
    // rounds to 1.
    const float scaled = 255.0f * alpha;
    return static_cast<juce::uint8>(std::nearbyint(scaled)); // the default mode rounds ties to even
}

juce::Colour MatrixView::cableColour(int source)
{
    switch (source)
    {
        case ModMatrix::adsrAmpSource:
        case ModMatrix::adsr1Source:
        case ModMatrix::modEnvSource:
            return juce::Colour(0xffffff22);
        case ModMatrix::lfo1Source:
        case ModMatrix::lfo2Source:
            return juce::Colour(0x9923ff22);
        case ModMatrix::subOscSource:
            return juce::Colour(0xffffffff);
        default:
            return juce::Colour(0xffff2322);
    }
}

void MatrixView::drawCable(juce::Graphics& g, int x1, int y1, int x2, int y2, bool opaque, juce::Colour colour) const
{
    const auto alpha = cableAlphaByte(opaque ? 1.0f : settings.cableAlpha);

    // The lower control point sits below the lower end, near the end that lies higher, so
    // the cable hangs like a patch cord.
    const int dx = x2 - x1;
    const float half = 0.5f * static_cast<float>(dx);
    // Example from (100, 200) to (300, 100): dx is 200, half is 100, and y1 > y2, so c = 100 + 100
    // + 100 = 300, under the higher end, and the control y is 200 + 60 = 260. dx / 2 is integer
    // division, so an odd dx rounds toward x1.
    const float c = static_cast<float>(x1 + dx / 2) + (y1 > y2 ? half : -half);
    juce::Path path;
    path.startNewSubPath(static_cast<float>(x1), static_cast<float>(y1));
    // The first control point equals the start, so the curve leaves the start heading toward the
    // sagging second control point.
    path.cubicTo(static_cast<float>(x1), static_cast<float>(y1), c, static_cast<float>(std::max(y1, y2)) + kSag,
                 static_cast<float>(x2), static_cast<float>(y2));

    // A 4.5-px dark stroke under a 4-px coloured one leaves a quarter-pixel dark edge on each
    // side, both at the same alpha.
    g.setColour(juce::Colour(0xff222120).withAlpha(alpha));
    g.strokePath(path, juce::PathStrokeType(4.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    g.setColour(colour.withAlpha(alpha));
    g.strokePath(path, juce::PathStrokeType(4.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

void MatrixView::paint(juce::Graphics& g)
{
    const auto ink = findColour(QuibLookAndFeel::textColourId);
    const auto background = findColour(QuibLookAndFeel::backgroundColourId);

    for (const auto& c : kMatrixConnectors)
    {
        const auto x = static_cast<float>(c.x), y = static_cast<float>(c.y);
        // Each socket is a 24-px ring in a dimmed ink colour, then a 22-px face tinted green for
        // sources or grey for targets and pulled 70 % toward the background, then a 12-px dark
        // centre.
        g.setColour(ink.interpolatedWith(background, 0.2f));
        g.fillEllipse(x, y, 24.0f, 24.0f);
        g.setColour(juce::Colour(c.isSource ? 0xff009900 : 0xff999999).interpolatedWith(background, 0.7f));
        g.fillEllipse(x + 1.0f, y + 1.0f, 22.0f, 22.0f);
        g.setColour(juce::Colour(0xff131212).interpolatedWith(background, 0.2f));
        g.fillEllipse(x + 6.0f, y + 6.0f, 12.0f, 12.0f);
    }

    // Each connected target's amount display: one bar per connection, its length the knob's
    // distance from the centre, green for positive amounts and red for negative ones.
    for (const auto& b : targetButtons)
    {
        const auto n = std::count_if(shownConnections.begin(), shownConnections.end(),
                                     [&](const MatrixConnection& c) { return c.target == b->target; });
        if (n == 0)
            continue;

        const auto bounds = b->getBounds().toFloat();
        const float bx = bounds.getX(), by = bounds.getY(), bw = bounds.getWidth(), bh = bounds.getHeight();
        g.setColour(ink);
        g.fillRoundedRectangle(bx + 1.0f, by + 1.0f, bw - 2.0f, bh - 2.0f, 4.5f);
        g.setColour(background);
        g.fillRoundedRectangle(bx + 2.0f, by + 2.0f, bw - 4.0f, bh - 4.0f, 3.5f);
        g.setColour(juce::Colour(0xff343434));
        g.fillRect(bx + 5.0f, by + 5.0f, bw - 10.0f, bh - 10.0f);

        // The rows share the inner height: a 26-px display leaves 14 px, so two connections get 7
        // px each.
        const float rowHeight = (bh - 12.0f) / static_cast<float>(n);
        int j = 0;
        for (const auto& connection : shownConnections)
        {
            if (connection.target != b->target)
                continue;
            // An intensity of 0.5 gives no bar. With a 32-px display the half range is 20 px, so
            // 0.75 gives a 10-px green bar and 0.25 a 10-px red one, both drawn rightward from bx
            // + 6.
            const float e = (connection.modIntensity - 0.5f) * 2.0f * (bw - 12.0f);
            // A stored amount beyond the knob's range draws past the display, but no further
            // than the layer is wide: a huge one would give the renderer a huge rectangle.
            const float length = std::min(std::abs(e), static_cast<float>(getWidth()));
            g.setColour(juce::Colour(e >= 0.0f ? 0xff349934 : 0xff992434));
            g.fillRect(bx + 6.0f, by + 6.0f + static_cast<float>(j++) * rowHeight, length, rowHeight);
        }
    }

    for (const auto& connection : shownConnections)
    {
        const auto* source = findConnector(true, connection.source);
        const auto* target = findConnector(false, connection.target);
        // A connection with no table place for its source or its target draws no cable.
        if (source == nullptr || target == nullptr)
            continue;
        const auto from = centre(*source), to = centre(*target);
        drawCable(g, from.x, from.y, to.x, to.y, false, cableColour(connection.source));
    }

    // Drawn last, so it lies over the stored cables; the lighter red shows while hover is set.
    if (picked != kNoConnector)
    {
        const auto from = centre(kMatrixConnectors[static_cast<size_t>(picked)]);
        drawCable(g, from.x, from.y, mouse.x, mouse.y, true, juce::Colour(hover ? 0xffb66161 : 0xff992322));
    }
}
