/*
 * Paints the knob from the value in 0..1. ControlGeometry gives the start, end and pointer angles,
 * the value arc and the radius. With showArc, the ring and value arc are drawn as pie segments,
 * then a dark rim, a shadowed cap with a grey gradient, a lighter face, an optional value dot, and
 * a pointer line. All are centred on the integer half-size.
 */
#include "gui/widgets/QuibKnob.h"

#include "gui/widgets/ControlGeometry.h"
#include "gui/widgets/DropShadowRenderer.h"
#include "gui/widgets/QuibLookAndFeel.h"

namespace
{
void fillRingSegment(juce::Graphics& g, float cx, float cy, float r, ControlGeometry::Arc arc, juce::Colour colour)
{
    // A zero-length arc draws nothing; for a bipolar knob at its centre the value arc may be one.
    if (arc.from == arc.to)
        return;
    juce::Path segment;
    // The inner proportion hollows the pie segment into a ring band.
    segment.addPieSegment(cx - r, cy - r, 2.0f * r, 2.0f * r, arc.from, arc.to, ControlGeometry::kInnerRingProportion);
    g.setColour(colour);
    g.fillPath(segment);
}

juce::Rectangle<float> circle(int cx, int cy, int radius)
{
    return {static_cast<float>(cx - radius), static_cast<float>(cy - radius), static_cast<float>(2 * radius),
            static_cast<float>(2 * radius)};
}
} // namespace

QuibKnob::QuibKnob(bool isBipolar, bool drawsArc) : bipolar(isBipolar), showArc(drawsArc)
{
    // Values run from 0 to 1 in steps of 0.001. A 200 px vertical drag covers the whole range.
    setRange(0.0, 1.0, 0.001);
    setMouseDragSensitivity(200);
    setSliderStyle(juce::Slider::RotaryVerticalDrag);
    setWantsKeyboardFocus(false);
    setSize(600, 400);
}

void QuibKnob::paint(juce::Graphics& g)
{
    using namespace ControlGeometry;

    const int hw = getWidth() / 2;
    const int hh = getHeight() / 2;
    const auto cx = static_cast<float>(hw);
    const auto cy = static_cast<float>(hh);
    const auto value = static_cast<float>(getValue());
    const auto angles = knobAngles(value, stepped);
    const float r = knobRadius(getWidth(), getHeight(), showArc);

    const auto arcBase = findColour(QuibLookAndFeel::sliderArcColourId);
    const auto arcColour = arcBase.withAlpha(static_cast<juce::uint8>(0xe6));
    const auto ringColour = arcBase.withAlpha(static_cast<juce::uint8>(0x33));

    if (showArc)
    {
        // The faint full track runs from the start angle to kSweepEnd, and the value arc is drawn
        // over it in the stronger colour.
        fillRingSegment(g, cx, cy, r, {angles.start, kSweepEnd}, ringColour);
        fillRingSegment(g, cx, cy, r, knobValueArc(value, stepped, bipolar), arcColour);
    }

    g.setColour(juce::Colour(0xff060606));
    // The cap layers shrink by one pixel each, truncated to whole radii. With r = 30, the dark rim
    // has radius 24, the gradient cap 23 and the face 22, leaving a 1 px gradient ring around the
    // face.
    g.fillEllipse(circle(hw, hh, static_cast<int>(r - 6.0f)));

    const int k7 = static_cast<int>(r - 7.0f);
    juce::Path cap;
    cap.addEllipse(circle(hw, hh, k7));
    // The shadow is cast from the cap's circle before the cap is filled over it, so only the spill
    // outside shows.
    DropShadowRenderer{juce::Colour(0x22000000), 4, 4, 4, 0}.drawForPath(g, cap);

    const auto from = juce::Point<float>(static_cast<float>(hw - k7), static_cast<float>(hh - k7));
    const auto to = juce::Point<float>(static_cast<float>(hw + k7), static_cast<float>(hh + k7));
    g.setGradientFill(juce::ColourGradient(juce::Colour(0xff6f6d6d), from, juce::Colour(0xff434141), to, true));
    g.fillPath(cap);

    g.setGradientFill(juce::ColourGradient(juce::Colour(0xffaaaaaa), from, juce::Colour(0xff989898), to, true));
    g.fillEllipse(circle(hw, hh, static_cast<int>(r - 8.0f)));

    if (showArc)
    {
        // The dot sits 1.5 px inside the outer radius, on the ring, at the pointer angle.
        const auto dot = pointOnCircle(r - 1.5f, angles.pointer);
        g.setColour(arcColour);
        g.fillEllipse(cx + dot.x - 3.0f, cy + dot.y - 3.0f, 6.0f, 6.0f);
    }

    // The pointer runs from 30% to 100% of int(r - 9) from the centre. With r = 30 that is from
    // 6.3 px to 21 px, inside the 22 px face.
    const auto tip = pointOnCircle(static_cast<float>(static_cast<int>(r - 9.0f)), angles.pointer);
    g.setColour(juce::Colour(0xff0c0c0c));
    g.drawLine(static_cast<float>(hw) + 0.3f * tip.x, static_cast<float>(hh) + 0.3f * tip.y, cx + tip.x, cy + tip.y,
               3.0f);
}
