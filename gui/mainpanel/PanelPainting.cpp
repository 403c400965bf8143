/*
 * Paints the main panel's fixed backdrop in layers, back to front: the background, then everything
 * in the border colour (frames, title bars, tab strip, filter divider), then dark sockets at the
 * matrix connector table's positions, then translucent bands over them, and last the marks around
 * each waveform knob. All geometry sits in constant tables in panel coordinates; only the colours
 * and the knobs' bounds change from call to call.
 */
#include "gui/mainpanel/PanelPainting.h"

#include "gui/pages/MatrixConnectorTable.h"

#include <algorithm>
#include <cmath>

namespace MainPanel
{
namespace
{
constexpr float kFrameCorner = 1.0f;
constexpr float kFrameThickness = 5.0f;
constexpr float kStripCorner = 3.5f;
constexpr float kMarkThickness = 2.0f;

using R = juce::Rectangle<float>;
} // namespace

const R kFrames[14] = {
    {7, 43, 218, 394},   {235, 43, 218, 394},  {463, 43, 218, 318},  {691, 43, 438, 318},  {691, 371, 438, 166},
    {7, 447, 446, 90},   {7, 547, 142, 170},   {159, 547, 142, 170}, {311, 547, 142, 170}, {463, 547, 218, 94},
    {463, 651, 218, 66}, {691, 547, 214, 170}, {915, 547, 214, 170}, {7, 727, 1122, 166},
};
const R kFilledFrame{463, 371, 218, 166};

const R kTitleBars[11] = {
    {7, 43, 218, 22},    {235, 43, 218, 22},  {463, 43, 218, 22},  {691, 43, 438, 22},
    {691, 371, 438, 22}, {7, 547, 142, 22},   {159, 547, 142, 22}, {311, 547, 142, 22},
    {463, 547, 218, 22}, {691, 547, 214, 22}, {915, 547, 214, 22},
};
const R kTabRowStrip{463, 727, 666, 25};
const R kFilterDivider{908, 196, 5, 56};

const Band kBands[7] = {
    {{12, 284, 208, 72}, 0.2f, 0x4c},  {{240, 284, 208, 72}, 0.4f, 0x4c}, {{12, 356, 208, 76}, 0.4f, 0x33},
    {{240, 356, 208, 76}, 0.4f, 0x33}, {{468, 284, 208, 81}, 0.4f, 0x33}, {{696, 256, 428, 100}, 0.4f, 0x33},
    {{696, 68, 428, 36}, 0.4f, 0x4c},
};

void paintPanel(juce::Graphics& g, const PanelColours& colours, const juce::Component* const (&waveformKnobs)[3])
{
    g.fillAll(colours.background);

    g.setColour(colours.border);
    // Filled and then outlined, so this frame keeps the same thick edge as the outline-only
    // frames.
    g.fillRoundedRectangle(kFilledFrame, kFrameCorner);
    g.drawRoundedRectangle(kFilledFrame, kFrameCorner, kFrameThickness);
    for (const auto& frame : kFrames)
        g.drawRoundedRectangle(frame, kFrameCorner, kFrameThickness);
    for (const auto& bar : kTitleBars)
        g.fillRoundedRectangle(bar, kFrameCorner);
    g.fillRoundedRectangle(kTabRowStrip, kStripCorner);
    g.fillRect(kFilterDivider);

    g.setColour(juce::Colour(kSocketColour));
    // Each connector's x and y give the top-left corner of its circle's square, not its centre.
    const auto side = static_cast<float>(kMatrixConnectorSide);
    for (const auto& connector : kMatrixConnectors)
        g.fillEllipse(static_cast<float>(connector.x), static_cast<float>(connector.y), side, side);

    // After the sockets: the bands tint the sockets inside them.
    for (const auto& band : kBands)
    {
        // Each band keeps the border's hue, scales its saturation by the band's factor (0.2 or 0.4
        // here) and replaces its alpha with the band's fixed byte.
        g.setColour(colours.border.withMultipliedSaturation(band.saturation).withAlpha(band.alpha));
        g.fillRect(band.area);
    }

    for (const auto* knob : waveformKnobs)
        if (knob != nullptr)
            drawWaveformKnobMarks(g, *knob, colours.text);
}

void drawWaveformKnobMarks(juce::Graphics& g, const juce::Component& knob, juce::Colour colour)
{
    const auto x = static_cast<float>(knob.getX());
    const auto y = static_cast<float>(knob.getY());
    const int w = knob.getWidth();
    const int h = knob.getHeight();
    // Integer halving: a knob 41 pixels wide gives hw = 20, so an odd width rounds the centre
    // down.
    const auto hw = static_cast<float>(w / 2);
    const auto halfH = static_cast<float>(h / 2);
    const auto right = x + static_cast<float>(w);

    const juce::PathStrokeType stroke(kMarkThickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);
    g.setColour(colour);
    // Joins the points into one open polyline with mitered corners and flat ends; it needs at
    // least one point.
    const auto strokeLine = [&](std::initializer_list<juce::Point<float>> points) {
        juce::Path path;
        path.startNewSubPath(*points.begin());
        for (auto point = points.begin() + 1; point != points.end(); ++point)
            path.lineTo(*point);
        g.strokePath(path, stroke);
    };

    // SAW, PULSE and TRIANGLE marks.
    strokeLine({{x - 7, y + 7}, {x + 5, y + 1}, {x + 5, y + 7}});
    strokeLine({{x + hw - 6, y - 3},
                {x + hw - 6, y - 9},
                {x + hw, y - 9},
                {x + hw, y - 3},
                {x + hw + 6, y - 3},
                {x + hw + 6, y - 9}});
    strokeLine({{right - 7, y + 4}, {right - 2.5f, y + 1}, {right + 2, y + 7}, {right + 6.5f, y + 4}});

    // SINE: a little short of one period, going down on screen first.
    juce::Path sine;
    sine.startNewSubPath(right + 2, y + halfH);
    // Twenty points 0.6 pixels apart span 11.4 pixels, and the phase reaches 1.9π at the last
    // point, with a 3-pixel swing around the knob's vertical middle.
    for (int i = 0; i < 20; ++i)
        sine.lineTo(right + 2 + 0.6f * static_cast<float>(i),
                    y + halfH + 3.0f * std::sin(static_cast<float>(i) * 0.31415927f));
    g.strokePath(sine, stroke);

    // The 20-pixel box is narrower than the word in the black face: it grows to the text,
    // keeping its left edge, so the word is never cut or shortened.
    const juce::Font offFont("Arial Black", 12.0f, juce::Font::bold);
    const auto offWidth = std::max(20.0f, std::ceil(offFont.getStringWidthFloat("OFF")));
    g.setFont(offFont);
    g.drawText("OFF", juce::Rectangle<float>(x - 18, y + halfH - 5, offWidth, 10), juce::Justification::centredLeft,
               false);

    // Ticks at the five knob positions, from 30 % to 100 % of r.
    const float cx = x + hw;
    const float cy = y + hw;
    const float r = 0.45f * static_cast<float>(w);
    for (int k = 1; k <= 5; ++k)
    {
        // t runs from -1.57 at k = 1 through 0 at k = 3 to 1.57 at k = 5, so dx goes from -r to r,
        // and the negative root keeps every tick on the upper half circle: k = 1 points left, k =
        // 3 up and k = 5 right.
        const float t = (static_cast<float>(k) / 6.0f) * 4.71f - 2.355f;
        const float dx = r * std::sin(t);
        const float dy = -std::sqrt(std::max(0.0f, r * r - dx * dx));
        g.drawLine(cx + 0.3f * dx, cy + 0.3f * dy, cx + dx, cy + dy, kMarkThickness);
    }

    // A bracket that rises from 15 pixels above the knob's top at its centre column to 20 above,
    // runs right to 104 pixels past its left edge and drops back to its top.
    strokeLine({{x + hw, y - 15}, {x + hw, y - 20}, {x + 104, y - 20}, {x + 104, y}});
}
} // namespace MainPanel
