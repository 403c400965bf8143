// The modulation overlay: which presses it takes, the click sequences that pick a connector
// and connect it, the cables and amount displays it draws, and how it follows connections
// that change elsewhere.
#include "engine/modulation/ModMatrix.h"
#include "processor/QuibProperties.h"
#include "support/MatrixOverlayFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using M = ModMatrix;

class MatrixOverlay : public MatrixOverlayFixture
{
protected:
    // Samples the cable halfway along its length, at parameter 0.5 of cablePoint, where it is
    // furthest from both connector squares.
    static juce::Point<int> cableMiddle(const char* from, const char* to) { return cablePoint(from, to, 0.5f); }

    // What a cable of this colour at this alpha byte looks like over the plain background:
    // a dark stroke and then the coloured one, both at the same alpha.
    static juce::Colour cableOverPlain(juce::Colour colour, juce::uint8 alpha)
    {
        // The order matters: the dark stroke is blended over kPlain first and the coloured stroke
        // over that result, each at the same alpha byte. Swapping them gives a different expected
        // pixel.
        const auto under = juce::Colour(kPlain).overlaidWith(juce::Colour(0xff222120).withAlpha(alpha));
        return under.overlaidWith(colour.withAlpha(alpha));
    }
};

// Each case starts with an empty matrix and nothing picked.
struct Click
{
    // A null name makes the case call press with x and y; a named connector goes through
    // pressConnector, and x and y are ignored.
    const char* connector; // a connector's name, or null for the point
    int x, y;
    // When set, the press is sent as a right click. In the cases below, a right click on the
    // second connector of a pair also opens the dialog.
    bool right;
};

struct SequenceCase
{
    // Only describes the case; the generated test names use the case's index instead.
    const char* what;
    std::vector<Click> clicks;
    // One expected landing per click, in click order, so its length must match clicks.
    std::vector<Landed> landed;
    // Pairs are always (source, target), whichever of the two was clicked first. They are compared
    // in full with pairs(), so an extra or missing connection fails.
    std::vector<std::pair<int, int>> pairs; // the matrix afterwards
    const char* picked;                     // the connector picked afterwards, or null
    // When true, the dialog's target is compared with the last entry of pairs, so such a case must
    // list at least one pair.
    bool dialogOpen;
};

// The coordinates are zero because a named click never reads them.
Click at(const char* name, bool right = false)
{
    return {name, 0, 0, right};
}

Click point(int x, int y)
{
    return {nullptr, x, y, false};
}

// A press at a point tests the hit rules. For example, a target square's border line, a target's
// amount display and a point on the empty panel each cancel a pick. At rest, both a knob and a
// source square's border lines pass the press to the panel.
const SequenceCase kSequences[] = {
    {"a source then a target connects them",
     {at("LFO 1"), at("Filter1Cutoff")},
     {Landed::overlay, Landed::overlay},
     {{M::lfo1Source, M::filter1CutoffTarget}},
     nullptr,
     false},
    {"a target then a source connects them too",
     {at("Osc1Tune"), at("ModWheel")},
     {Landed::overlay, Landed::overlay},
     {{M::modWheelSource, M::osc1TuneTarget}},
     nullptr,
     false},
    {"a second source is picked instead",
     {at("LFO 1"), at("LFO 2")},
     {Landed::overlay, Landed::overlay},
     {},
     "LFO 2",
     false},
    {"a second target is picked instead",
     {at("Osc2Pw"), at("MasterPan")},
     {Landed::overlay, Landed::overlay},
     {},
     "MasterPan",
     false},
    {"the picked connector again puts it down",
     {at("Velocity"), at("Velocity")},
     {Landed::overlay, Landed::overlay},
     {},
     nullptr,
     false},
    {"a press on the empty panel while connecting cancels, and does not reach the control",
     {at("LFO 1"), point(1074, 486)},
     {Landed::overlay, Landed::overlay},
     {},
     nullptr,
     false},
    {"the border line of a target square is not inside it",
     {at("LFO 1"), point(708, 312)},
     {Landed::overlay, Landed::overlay},
     {},
     nullptr,
     false},
    {"a target's amount display is no connector",
     {at("LFO 1"), point(720, 285)},
     {Landed::overlay, Landed::overlay},
     {},
     nullptr,
     false},
    {"the border lines of a source square let the press through at rest",
     {point(868, 592), point(892, 592), point(880, 580), point(36, 476)},
     {Landed::panel, Landed::panel, Landed::panel, Landed::panel},
     {},
     nullptr,
     false},
    {"at rest a knob takes the press", {point(1074, 486)}, {Landed::panel}, {}, nullptr, false},
    {"connecting an existing pair adds nothing and comes to rest",
     {at("Velocity"), at("MasterVolume"), at("MasterVolume"), at("Velocity")},
     {Landed::overlay, Landed::overlay, Landed::overlay, Landed::overlay},
     {{M::velocitySource, M::masterVolumeTarget}},
     nullptr,
     false},
    {"a right click on the second connector connects and opens the dialog",
     {at("Filter1Cutoff"), at("LFO 1", true)},
     {Landed::overlay, Landed::overlay},
     {{M::lfo1Source, M::filter1CutoffTarget}},
     nullptr,
     true},
    {"the sources below the panel's sections connect to targets above them",
     {at("MOD Env"), at("Lfo2Rate"), at("SubOsc"), at("RING")},
     {Landed::overlay, Landed::overlay, Landed::overlay, Landed::overlay},
     {{M::modEnvSource, M::lfo2RateTarget}, {M::subOscSource, M::ringTarget}},
     nullptr,
     false},
};

