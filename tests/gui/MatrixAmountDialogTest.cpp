// The amount dialog of the modulation overlay: where it opens and that it stays inside the
// panel, its rows, what turning a knob shows and stores, the amount source, snap and delete,
// rows whose connection went away, and a picture of the panel with cables and the dialog.
#include "engine/modulation/ModMatrix.h"
#include "gui/widgets/QuibDisplay.h"
#include "support/MatrixOverlayFixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
using M = ModMatrix;

// Press helpers, connector lookups, model access and rendering come from the overlay fixture.
// These helpers add opening the dialog and reaching its rows.
class MatrixAmountDialog : public MatrixOverlayFixture
{
protected:
    // The target's amount display, as the user clicks it.
    Landed openFromButton(const char* targetName)
    {
        // The press lands 12 pixels right of the connector's left edge, the middle of its 24-pixel
        // square, and 14 above its top. That point lies in the amount display's press area, which
        // reaches 40 pixels above the square.
        const auto& c = connector(targetName);
        return press(c.x + 12, c.y - 14);
    }

    // at() throws on a row index past the end instead of reading outside the rows.
    const ConntectorIntensityDialog::Row& row(size_t i) { return dialog().getRows().at(i); }

    QuibDisplay& display() { return panel().getDisplay(); }

    // Connects sources 0 to count - 1, so count must not exceed the number of sources, and a
    // refused connection fails the test.
    void connectSources(int count, int target)
    {
        for (int s = 0; s < count; ++s)
            ASSERT_TRUE(model().addConnection(s, target));
    }
};

struct PlacementCase
{
    const char* what;
    const char* target;
    int rows;
    bool byRightClick; // else by the target's amount display
    // The expected bounds are in panel coordinates.
    juce::Rectangle<int> expected;
};

// The height is 40 plus 101 per row in a column, and the width is 10 plus 100 per column. So 1 row
// gives 141, 3 rows 343 and 6 rows 646. Nine rows give two columns of up to 5, or 210 by 545, and
// every source gives four columns of up to 7, or 410 by 747. The clamped cases end at 1026 + 110 =
// 1136 and 254 + 646 = 900.
const PlacementCase kPlacements[] = {
    {"one row, beside the amount display", "Filter1Cutoff", 1, false, {659, 213, 110, 141}},
    {"three rows", "Filter1Cutoff", 3, false, {659, 112, 110, 343}},
    {"a target near the left edge starts at 0", "Osc1Volume", 1, false, {0, 301, 110, 141}},
    {"a right-click connect centres it on the connector", "Filter1Cutoff", 1, true, {675, 252, 110, 141}},
    {"kept inside the right edge", "Lfo2Rate", 1, false, {1026, 549, 110, 141}},
    {"kept inside the top edge", "Filter1Cutoff", 6, false, {659, 0, 110, 646}},
    {"kept inside the bottom edge", "Lfo2Rate", 6, false, {1026, 254, 110, 646}},
    {"nine rows take two columns", "Filter1Cutoff", 9, false, {659, 11, 210, 545}},
    {"every source into one target still fits the panel", "Lfo2Rate", M::numSources, false, {726, 153, 410, 747}},
};

TEST_F(MatrixAmountDialog, OpensWhereItShouldAndStaysInsideThePanel)
{
    for (const auto& c : kPlacements)
    {
        SCOPED_TRACE(c.what);
        // Each case starts from an empty matrix, so earlier cases leave no rows behind.
        clearMatrix();
        open();
        const int target = connector(c.target).index;
        if (c.byRightClick)
        {
            // By right-click only rows - 1 sources are connected first. Pressing the target and
            // then right-clicking LFO 1 makes the last connection and opens the dialog.
            connectSources(c.rows - 1, target);
            pressConnector(c.target);
            pressConnector("LFO 1", true);
        }
        else
        {
            connectSources(c.rows, target);
            EXPECT_EQ(openFromButton(c.target), Landed::targetButton);
        }

        ASSERT_TRUE(overlay().isDialogOpen());
        EXPECT_EQ(dialog().getRows().size(), static_cast<size_t>(c.rows));
        EXPECT_EQ(dialog().getBounds(), c.expected);
        // Neither the dialog nor any of its children may reach outside its container.
        EXPECT_TRUE(overlay().getLocalBounds().contains(dialog().getBounds()));
        for (const auto* child : dialog().getChildren())
            EXPECT_TRUE(dialog().getLocalBounds().contains(child->getBounds())) << child->getName();
    }
}

