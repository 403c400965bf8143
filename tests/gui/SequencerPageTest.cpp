// The sequencer page: what its combo boxes show for each parameter value, and the three
// translucent boxes it paints with the strips between them left open.
#include "gui/pages/PageStyle.h"
#include "gui/pages/SequencerComponent.h"
#include "gui/widgets/QuibComboBox.h"
#include "gui/widgets/QuibLookAndFeel.h"
#include "processor/ParameterIds.h"
#include "support/ControlChecks.h"
#include "support/PageFixture.h"

#include <gtest/gtest.h>

class SequencerPage : public PageFixture
{
protected:
    SequencerComponent& sequencerPage() { return opened<SequencerComponent>(); }

    // Finds the control row whose parameter id matches and returns the child at the same index as
    // a combo box. The dynamic_cast on a reference throws std::bad_cast if that child is another
    // kind, and an unknown id throws logic_error, so either mistake fails the test instead of
    // returning a bad reference.
    juce::ComboBox& boxFor(const char* id)
    {
        auto& controls = sequencerPage().getControls();
        for (size_t i = 0; i < controls.size(); ++i)
            if (juce::String(controls.row(i).parameter) == id)
                return dynamic_cast<juce::ComboBox&>(controls.child(i));
        throw std::logic_error("no combo box");
    }
};

TEST_F(SequencerPage, TheCombosShowTheItemOfEachValueAndSetIt)
{
    struct ComboCase
    {
        const char* id;
        std::vector<const char*> texts; // for the values 0, 1, 2, ...
    };
    // Each list gives the item text for consecutive parameter values, so arpMode, with seven
    // texts, covers the values 0 to 6.
    const ComboCase cases[] = {
        {ParameterIds::arpMode,
         {"DOWN OCTAVE UP", "UP & DOWN", "UP OCTAVE DOWN", "UP & DOWN REPEATED", "PLAYED", "UP", "DOWN"}},
        {ParameterIds::arpRange, {"1", "2", "3"}},
        {ParameterIds::arpSeqSyncMode, {"TRIGGER", "HOST"}},
        {ParameterIds::arpSeqTempoSyncSpecial, {"-", "D", "T"}},
    };
    for (const auto& c : cases)
    {
        // Names the parameter in any failure reported from inside the shared check.
        SCOPED_TRACE(c.id);
        controlcheck::expectItemsForEachValue(boxFor(c.id), parameter(c.id), c.texts);
    }
}

TEST_F(SequencerPage, ThreeBoxesInTheBorderColourWithTheStripsBetweenOpen)
{
    auto& p = sequencerPage();
    const juce::Colour behind(0xffffffff);
    // The page is painted over an opaque white fill so that a translucent box can be compared with
    // white blended under it; without that fill there would be nothing to blend with.
    juce::Image image(juce::Image::RGB, p.getWidth(), p.getHeight(), true);
    {
        juce::Graphics g(image);
        g.fillAll(behind);
        p.paint(g);
    }
    const auto box = PageStyle::sectionBoxColour(p);
    // 0x14 is an alpha of 20 out of 255, about 8 percent.
    EXPECT_EQ(box.getAlpha(), 0x14);
    for (const auto& r : SequencerComponent::kBoxes)
        EXPECT_TRUE(guiprobe::near(image.getPixelAt(r.getCentreX(), r.getCentreY()), behind.overlaidWith(box), 2))
            << r.toString();
    // Three x positions in each of the two strips, at y 70, must stay exactly the background
    // colour, so nothing at all is painted there.
    for (const int stripX : {156, 160, 163, 292, 296, 299})
        EXPECT_EQ(image.getPixelAt(stripX, 70), behind) << stripX;
    EXPECT_EQ(image.getPixelAt(200, 3), behind) << "above the boxes";
}