class ClickSequence : public MatrixOverlay, public testing::WithParamInterface<SequenceCase>
{};

TEST_P(ClickSequence, LeavesTheMatrixAndThePickAsExpected)
{
    const auto& c = GetParam();
    std::vector<Landed> landed;
    // Each click goes through the connector path or the raw point path, as chosen by whether a
    // name is given.
    for (const auto& click : c.clicks)
        landed.push_back(click.connector != nullptr ? pressConnector(click.connector, click.right)
                                                    : press(click.x, click.y, click.right));
    EXPECT_EQ(landed, c.landed);
    EXPECT_EQ(pairs(), c.pairs);

    if (c.picked == nullptr)
    {
        // With nothing picked, the overlay reports kNoConnector instead of an index.
        EXPECT_EQ(overlay().getPickedConnector(), MatrixView::kNoConnector);
    }
    else
    {
        // ASSERT stops here so that kNoConnector is never used as an index into kMatrixConnectors
        // below.
        ASSERT_NE(overlay().getPickedConnector(), MatrixView::kNoConnector);
        EXPECT_STREQ(kMatrixConnectors[static_cast<size_t>(overlay().getPickedConnector())].name, c.picked);
    }
    EXPECT_EQ(overlay().isDialogOpen(), c.dialogOpen);
    if (c.dialogOpen)
    {
        // The dialog is expected to edit the target of the connection the right click just made.
        EXPECT_EQ(dialog().getTarget(), c.pairs.back().second);
    }

    // At rest again, the target buttons take their presses; while picked, the layer does.
    const bool picking = overlay().getPickedConnector() != MatrixView::kNoConnector;
    // Only the self flag is checked; the children flag is read but left unchecked.
    for (int i = 0; i < MatrixView::kNumTargetButtons; ++i)
    {
        bool self = false, children = false;
        overlay().getTargetButton(i).getInterceptsMouseClicks(self, children);
        EXPECT_EQ(self, !picking) << i;
    }
}

// Names are built from the index because gtest names allow only letters, digits and underscores,
// and the descriptions contain spaces.
INSTANTIATE_TEST_SUITE_P(Overlay, ClickSequence, testing::ValuesIn(kSequences),
                         [](const testing::TestParamInfo<SequenceCase>& param) {
                             return "Case" + std::to_string(param.index);
                         });

TEST_F(MatrixOverlay, WhileConnectingEveryPressGoesToTheLayer)
{
    pressConnector("ADSR 1");
    // The points include the knob that takes the press at rest, two corners and a spot on the
    // empty panel. With a connector picked, each of them hits the overlay.
    for (const auto& [x, y] : {std::pair{1074, 486}, {5, 5}, {1130, 895}, {600, 200}})
        EXPECT_EQ(panel().getComponentAt(x, y), &overlay()) << x << ", " << y;
}

TEST_F(MatrixOverlay, HoverMarksAConnectorOfTheOtherKindOnly)
{
    pressConnector("LFO 1");
    const auto target = centreOf("Filter1Cutoff"), source = centreOf("LFO 2");
    // updateHover returns true whenever the point belongs to the layer, and isHovering is true
    // only over a connector of the kind opposite to the picked one. A source over a picked source
    // therefore gives true, then false.
    EXPECT_TRUE(overlay().updateHover(target.x, target.y));
    EXPECT_TRUE(overlay().isHovering());
    EXPECT_TRUE(overlay().updateHover(source.x, source.y));
    EXPECT_FALSE(overlay().isHovering());
    EXPECT_FALSE(overlay().updateHover(600, 200));
    EXPECT_FALSE(overlay().isHovering());
    // Over a target's amount display: the layer's, but no connector to connect to.
    EXPECT_TRUE(overlay().updateHover(target.x, target.y - 30));
}