TEST_F(MatrixAmountDialog, EachRowHoldsItsConnectionsControls)
{
    model().addConnection(M::lfo1Source, M::filter1CutoffTarget);
    model().addConnection(M::modWheelSource, M::filter1CutoffTarget);
    model().setConnectionAmount(M::lfo1Source, M::filter1CutoffTarget, 0.75f, false);
    model().setConnectionSnap(M::lfo1Source, M::filter1CutoffTarget, true);
    model().setConnectionAmountSource(M::modWheelSource, M::filter1CutoffTarget, M::velocitySource);
    openFromButton("Filter1Cutoff");
    ASSERT_EQ(dialog().getRows().size(), 2u);

    struct Expected
    {
        const char* source;
        double knob;
        bool snap;
        int amountSourceId;
    };
    // Combo ids are the source index + 1, because JUCE keeps id 0 for no selection. The LFO 1 row
    // was never given an amount source and shows plusOneSource, and the untouched ModWheel knob
    // stands at 0.5, its double-click value.
    const Expected expected[] = {{"LFO 1", 0.75, true, M::plusOneSource + 1},
                                 {"ModWheel", 0.5, false, M::velocitySource + 1}};
    for (size_t i = 0; i < 2; ++i)
    {
        const auto& r = row(i);
        const auto& e = expected[i];
        // Rows stack 101 pixels apart from y 20, and each control keeps a fixed offset inside its
        // row, the amount-source combo ending at y + 96.
        const int y = 20 + 101 * static_cast<int>(i);
        EXPECT_EQ(r.name->getText(), e.source);
        EXPECT_EQ(r.name->getName(), e.source);
        EXPECT_EQ(r.name->getBounds(), juce::Rectangle<int>(10, y, 90, 14));
        EXPECT_EQ(r.knob->getBounds(), juce::Rectangle<int>(10, y + 14, 90, 40));
        EXPECT_TRUE(r.knob->bipolar && r.knob->showArc);
        EXPECT_DOUBLE_EQ(r.knob->getValue(), e.knob);
        EXPECT_DOUBLE_EQ(r.knob->getDoubleClickReturnValue(), 0.5);
        EXPECT_EQ(r.remove->getBounds(), juce::Rectangle<int>(75, y + 24, 20, 20));
        EXPECT_EQ(r.snap->getBounds(), juce::Rectangle<int>(16, y + 24, 20, 20));
        EXPECT_EQ(r.snap->caption, "S");
        EXPECT_EQ(r.snap->getToggleState(), e.snap);
        EXPECT_EQ(r.caption->getText(), "CONTROL AMOUNT");
        EXPECT_EQ(r.caption->getName(), "MODULATE AMOUNT");
        EXPECT_EQ(r.caption->getBounds(), juce::Rectangle<int>(10, y + 54, 90, 14));
        EXPECT_EQ(r.amountSource->getBounds(), juce::Rectangle<int>(18, y + 68, 74, 28));
        EXPECT_EQ(r.amountSource->getSelectedId(), e.amountSourceId);
    }

    auto& combo = *row(0).amountSource;
    ASSERT_EQ(combo.getNumItems(), M::numSources);
    for (int s = 0; s < M::numSources; ++s)
    {
        EXPECT_EQ(combo.getItemId(s), s + 1);
        EXPECT_EQ(combo.getItemText(s), M::sourceName(s));
    }
}

struct KnobCase
{
    const char* what;
    int source, target;
    bool snap;
    double knob;
    const char* name;
    const char* value;
    float depth;
};

const KnobCase kKnobCases[] = {
    {"a quarter of 24 semitones", M::lfo1Source, M::osc1TuneTarget, false, 0.75, "Osc1Tune", "6.00", 0.25f},
    {"snapped to a whole semitone", M::lfo1Source, M::osc1TuneTarget, true, 0.6, "Osc1Tune", "1", 1.0f / 24.0f},
    {"snapped to nothing is 0, not -0", M::lfo1Source, M::osc1TuneTarget, true, 0.45, "Osc1Tune", "0", 0.0f},
    {"an LFO rate from +2: 100 x 2 x 1", M::plusTwoSource, M::lfo1RateTarget, false, 1.0, "Lfo1Rate", "200.00", 1.0f},
    {"a snapped pulse width at the knob's end", M::lfo1Source, M::osc1PwTarget, true, 1.0, "Osc1Pw", "1", 2.0f},
    {"negative amounts", M::velocitySource, M::masterPanTarget, false, 0.25, "MasterPan", "-0.25", -0.25f},
};

