/*
 * Draws the display box: a background fill, a green rounded face, a blurred inner shade along the
 * edge, and three text rows. The parameter callbacks only record an id, a value or texts and set
 * dirty. The 100 ms timer resolves a recorded parameter through the editor model into name and
 * value texts. It also polls the preset name, so repaints happen on the timer and not inside the
 * callers.
 */
#include "gui/widgets/QuibDisplay.h"

#include "gui/widgets/DropShadowRenderer.h"
#include "gui/widgets/QuibLookAndFeel.h"
#include "gui/widgets/StackBlur.h"
#include "processor/QuibAudioProcessor.h"

namespace
{
// Blur radius of the shade, the width of its stroke, and the total pixels the outline is shrunk by
// per side length before stroking.
constexpr int kShadeRadius = 16;
constexpr float kShadeStroke = 13.0f;
constexpr float kShadeShrink = 6.0f;
const juce::Colour kShadeColour(0x35000000);
const juce::Colour kTextColour(0xff333231);

// A row reads its string through a pointer to a QuibDisplay member, so one loop in paint draws the
// preset name, the parameter name and the value with their own sizes, heights and alignments.
struct TextRow
{
    const juce::String QuibDisplay::*text;
    float height;
    int y;
    juce::Justification justification;
};
} // namespace

QuibDisplay::QuibDisplay(QuibAudioProcessor& processor) : model(processor.getEditorModel())
{
    startTimer(kTimerMilliseconds);
    setOpaque(true);
    // The box ignores the mouse, so clicks and hovers reach whatever lies under it.
    setInterceptsMouseClicks(false, false);
}

QuibDisplay::~QuibDisplay()
{
    stopTimer();
}

void QuibDisplay::parameterTouched(juce::String parameterId, float value)
{
    shownParameterId = std::move(parameterId);
    shownValue = value;
    // The texts are not looked up here; the next timer tick does that and repaints.
    dirty = true;
}

void QuibDisplay::setText(juce::String name, juce::String text)
{
    // Clearing the id keeps the timer from overwriting these texts, and parameterValueChanged from
    // reviving the old parameter.
    shownParameterId = juce::String();
    valueText = std::move(text);
    nameText = name + ":";
    dirty = true;
}

void QuibDisplay::parameterValueChanged(juce::String parameterId, float value)
{
    // Changes to any parameter other than the one shown are dropped, so moving one control never
    // replaces the texts of another.
    if (parameterId != shownParameterId)
        return;
    shownValue = value;
    dirty = true;
}

void QuibDisplay::timerCallback()
{
    if (dirty)
    {
        dirty = false;
        // With no parameter shown, as after setText, the stored texts are repainted unchanged. An
        // id the parameter state does not know also leaves the texts as they were.
        if (shownParameterId.isNotEmpty())
            if (juce::AudioProcessorParameter* parameter = model.parameterState().getParameter(shownParameterId))
            {
                // The value text is limited to 20 characters and the name to 50, each the maximum
                // length passed to the parameter.
                valueText = parameter->getText(shownValue, 20);
                nameText = parameter->getName(50) + ":";
            }
        repaint();
    }

    // The preset name is compared on every tick, whether dirty or not, because nothing calls in
    // when it changes.
    const auto presetName = model.presetName();
    if (presetName != shownPresetName)
    {
        shownPresetName = presetName;
        repaint();
    }
}

void QuibDisplay::paint(juce::Graphics& g)
{
    // A zero-sized box is skipped before any image work; the shade needs a non-empty mask.
    if (getWidth() <= 0 || getHeight() <= 0)
        return;

    const auto background = findColour(QuibLookAndFeel::backgroundColourId);
    g.fillAll(background);

    g.setColour(juce::Colour(0xff779966).interpolatedWith(background, 0.1f).darker(0.1f));
    g.fillRoundedRectangle(getLocalBounds().toFloat(), 2.0f);

    paintShade(g);

    // Glyphs that would end past a row's width are left out, without an ellipsis.
    static const TextRow rows[] = {
        {&QuibDisplay::shownPresetName, 24.0f, 5, juce::Justification::topLeft},
        {&QuibDisplay::nameText, 18.0f, 50, juce::Justification::topLeft},
        {&QuibDisplay::valueText, 32.0f, 65, juce::Justification::topRight},
    };
    g.setColour(kTextColour);
    for (const auto& row : rows)
    {
        g.setFont(juce::Font("Verdana", row.height, juce::Font::bold).withHorizontalScale(0.9f));
        // Every row is drawn in the same box, 188 px wide from x = 10 and 100 px tall from the
        // row's y, with its own justification and no ellipsis.
        g.drawText(this->*row.text, 10, row.y, 188, 100, row.justification, false);
    }
}

// An inner shade along the box's edge: a slightly shrunk outline stroked into a mask,
// blurred, and drawn clipped to the box.
void QuibDisplay::paintShade(juce::Graphics& g)
{
    juce::Path outline;
    outline.addRoundedRectangle(getLocalBounds().toFloat(), 1.0f);
    const auto bounds = outline.getBounds().getSmallestIntegerContainer();
    // The mask covers the outline's bounds together with the blur radius plus one, within the
    // current clip. When that leaves nothing, there is nothing to shade.
    const auto area = DropShadowRenderer::maskArea(bounds, {}, kShadeRadius + 1, g.getClipBounds());
    if (area.isEmpty())
        return;

    juce::Image mask(juce::Image::SingleChannel, area.getWidth(), area.getHeight(), true);
    {
        juce::Graphics maskGraphics(mask);
        // Moves the outline into mask coordinates, then shrinks it by 1 - 6/width horizontally and
        // 1 - 6/height vertically. For a 200 x 100 box that is 0.97 and 0.94, about 3 px in from
        // each side.
        const auto transform =
            juce::AffineTransform::translation(static_cast<float>(-area.getX()), static_cast<float>(-area.getY()))
                .scaled(1.0f - kShadeShrink / static_cast<float>(bounds.getWidth()),
                        1.0f - kShadeShrink / static_cast<float>(bounds.getHeight()),
                        static_cast<float>(area.getX() + area.getWidth() / 2),
                        static_cast<float>(area.getY() + area.getHeight() / 2));
        maskGraphics.setColour(juce::Colours::white);
        maskGraphics.strokePath(
            outline, juce::PathStrokeType(kShadeStroke, juce::PathStrokeType::mitered, juce::PathStrokeType::butt),
            transform);
    }
    // The blur spreads the stroked band both ways. The clip to the outline below keeps only the
    // part inside the box, which gives the inner shading.
    stackBlurSingleChannel(mask, kShadeRadius);

    juce::Graphics::ScopedSaveState saved(g);
    g.reduceClipRegion(outline);
    DropShadowRenderer::drawMask(g, mask, area.getPosition(), kShadeColour);
}