TEST_F(MatrixOverlay, CableAlphaByteRoundsTiesToEven)
{
    // The alpha is scaled by 255 and ties round to even. For example, 0.3f gives 76.5 and rounds
    // down to 76, while 0.5f gives 127.5 and rounds up to 128. Negative values and NaN clamp to 0,
    // and values above 1 clamp to 255.
    const std::pair<float, int> cases[] = {
        {0.3f, 0x4c}, // 76.5 in single precision: the tie goes to 76
        {0.5f, 128},  // 127.5: to 128
        {0.0f, 0},    {-0.2f, 0}, {1.0f, 255}, {1.7f, 255}, {std::nanf(""), 0},
    };
    for (const auto& [alpha, expected] : cases)
        EXPECT_EQ(MatrixView::cableAlphaByte(alpha), expected) << alpha;
}

TEST_F(MatrixOverlay, ACableAppearsWithinATickInItsSourceColourAtTheStoredTransparency)
{
    const auto middle = cableMiddle("LFO 1", "Filter1Cutoff");
    const auto plain = renderOverlay().getPixelAt(middle.x, middle.y);
    // Before any connection exists, the cable's midpoint must still show the plain background.
    ASSERT_EQ(plain, juce::Colour(kPlain));

    pressConnector("LFO 1");
    pressConnector("Filter1Cutoff");
    // A new connection is drawn only after the overlay's timer tick has picked it up.
    overlay().timerCallback();
    auto& settings = model().settings();
    // No tick runs between the two alphas, so the drawing must read cableAlpha from the settings
    // at paint time.
    for (const float alpha : {0.3f, 0.8f})
    {
        settings.cableAlpha = alpha;
        const auto expected = cableOverPlain(juce::Colour(0xff23ff22), MatrixView::cableAlphaByte(alpha));
        const auto seen = renderOverlay().getPixelAt(middle.x, middle.y);
        // A tolerance of 3 allows for rounding in the two blends.
        EXPECT_TRUE(guiprobe::near(seen, expected, 3))
            << alpha << ": " << seen.toDisplayString(true) << " instead of " << expected.toDisplayString(true);
    }
}

TEST_F(MatrixOverlay, EachSourceGroupHasItsCableColour)
{
    // Sources of the same group share a colour: the three envelopes, the two LFOs, and velocity
    // with noise colour. The sub oscillator has its own.
    const std::pair<int, juce::uint32> cases[] = {
        {M::adsrAmpSource, 0xffffff22},  {M::adsr1Source, 0xffffff22},       {M::modEnvSource, 0xffffff22},
        {M::lfo1Source, 0x9923ff22},     {M::lfo2Source, 0x9923ff22},        {M::subOscSource, 0xffffffff},
        {M::velocitySource, 0xffff2322}, {M::noiseColourSource, 0xffff2322},
    };
    for (const auto& [source, colour] : cases)
        EXPECT_EQ(MatrixView::cableColour(source), juce::Colour(colour)) << M::sourceName(source);
}

TEST_F(MatrixOverlay, ThePreviewCableIsOpaqueAndLightensOverAConnectorItCanConnectTo)
{
    pressConnector("LFO 1");
    // The preview cable runs from the picked connector's centre to the mouse, so its midpoint
    // moves with each mouse position.
    const auto from = centreOf("LFO 1");

    struct Case
    {
        juce::Point<int> mouse;
        juce::uint32 colour;
    };
    // Both expected colours are fully opaque. The second, over a target that LFO 1 can connect to,
    // differs from the first, which is over empty space.
    for (const auto& c : {Case{{500, 300}, 0xff992322}, Case{centreOf("Filter1Cutoff"), 0xffb66161}})
    {
        overlay().mouseMove(eventAt(overlay(), c.mouse));
        overlay().timerCallback();
        const auto middle = cablePoint(from, c.mouse, 0.5f);
        EXPECT_EQ(renderOverlay().getPixelAt(middle.x, middle.y), juce::Colour(c.colour));
    }
}