TEST_F(MatrixAmountDialog, TurningAKnobStoresTheAmountAndShowsItInTheTargetsUnits)
{
    for (const auto& c : kKnobCases)
    {
        SCOPED_TRACE(c.what);
        model().addConnection(c.source, c.target);
        model().setConnectionSnap(c.source, c.target, c.snap);
        // The dialog opens through the target's own amount display, found by the target's index
        // among the connectors.
        for (const auto& place : kMatrixConnectors)
            if (!place.isSource && place.index == c.target)
                openFromButton(place.name);
        ASSERT_EQ(dialog().getTarget(), c.target);

        // Synchronous notification runs the knob's listener before the checks, so the display and
        // the model already hold the new amount.
        row(0).knob->setValue(c.knob, juce::sendNotificationSync);
        EXPECT_EQ(display().getNameText(), juce::String(c.name) + ":");
        EXPECT_EQ(display().getValueText(), c.value);
        // Index 0 is the only connection, since each case removes its connection before the next
        // one starts.
        EXPECT_NEAR(model().connectionsForTarget(c.target).at(0).depth, c.depth, 1e-6f);
        model().removeConnection(c.source, c.target);
        press(600, 200); // closes the dialog, which may cover the next target's display
    }
}

TEST_F(MatrixAmountDialog, HoveringAKnobShowsItsAmount)
{
    model().addConnection(M::lfo1Source, M::osc1TuneTarget);
    model().setConnectionAmount(M::lfo1Source, M::osc1TuneTarget, 0.75f, false);
    openFromButton("Osc1Tune");
    display().setText("Other", "text");

    auto& knob = *row(0).knob;
    // (45, 20) lies inside the knob's 90 by 40 box.
    knob.mouseEnter(eventAt(knob, {45, 20}));
    EXPECT_EQ(display().getNameText(), "Osc1Tune:");
    EXPECT_EQ(display().getValueText(), "6.00");
    EXPECT_EQ(model().connections().at(0).modIntensity, 0.75f) << "the same amount written again";
}

// The knob shows an amount only within 0..1 and to its 0.001 steps: hovering and snap must
// not put its position in place of what a preset stored.
TEST_F(MatrixAmountDialog, HoverAndSnapKeepAStoredAmountTheKnobCannotShow)
{
    // Two stored amounts the knob cannot show: 1.5 lies past its end, and 0.12345 is finer than
    // its 0.001 steps.
    load("<Quib-One version=\"6\" presetName=\"Beyond\"><matrix>"
         "<connection source=\"3\" target=\"2\" modIntensity=\"1.5\"/>"
         "<connection source=\"4\" target=\"2\" modIntensity=\"0.12345\"/></matrix></Quib-One>");
    openFromButton("Osc1Tune");
    ASSERT_EQ(dialog().getRows().size(), 2u);
    EXPECT_EQ(row(0).knob->getValue(), 1.0) << "the knob's end";
    const auto intensity = [this](size_t i) { return model().connections().at(i).modIntensity; };

    const struct
    {
        size_t row;
        const char* shown; // depth x 24 semitones
        float stored;
    } hovers[] = {{0, "96.00", 1.5f}, {1, "-13.61", 0.12345f}};
    for (const auto& h : hovers)
    {
        SCOPED_TRACE(h.row);
        auto& knob = *row(h.row).knob;
        knob.mouseEnter(eventAt(knob, {45, 20}));
        EXPECT_EQ(display().getValueText(), h.shown);
        EXPECT_EQ(intensity(h.row), h.stored);
    }

    // Snap quantises the stored amount (4 x 24 is whole already), not the knob's position.
    click(*row(0).snap);
    // Snap drops the decimals. The depth 4 is already whole, so it stays, and the intensity keeps
    // 1.5 rather than the knob's 1.0.
    EXPECT_EQ(display().getValueText(), "96");
    EXPECT_FLOAT_EQ(model().connections().at(0).depth, 4.0f);
    EXPECT_FLOAT_EQ(intensity(0), 1.5f);
    click(*row(0).snap);
    EXPECT_EQ(display().getValueText(), "96.00");
    EXPECT_FLOAT_EQ(intensity(0), 1.5f);

    // Turning the knob is the user's edit: its position is stored.
    row(0).knob->setValue(0.75, juce::sendNotificationSync);
    // Only a turn of the knob replaces the stored amount: 0.75 is stored and shown as 6.00.
    EXPECT_EQ(intensity(0), 0.75f);
    EXPECT_EQ(display().getValueText(), "6.00");
}

