// The effects page: its five section frames in the border colour, the "ON" buttons above
// the titles they overlap, and labels that only show text.
#include "gui/pages/FxComponent.h"
#include "gui/pages/PageStyle.h"
#include "gui/widgets/QuibLookAndFeel.h"
#include "gui/widgets/QuibTextButton.h"
#include "support/PageFixture.h"

#include <gtest/gtest.h>

class EffectsPage : public PageFixture
{
protected:
    FxComponent& fxPage() { return opened<FxComponent>(); }

    // Only the page's own painting, over white.
    juce::Image paintPageOnly()
    {
        juce::Image image(juce::Image::RGB, fxPage().getWidth(), fxPage().getHeight(), true);
        juce::Graphics g(image);
        g.fillAll(kBehind);
        // Calling paint directly leaves out the child components, so only the section frames land
        // on the canvas.
        fxPage().paint(g);
        return image;
    }

    const juce::Colour kBehind{0xffffffff};
};

TEST_F(EffectsPage, FramesTakeTheBorderColourFadedAndTranslucent)
{
    struct ColourCase
    {
        juce::uint32 border;
        juce::Colour frame;
    };
    // Both expected frames carry alpha 20 out of 255. A pure red border shows the fade towards a
    // lighter shade.
    const ColourCase cases[] = {
        {0xff393733, juce::Colour(57, 56, 55).withAlpha(static_cast<juce::uint8>(20))},
        {0xffff0000, juce::Colour(255, 153, 153).withAlpha(static_cast<juce::uint8>(20))},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String::toHexString(static_cast<int>(c.border)));
        QuibLookAndFeel::getInstance().setColour(QuibLookAndFeel::borderColourId, juce::Colour(c.border));
        EXPECT_TRUE(guiprobe::near(PageStyle::sectionBoxColour(fxPage()), c.frame, 1));

        const auto image = paintPageOnly();
        // This is the translucent frame composited over the white canvas, which is what a
        // correctly drawn section leaves in the image.
        const auto filled = kBehind.overlaidWith(c.frame);
        for (const auto& r : FxComponent::kSections)
        {
            EXPECT_TRUE(guiprobe::near(image.getPixelAt(r.getX(), r.getY()), filled, 2)) << r.toString();
            EXPECT_TRUE(guiprobe::near(image.getPixelAt(r.getRight() - 1, r.getBottom() - 1), filled, 2));
            // The pixel just past the bottom-right corner and the one just above the top-left
            // corner must stay white. An outline or an overlap between neighbouring sections would
            // change them.
            EXPECT_EQ(image.getPixelAt(r.getRight(), r.getBottom()), kBehind) << "no outline, no overlap";
            EXPECT_EQ(image.getPixelAt(r.getX(), r.getY() - 1), kBehind);
        }
        // These x positions at y 60 lie in the gaps between sections.
        for (const int gapX : {4, 124, 300, 440, 852, 1120})
            EXPECT_EQ(image.getPixelAt(gapX, 60), kBehind) << gapX;
    }
}

TEST_F(EffectsPage, EachOnButtonLiesAboveTheTitleItOverlaps)
{
    for (const auto& at : {juce::Point<int>(160, 20), {480, 20}, {900, 20}})
    {
        // getComponentAt returns the frontmost child under the point. Finding the button here
        // therefore means it lies above the title it overlaps.
        auto* hit = dynamic_cast<QuibTextButton*>(fxPage().getComponentAt(at));
        ASSERT_NE(hit, nullptr) << at.toString();
        EXPECT_EQ(hit->caption, "ON");
    }
}

TEST_F(EffectsPage, LabelsOnlyShowText)
{
    auto& controls = fxPage().getControls();
    int titles = 0, captions = 0;
    for (size_t i = 0; i < controls.size(); ++i)
    {
        // Not every control is a label. Buttons and other widgets are skipped.
        auto* label = dynamic_cast<juce::Label*>(&controls.child(i));
        if (label == nullptr)
            continue;
        SCOPED_TRACE(label->getText());
        EXPECT_FALSE(label->isEditableOnSingleClick());
        EXPECT_FALSE(label->isEditableOnDoubleClick());
        // The cast calls the handler through Component, where it is public, and so reaches Label's
        // own override.
        static_cast<juce::Component*>(label)->mouseDoubleClick(guiprobe::mouseAtCentre(*label));
        EXPECT_EQ(label->getCurrentTextEditor(), nullptr);

        const auto font = label->getFont();
        if (controls.row(i).kind == PageControls::Kind::title)
        {
            ++titles;
            EXPECT_EQ(font.getTypefaceName(), "Arial Black");
            EXPECT_FLOAT_EQ(font.getHeight(), 23.7f);
        }
        else
        {
            ++captions;
            EXPECT_EQ(font.getTypefaceName(), "Verdana");
            EXPECT_EQ(font.getTypefaceStyle(), "Bold");
            EXPECT_FLOAT_EQ(font.getHeight(), 12.0f);
        }
        EXPECT_EQ(label->getJustificationType(), juce::Justification::centred);
    }
    // There is one title per section frame, five in all.
    EXPECT_EQ(titles, 5);
    EXPECT_EQ(captions, 15);
}
