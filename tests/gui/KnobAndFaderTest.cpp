// Knob and fader: the pointer angles and value arcs, the fader's bar, pixels of rendered
// controls, MIDI-learn presses and a drag that moves the bound parameter.
#include "gui/widgets/ControlGeometry.h"
#include "gui/widgets/QuibKnob.h"
#include "gui/widgets/QuibSliderAttachment.h"
#include "gui/widgets/QuibSliderComponent.h"
#include "processor/ParameterIds.h"
#include "support/EditorFixture.h"
#include "support/GuiProbe.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using namespace ControlGeometry;

// Colours written into the shared look-and-feel by colourKit, so that pixels can be compared with
// known values.
const juce::Colour kArc(0xff1772b3), kText(0xff111213), kBackground(0xffafaca7);

struct AngleCase
{
    float value;
    bool stepped;
    float pointer;
};

// The continuous rows fit (value − 0.5) × 4.71 rad, so 0.25 gives −1.1775. The stepped rows fit
// −1.57 + round(4 × value) × 0.785: 0.12 × 4 = 0.48 rounds to 0 and gives −1.57, while 0.13 × 4 =
// 0.52 rounds to 1 and gives −0.785.
const AngleCase kAngles[] = {
    {0.0f, false, -2.355f}, {0.5f, false, 0.0f},   {1.0f, false, 2.355f},  {0.25f, false, -1.1775f},
    {0.0f, true, -1.57f},   {0.12f, true, -1.57f}, {0.13f, true, -0.785f}, {0.5f, true, 0.0f},
    {0.63f, true, 0.785f},  {0.87f, true, 0.785f}, {0.88f, true, 1.57f},   {1.0f, true, 1.57f},
};

struct ArcCase
{
    float value;
    bool stepped, bipolar;
    Arc arc;
};

// A bipolar arc runs from the top (0) to the pointer, and a unipolar one runs from the lowest
// angle to the pointer; stepped unipolar starts at −1.57, the stepped minimum.
const ArcCase kArcs[] = {
    {0.5f, false, true, {0.0f, 0.0f}},      // bipolar at the centre: no arc
    {0.25f, false, true, {0.0f, -1.1775f}}, // counter-clockwise from the top
    {1.0f, false, true, {0.0f, 2.355f}},    {0.25f, false, false, {-2.355f, -1.1775f}},
    {1.0f, true, false, {-1.57f, 1.57f}},   {0.13f, true, false, {-1.57f, -0.785f}},
};

// Records which control the mouse entered.
struct RecordingCallback : QuibShowOnDisplayCallback
{
    // Keeps only the last slider reported, so one field shows whether any report arrived.
    void showOnDisplay(juce::Slider* source) override { shown = source; }
    juce::Slider* shown = nullptr;
};

// Writes into the single shared instance, so these colours stay in place for later tests until
// that instance is deleted.
void colourKit()
{
    auto& lookAndFeel = QuibLookAndFeel::getInstance();
    lookAndFeel.setColour(QuibLookAndFeel::sliderArcColourId, kArc);
    lookAndFeel.setColour(QuibLookAndFeel::textColourId, kText);
    lookAndFeel.setColour(QuibLookAndFeel::backgroundColourId, kBackground);
}

// A pixel on the ring of a 100 x 100 knob with its arc, at the given angle.
juce::Colour ringPixel(const juce::Image& image, float angle)
{
    const float r = knobRadius(100, 100, true) * 0.94f; // inside the ring's band 0.88r..r
    // Angle 0 is straight up and positive angles turn clockwise, hence sine for x and minus cosine
    // for y around the centre (50, 50).
    return image.getPixelAt(static_cast<int>(50.0f + r * std::sin(angle)),
                            static_cast<int>(50.0f - r * std::cos(angle)));
}
} // namespace

TEST(KnobGeometry, PointerAngles)
{
    for (const auto& c : kAngles)
    {
        SCOPED_TRACE(testing::Message() << c.value << (c.stepped ? " stepped" : ""));
        EXPECT_NEAR(knobAngles(c.value, c.stepped).pointer, c.pointer, 1e-5f);
    }
}

TEST(KnobGeometry, ValueArcs)
{
    for (const auto& c : kArcs)
    {
        SCOPED_TRACE(testing::Message() << c.value << (c.stepped ? " stepped" : "") << (c.bipolar ? " bipolar" : ""));
        const auto arc = knobValueArc(c.value, c.stepped, c.bipolar);
        EXPECT_NEAR(arc.from, c.arc.from, 1e-5f);
        EXPECT_NEAR(arc.to, c.arc.to, 1e-5f);
    }
}