TEST_F(MatrixAmountDialog, ChoosingAnAmountSourceStoresItAndLeavesTheDisplayAlone)
{
    model().addConnection(M::lfo1Source, M::filter1CutoffTarget);
    openFromButton("Filter1Cutoff");
    display().setText("Shown", "before");

    row(0).amountSource->setSelectedId(M::velocitySource + 1, juce::sendNotificationSync);
    // The combo id, one more than the source index, is stored as the index itself.
    EXPECT_EQ(model().connections().at(0).amountsource, M::velocitySource);
    EXPECT_EQ(row(0).amountSource->getText(), "Velocity");
    // Choosing an amount source changes no amount, so the display keeps what it showed.
    EXPECT_EQ(display().getNameText(), "Shown:");
    EXPECT_EQ(display().getValueText(), "before");
}

TEST_F(MatrixAmountDialog, SnapQuantisesAtOnceAndTheAmountStaysWhenSwitchedOff)
{
    model().addConnection(M::lfo1Source, M::osc1TuneTarget);
    openFromButton("Osc1Tune");
    row(0).knob->setValue(0.6, juce::sendNotificationSync);
    // Knob 0.6 gives depth 0.2² = 0.04, which is 0.96 semitones.
    EXPECT_NEAR(model().connections().at(0).depth, 0.04f, 1e-6f);

    click(*row(0).snap);
    auto stored = model().connections().at(0);
    EXPECT_TRUE(stored.snap);
    // Snap rounds 0.96 to 1 semitone at once, making the depth 1/24 ≈ 0.0417 and the intensity 0.5
    // + √(1/24) / 2 ≈ 0.6021 to match.
    EXPECT_NEAR(stored.depth, 1.0f / 24.0f, 1e-6f);
    EXPECT_NEAR(stored.modIntensity, 0.6021f, 1e-4f);
    EXPECT_EQ(display().getValueText(), "1");
    EXPECT_TRUE(row(0).snap->getToggleState());

    click(*row(0).snap);
    stored = model().connections().at(0);
    EXPECT_FALSE(stored.snap);
    // The knob now stands at the snapped position (to its 0.001 steps).
    EXPECT_NEAR(row(0).knob->getValue(), 0.602, 1e-9);
    // The knob rounds 0.6021 to 0.602, so the depth matches only within 1e-4. The display shows
    // decimals again, as 1.00.
    EXPECT_NEAR(stored.depth, 1.0f / 24.0f, 1e-4f);
    EXPECT_EQ(display().getValueText(), "1.00");
}

TEST_F(MatrixAmountDialog, DeletingRowsRemovesConnectionsAndTheLastOneClosesTheDialog)
{
    model().addConnection(M::lfo1Source, M::filter1CutoffTarget);
    model().addConnection(M::velocitySource, M::filter1CutoffTarget);
    model().setConnectionAmount(M::lfo1Source, M::filter1CutoffTarget, 1.0f, false);
    // A tick draws the cable and the amount display. The two pixel checks prove both were drawn,
    // so plain pixels after the deletes show that both were removed.
    overlay().timerCallback();
    const auto& cutoff = connector("Filter1Cutoff");
    // This point, 4 right of the square's left edge and 16 above its top, lies inside the target's
    // amount display.
    const auto amountDisplay = juce::Point<int>(cutoff.x + 4, cutoff.y - 16);
    const auto onCable = cablePoint("LFO 1", "Filter1Cutoff", 0.5f);
    ASSERT_NE(renderOverlay().getPixelAt(amountDisplay.x, amountDisplay.y), juce::Colour(kPlain));
    ASSERT_NE(renderOverlay().getPixelAt(onCable.x, onCable.y), juce::Colour(kPlain));
    openFromButton("Filter1Cutoff");

    click(*row(0).remove);
    // Removing the first row deletes LFO 1's connection and keeps Velocity's.
    EXPECT_EQ(pairs(), (std::vector<std::pair<int, int>>{{M::velocitySource, M::filter1CutoffTarget}}));
    ASSERT_TRUE(overlay().isDialogOpen());
    ASSERT_EQ(dialog().getRows().size(), 1u);
    EXPECT_EQ(row(0).name->getText(), "Velocity");
    // With one row left the dialog shrinks back to the one-row size and place, 110 by 141 at (659,
    // 213).
    EXPECT_EQ(dialog().getBounds(), juce::Rectangle<int>(659, 213, 110, 141));

    click(*row(0).remove);
    EXPECT_TRUE(pairs().empty());
    EXPECT_FALSE(overlay().isDialogOpen());
    // The dialog is closed and hidden, not merely emptied.
    EXPECT_FALSE(dialog().isVisible());

    // Within a tick the cable and the amount display are gone.
    overlay().timerCallback();
    const auto image = renderOverlay();
    EXPECT_EQ(image.getPixelAt(amountDisplay.x, amountDisplay.y), juce::Colour(kPlain));
    // Points at a quarter, half and three quarters along the former cable must all be plain.
    for (const float t : {0.25f, 0.5f, 0.75f})
    {
        const auto point = cablePoint("LFO 1", "Filter1Cutoff", t);
        EXPECT_EQ(image.getPixelAt(point.x, point.y), juce::Colour(kPlain)) << t;
    }
}

