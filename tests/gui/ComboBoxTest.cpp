// The combo box: the keyboard never changes it, and its face, text box and arrow.
#include "gui/widgets/ControlGeometry.h"
#include "gui/widgets/QuibComboBox.h"
#include "gui/widgets/QuibLookAndFeel.h"
#include "support/GuiProbe.h"

#include <gtest/gtest.h>

namespace
{
// These are set on the shared look-and-feel in each fixture, and the tests below compare pixels
// against them.
const juce::Colour kText(0xff111213), kBackground(0xffafaca7);

class ComboBox : public testing::Test
{
protected:
    ComboBox()
    {
        QuibLookAndFeel::installAsDefault();
        auto& lookAndFeel = QuibLookAndFeel::getInstance();
        lookAndFeel.setColour(QuibLookAndFeel::textColourId, kText);
        lookAndFeel.setColour(QuibLookAndFeel::backgroundColourId, kBackground);
        // Item ids start at 1 because a JUCE combo box uses id 0 for no selection.
        for (int id = 1; id <= 4; ++id)
            box.addItem("MODE " + juce::String(id), id);
        box.setSize(120, 30);
    }

    QuibComboBox box;
};
} // namespace

TEST_F(ComboBox, KeysChangeNothing)
{
    box.setSelectedId(2);
    for (int key : {juce::KeyPress::upKey, juce::KeyPress::downKey, juce::KeyPress::leftKey, juce::KeyPress::rightKey,
                    juce::KeyPress::returnKey, juce::KeyPress::spaceKey})
    {
        SCOPED_TRACE(key);
        // The key must be reported as not consumed, and the selection must stay on item 2.
        EXPECT_FALSE(box.keyPressed(juce::KeyPress(key)));
        EXPECT_EQ(box.getSelectedId(), 2);
    }
    EXPECT_FALSE(box.getWantsKeyboardFocus());
    EXPECT_FALSE(box.isTextEditable());
}

TEST_F(ComboBox, ThirtyPixelsHighGivesATwentyPixelArrowAndATextBoxTwentyNarrower)
{
    const auto shape = ControlGeometry::comboShape(120, 30);
    EXPECT_FLOAT_EQ(shape.arrowSide, 20.0f);
    EXPECT_FLOAT_EQ(shape.text.x, 4.0f);
    EXPECT_FLOAT_EQ(shape.text.w, 100.0f);
}

TEST_F(ComboBox, FaceArrowAndSelectedText)
{
    // The face is 80% text colour and 20% background colour.
    const auto face = kText.interpolatedWith(kBackground, 0.2f);

    const auto empty = guiprobe::render(box, juce::Colour(0xffff00ff));
    EXPECT_EQ(empty.getPixelAt(10, 15), face);
    // x 110 is right of the text box, which runs from 4 to 104 (4 + 100). That spot is inside the
    // 20-pixel arrow.
    EXPECT_EQ(empty.getPixelAt(110, 12), kBackground) << "the arrow, in the background colour";
    EXPECT_FALSE(guiprobe::contains(empty, kBackground, {4, 0, 96, 30})) << "no text without a selection";

    box.setSelectedId(3);
    const auto selected = guiprobe::render(box, juce::Colour(0xffff00ff));
    EXPECT_TRUE(guiprobe::contains(selected, kBackground, {4, 0, 96, 30}));
    // The selected text is centred, so it doesn't reach x 10, and that pixel keeps the face
    // colour.
    EXPECT_EQ(selected.getPixelAt(10, 15), face) << "text is centred, away from the left edge";
}