// Both values fit the smaller side, 48, times 0.4 with the ring and 0.46 without it.
TEST(KnobGeometry, CapIsLargerWithoutTheRing)
{
    EXPECT_FLOAT_EQ(knobRadius(60, 48, true), 19.2f);
    EXPECT_FLOAT_EQ(knobRadius(60, 48, false), 22.08f);
}

// The rows fit (value − min) ÷ (max − min) × (height − 4): a 104 px track gives a 100 px bar at
// full value, and 3 within 2..4 gives half of it, 50.
TEST(FaderGeometry, BarGrowsFromNothingToTheTrackHeight)
{
    EXPECT_FLOAT_EQ(faderBarHeight(0.0, 0.0, 1.0, 104), 0.0f);
    EXPECT_FLOAT_EQ(faderBarHeight(0.25, 0.0, 1.0, 104), 25.0f);
    EXPECT_FLOAT_EQ(faderBarHeight(1.0, 0.0, 1.0, 104), 100.0f);
    EXPECT_FLOAT_EQ(faderBarHeight(3.0, 2.0, 4.0, 104), 50.0f); // relative to the slider's own range
}

TEST(KnobPicture, RingArcAndPointerFollowTheValue)
{
    QuibLookAndFeel::installAsDefault();
    colourKit();

    QuibKnob unipolar(false, true);
    unipolar.setSize(100, 100);
    // Value 0.75 puts the pointer at (0.75 − 0.5) × 4.71 = 1.1775 rad, so the arc spans −2.355 to
    // 1.1775; −1 lies inside it and 2 lies past it.
    unipolar.setValue(0.75);
    const auto image = guiprobe::render(unipolar, kBackground);
    EXPECT_TRUE(guiprobe::near(ringPixel(image, -1.0f), kArc, 40)) << "within the value";
    EXPECT_FALSE(guiprobe::near(ringPixel(image, 2.0f), kArc, 40)) << "past the value only the faint track";
    EXPECT_NE(ringPixel(image, 2.0f), kBackground);
    // The pointer at 1.1775 rad, between the cap's centre and its rim.
    const float along = knobRadius(100, 100, true) - 12.0f;
    EXPECT_TRUE(guiprobe::near(image.getPixelAt(static_cast<int>(50.0f + along * std::sin(1.1775f)),
                                                static_cast<int>(50.0f - along * std::cos(1.1775f))),
                               juce::Colour(0xff0c0c0c), 30));

    QuibKnob bipolar(true, true);
    bipolar.setSize(100, 100);
    bipolar.setValue(0.5);
    const auto centred = guiprobe::render(bipolar, kBackground);
    for (float angle : {-1.0f, 1.0f})
        EXPECT_FALSE(guiprobe::near(ringPixel(centred, angle), kArc, 40)) << "no arc at the centre";

    QuibKnob bare(true, false);
    bare.setSize(100, 100);
    bare.setValue(1.0);
    const auto plain = guiprobe::render(bare, kBackground);
    // Where the ring would be, the larger cap or the background: never the arc colour.
    EXPECT_FALSE(guiprobe::near(ringPixel(plain, 1.0f), kArc, 60));
    // The corner (2, 2) lies outside any circle drawn on the 100 x 100 area, so it keeps the
    // background.
    EXPECT_EQ(plain.getPixelAt(2, 2), kBackground);
}

TEST(FaderPicture, BarFromTheBottomOverTheTrack)
{
    QuibLookAndFeel::installAsDefault();
    colourKit();

    QuibSliderComponent fader;
    fader.setSize(30, 104);
    fader.setValue(0.5);
    const auto image = guiprobe::render(fader, kBackground);

    // The expected colours are rebuilt from the same mixes: the track is the base colour moved 80
    // % toward the background, and the bar is base moved 60 % toward the arc colour at alpha 0xcc,
    // laid over the track.
    const juce::Colour base(0xff776666);
    const auto track = base.interpolatedWith(kBackground, 0.8f);
    const auto bar = track.overlaidWith(base.interpolatedWith(kArc, 0.6f).withAlpha(static_cast<juce::uint8>(0xcc)));
    // At value 0.5 the bar is 50 px tall from the bottom, so y 90 lies inside it and y 20 lies
    // above it.
    EXPECT_TRUE(guiprobe::near(image.getPixelAt(15, 90), bar, 2));
    EXPECT_TRUE(guiprobe::near(image.getPixelAt(15, 20), track, 2));
    EXPECT_TRUE(guiprobe::near(image.getPixelAt(1, 50), kText, 2)) << "frame";

    fader.setValue(0.0);
    const auto empty = guiprobe::render(fader, kBackground);
    EXPECT_TRUE(guiprobe::near(empty.getPixelAt(15, 100), track, 2)) << "a bar of height 0";
}