// A preset load or a host-state restore replaces the sound under the open dialog. Until the
// overlay's next tick has read the new sound, what is done in the dialog writes nothing (its
// knob still stands where the old sound had it); the tick shows the new amount, or closes the
// dialog when the new sound lacks the connection, and edits then act on the new sound.
TEST_F(MatrixAmountDialog, APresetLoadOrRestoreUnderTheOpenDialogIsReadBeforeAnyEdit)
{
    // Builds a one-connection preset from Velocity into the given target at the given amount.
    const auto preset = [](float amount, int target) {
        return "<Quib-One version=\"6\" presetName=\"Other\"><matrix><connection source=\"" +
               juce::String(M::velocitySource) + "\" target=\"" + juce::String(target) + "\" modIntensity=\"" +
               juce::String(amount) + "\"/></matrix></Quib-One>";
    };
    const struct
    {
        const char* what;
        std::function<void()> replaceSound;
        bool kept; // the new sound has the dialog's connection, at 0.2
    } cases[] = {
        {"a preset with the connection at another amount", [&] { load(preset(0.2f, M::osc1TuneTarget)); }, true},
        {"a host-state restore with the connection at another amount",
         [&] {
             // The state as a host saved it with the amount at 0.2, restored over 0.733.
             model().setConnectionAmount(M::velocitySource, M::osc1TuneTarget, 0.2f, false);
             // The state is saved at 0.2 and the live amount set back to 0.733, so the restore
             // brings 0.2 back over it.
             juce::MemoryBlock state;
             processor->getStateInformation(state);
             model().setConnectionAmount(M::velocitySource, M::osc1TuneTarget, 0.733f, false);
             processor->setStateInformation(state.getData(), static_cast<int>(state.getSize()));
         },
         true},
        {"a preset without a connection into the target", [&] { load(preset(0.6f, M::osc1PwTarget)); }, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        clearMatrix();
        model().addConnection(M::velocitySource, M::osc1TuneTarget);
        model().setConnectionAmount(M::velocitySource, M::osc1TuneTarget, 0.733f, false);
        openFromButton("Osc1Tune");
        ASSERT_TRUE(overlay().isDialogOpen());

        c.replaceSound();
        // This is a snapshot of the replaced sound. The knob nudge and the amount-source choice
        // that follow must leave it unchanged.
        const auto replaced = model().connections();
        row(0).knob->setValue(row(0).knob->getValue() + 0.02, juce::sendNotificationSync);
        row(0).amountSource->setSelectedId(M::plusTwoSource + 1, juce::sendNotificationSync);
        EXPECT_EQ(model().connections(), replaced) << "a stale row wrote into the new sound";

        // The tick reads the new sound: it keeps the dialog with the knob at 0.2, or closes the
        // dialog when the connection is gone.
        overlay().timerCallback();
        EXPECT_EQ(overlay().isDialogOpen(), c.kept);
        if (!c.kept)
            continue;
        ASSERT_EQ(dialog().getRows().size(), 1u);
        EXPECT_NEAR(row(0).knob->getValue(), 0.2, 1e-9);
        // After the tick, an edit writes into the new sound again.
        row(0).knob->setValue(0.22, juce::sendNotificationSync);
        EXPECT_FLOAT_EQ(model().connections().at(0).modIntensity, 0.22f);
        // Closes the dialog before the next case opens it again.
        press(600, 200);
    }
}

TEST_F(MatrixAmountDialog, PressesInsideKeepItOpenAndPressesOutsideCloseIt)
{
    model().addConnection(M::lfo1Source, M::filter1CutoffTarget);
    model().addConnection(M::lfo2Source, M::masterVolumeTarget);
    openFromButton("Filter1Cutoff");
    // The dialog's origin plus the centre of the name label gives a panel point on the first row's
    // name.
    const auto inDialog = dialog().getBounds().getPosition() + row(0).name->getBounds().getCentre();

    EXPECT_EQ(press(inDialog.x, inDialog.y), Landed::dialog);
    EXPECT_TRUE(overlay().isDialogOpen());

    // Another connected target's display switches the dialog to it.
    EXPECT_EQ(openFromButton("MasterVolume"), Landed::targetButton);
    EXPECT_TRUE(overlay().isDialogOpen());
    EXPECT_EQ(dialog().getTarget(), M::masterVolumeTarget);

    // A press on the panel's knob closes the dialog and does not turn the knob.
    EXPECT_EQ(press(1074, 486), Landed::overlay);
    EXPECT_FALSE(overlay().isDialogOpen());
    EXPECT_EQ(press(1074, 486), Landed::panel) << "at rest again";

    // A target without connections opens nothing and closes an open dialog.
    openFromButton("Filter1Cutoff");
    // NoisePan has no connections: the press lands on its display yet opens no dialog, and it
    // closes the open one.
    EXPECT_EQ(openFromButton("NoisePan"), Landed::targetButton);
    EXPECT_FALSE(overlay().isDialogOpen());
    // Closing also removes the dialog from its parent.
    EXPECT_EQ(dialog().getParentComponent(), nullptr);
}

TEST_F(MatrixAmountDialog, PictureOfThePanelWithCablesAndTheDialog)
{
    const std::pair<const char*, const char*> cables[] = {
        {"LFO 1", "Filter1Cutoff"}, {"ModWheel", "Filter1Cutoff"}, {"ADSR 1", "Osc2Tune"}, {"Velocity", "MasterVolume"},
        {"SubOsc", "FM"},           {"MOD Env", "Lfo2Rate"},       {"LFO 2", "Osc1Pw"},
    };
    // Each cable is made by pressing the source connector and then the target connector.
    for (const auto& [from, to] : cables)
    {
        pressConnector(from);
        pressConnector(to);
    }
    model().setConnectionAmount(M::lfo1Source, M::filter1CutoffTarget, 0.85f, false);
    model().setConnectionAmount(M::modWheelSource, M::filter1CutoffTarget, 0.3f, false);
    model().setConnectionAmount(M::adsr1Source, M::osc2TuneTarget, 0.6f, true);
    model().setConnectionAmount(M::lfo2Source, M::osc1PwTarget, 1.0f, false);
    // A tick reads the new connections and amounts before the dialog opens.
    overlay().timerCallback();
    openFromButton("Filter1Cutoff");
    ASSERT_EQ(dialog().getRows().size(), 2u);
    // As after the first ticks: the panel adapted to the serial filter routing and the LFO
    // triggers, and the display showing the hovered amount.
    auto& knob = *row(0).knob;
    knob.mouseEnter(eventAt(knob, {45, 20}));
    panel().timerCallback();
    display().timerCallback();

    const auto picture = guiprobe::render(panel());
    guiprobe::writePicture(picture, "matrix-overlay.png");
    // The dialog's frame in the text colour around the background colour.
    const auto box = dialog().getBounds();
    const auto around = box.expanded(60, 20).getIntersection(picture.getBounds());
    // A threefold enlargement of the dialog and its surroundings is written out for inspection by
    // eye.
    guiprobe::writePicture(picture.getClippedImage(around).rescaled(around.getWidth() * 3, around.getHeight() * 3,
                                                                    juce::Graphics::lowResamplingQuality),
                           "matrix-dialog-zoomed.png");
    EXPECT_TRUE(guiprobe::near(picture.getPixelAt(box.getX() + 12, box.getCentreY()), juce::Colour(0xff111213), 8));
    EXPECT_TRUE(guiprobe::near(picture.getPixelAt(box.getX() + 14, box.getY() + 16), juce::Colour(0xffafaca7), 8));
}
} // namespace