TEST_F(MatrixOverlay, ConnectionsFromAPresetShowAtTheNextTick)
{
    const auto middle = cableMiddle("ADSR 1", "Filter2Cutoff");
    load("<Quib-One version=\"6\" presetName=\"Cables\"><matrix>"
         "<connection source=\"1\" target=\"18\" modIntensity=\"1\"/>"
         "<connection source=\"15\" target=\"3\" modIntensity=\"0\"/></matrix></Quib-One>");
    // Loading alone draws nothing; the layer only picks up connections that change elsewhere on
    // its tick.
    EXPECT_EQ(renderOverlay().getPixelAt(middle.x, middle.y), juce::Colour(kPlain)) << "drawn before the tick";

    overlay().timerCallback();
    const auto image = renderOverlay();
    EXPECT_NE(image.getPixelAt(middle.x, middle.y), juce::Colour(kPlain));

    // Amount displays: a full positive bar on "Filter2Cutoff"; "P 2" has no connector and
    // draws no cable, but its full negative amount shows on "Osc1Pw".
    const auto& cutoff = connector("Filter2Cutoff");
    // This pixel, 20 right of and 20 above the connector, lies in the amount display, on the bar
    // of the connection at full positive amount.
    EXPECT_EQ(image.getPixelAt(cutoff.x + 20, cutoff.y - 20), juce::Colour(0xff349934));
    const auto& pw = connector("Osc1Pw");
    // The full negative amount fills its row from x + 4 to x + 20.
    EXPECT_EQ(image.getPixelAt(pw.x + 4, pw.y - 16), juce::Colour(0xff992434));
    EXPECT_EQ(image.getPixelAt(pw.x + 20, pw.y - 16), juce::Colour(0xff992434));
}

TEST_F(MatrixOverlay, AHugeStoredAmountDrawsItsBarToTheLayersEdge)
{
    // An amount of 1e30 tests that the bar length is limited rather than overflowing.
    load("<Quib-One version=\"6\" presetName=\"Huge\"><matrix>"
         "<connection source=\"1\" target=\"18\" modIntensity=\"1e30\"/></matrix></Quib-One>");
    overlay().timerCallback();
    const auto image = renderOverlay();
    const auto& cutoff = connector("Filter2Cutoff");
    EXPECT_EQ(image.getPixelAt(cutoff.x + 20, cutoff.y - 16), juce::Colour(0xff349934));
    // The bar runs on past its display to the layer's last column, which bounds the huge length.
    EXPECT_EQ(image.getPixelAt(image.getWidth() - 1, cutoff.y - 16), juce::Colour(0xff349934));
    EXPECT_EQ(image.getPixelAt(image.getWidth() - 1, cutoff.y - 40), juce::Colour(kPlain)) << "only its row";
}

TEST_F(MatrixOverlay, AmountBarsShowEachConnectionsKnobDistanceFromTheCentre)
{
    const auto& cutoff = connector("Filter1Cutoff");
    // Two connections on one target give two rows in its amount display.
    model().addConnection(M::lfo1Source, M::filter1CutoffTarget);
    model().addConnection(M::modWheelSource, M::filter1CutoffTarget);
    // A knob value of 0.75 is a quarter turn past the 0.5 centre. Over the 20-pixel inner width
    // this draws a positive bar 10 pixels long, so left + 8 is inside it and left + 12 is not.
    model().setConnectionAmount(M::lfo1Source, M::filter1CutoffTarget, 0.75f, false); // half way right
    model().setConnectionAmount(M::modWheelSource, M::filter1CutoffTarget, 0.0f, false);
    overlay().timerCallback();
    const auto image = renderOverlay();

    // Inner area (x + 2, y - 21) to (x + 22, y - 7), one 7-pixel row per connection.
    const int left = cutoff.x + 2, top = cutoff.y - 21;
    EXPECT_EQ(image.getPixelAt(left + 1, top + 3), juce::Colour(0xff349934));
    EXPECT_EQ(image.getPixelAt(left + 8, top + 3), juce::Colour(0xff349934));
    EXPECT_EQ(image.getPixelAt(left + 12, top + 3), juce::Colour(0xff343434)) << "the bar ends at half width";
    // The second row starts 7 pixels lower. Its knob is at 0.0, the far negative end, so the
    // negative colour reaches left + 18.
    EXPECT_EQ(image.getPixelAt(left + 18, top + 10), juce::Colour(0xff992434));

    // A snapped pulse-width amount at the knob's end is longer than the display.
    const auto& pw = connector("Osc2Pw");
    model().addConnection(M::lfo1Source, M::osc2PwTarget);
    // Snapped at 1.0, the bar reaches pw.x + 28, past the right edge of the inner area at x + 22.
    model().setConnectionAmount(M::lfo1Source, M::osc2PwTarget, 1.0f, true);
    overlay().timerCallback();
    EXPECT_EQ(renderOverlay().getPixelAt(pw.x + 28, pw.y - 16), juce::Colour(0xff349934));
}
} // namespace