using ControlTest = EditorFixture;

TEST_F(ControlTest, PressRecordsTheMidiLearnTargetOnlyWhenOneIsSet)
{
    QuibKnob knob(false, true);
    QuibSliderComponent fader;
    struct Case
    {
        juce::Slider& control;
        std::function<void(QuibAudioProcessor*, juce::String)> setTarget;
        const char* id;
    };
    const Case cases[] = {
        {knob, [&](QuibAudioProcessor* p, juce::String id) { knob.setMidiLearnTarget(p, id); }, ParameterIds::pan},
        {fader, [&](QuibAudioProcessor* p, juce::String id) { fader.setMidiLearnTarget(p, id); },
         ParameterIds::ampAttack},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.id);
        c.control.setSize(40, 100);
        // Volume is written first as a marker, so any later change to the recorded target is
        // visible.
        processor->touchedParameterId.set(ParameterIds::volume);
        c.control.mouseDown(guiprobe::mouseAtCentre(c.control));
        c.control.mouseUp(guiprobe::mouseAtCentre(c.control));
        EXPECT_EQ(processor->touchedParameterId.get(), ParameterIds::volume) << "no target, no record";

        c.setTarget(processor.get(), c.id);
        c.control.mouseDown(guiprobe::mouseAtCentre(c.control));
        c.control.mouseUp(guiprobe::mouseAtCentre(c.control));
        EXPECT_EQ(processor->touchedParameterId.get(), c.id);
        // Besides the id, the host index of the bound parameter must be recorded.
        EXPECT_EQ(processor->touchedParameterId.hostIndex().load(), parameter(c.id).getParameterIndex());

        // Every press overwrites, also one that leaves the value alone.
        processor->touchedParameterId.set(ParameterIds::volume);
        c.control.mouseDown(guiprobe::mouseAtCentre(c.control));
        c.control.mouseUp(guiprobe::mouseAtCentre(c.control));
        EXPECT_EQ(processor->touchedParameterId.get(), c.id);
    }
}

TEST_F(ControlTest, MouseEnterReportsToTheDisplayCallback)
{
    QuibKnob knob(false, true);
    QuibSliderComponent fader;
    for (juce::Slider* control : {static_cast<juce::Slider*>(&knob), static_cast<juce::Slider*>(&fader)})
    {
        // A fresh callback for each control, so a report left over from the knob cannot satisfy
        // the fader's check.
        RecordingCallback callback;
        control->setSize(40, 100);
        control->mouseEnter(guiprobe::mouseAtCentre(*control));
        EXPECT_EQ(callback.shown, nullptr);

        dynamic_cast<QuibSetOnDisplay*>(control)->setOnDisplay(&callback);
        control->mouseEnter(guiprobe::mouseAtCentre(*control));
        EXPECT_EQ(callback.shown, control);
    }
}

TEST_F(ControlTest, DraggingABoundKnobMovesItsParameter)
{
    // Satisfies the attachment's callback interface with empty methods, since only the parameter
    // value is checked.
    struct NoDisplay : QuibDisplayParemterChangedCallback
    {
        void parameterTouched(juce::String, float) override {}
        void setText(juce::String, juce::String) override {}
        void parameterValueChanged(juce::String, float) override {}
    } display;

    QuibKnob knob(false, true);
    knob.setSize(48, 48);
    QuibSliderAttachment attachment(state(), ParameterIds::volume, display, knob);
    EXPECT_DOUBLE_EQ(knob.getValue(), 0.5) << "the attachment takes the parameter's value";

    // 200 pixels of travel for the whole range: 60 pixels up adds 0.3.
    const juce::Point<float> start(24.0f, 24.0f);
    knob.mouseDown(guiprobe::mouseAt(knob, start));
    knob.mouseDrag(guiprobe::mouseAt(knob, start.translated(0.0f, -60.0f), start, true));
    knob.mouseUp(guiprobe::mouseAt(knob, start.translated(0.0f, -60.0f), start, true));
    // The tolerance absorbs pixel rounding in the drag's mapping to value.
    EXPECT_NEAR(parameter(ParameterIds::volume).getValue(), 0.8f, 0.002f);
}
