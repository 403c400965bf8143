// The resources compiled into the plug-in: fonts, icons and the factory bank.
#include "BinaryData.h"
#include "support/EmbeddedIcons.h"

#include <cstring>
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

TEST(EmbeddedResources, TextResourcesAreZeroTerminatedAtTheirSize)
{
    // strlen stops at the first zero byte, so this equality holds only if the bank text contains
    // no zero before its recorded size.
    EXPECT_EQ(std::strlen(BinaryData::factory_brenor_brenorAll),
              static_cast<size_t>(BinaryData::factory_brenor_brenorAllSize));
    // The same check runs for each embedded icon, and a failure reports that icon's name.
    for (const auto& r : kEmbeddedIcons)
        EXPECT_EQ(std::strlen(r.data), static_cast<size_t>(r.size)) << r.name;
}

TEST(EmbeddedResources, IconsAre24PixelSvgsWithAnOpaqueBlackShape)
{
    for (const auto& r : kEmbeddedIcons)
    {
        // A null result means the icon text did not parse as XML, and the assertion stops before
        // any attribute is read.
        const auto svg = juce::parseXML(r.text());
        ASSERT_NE(svg, nullptr) << r.name;
        EXPECT_EQ(svg->getStringAttribute("viewBox"), "0 0 24 24") << r.name;
        EXPECT_EQ(svg->getStringAttribute("width").getIntValue(), 24) << r.name;

        auto drawable = juce::Drawable::createFromSVG(*svg);
        ASSERT_NE(drawable, nullptr) << r.name;
        // The third argument clears the image to transparent, so only pixels the drawable paints
        // can count below.
        juce::Image image(juce::Image::ARGB, 24, 24, true);
        {
            juce::Graphics g(image);
            drawable->drawWithin(g, {0.0f, 0.0f, 24.0f, 24.0f}, juce::RectanglePlacement::centred, 1.0f);
        }
        int opaqueBlack = 0;
        // Only pixels with exactly 0xff000000 count; partly covered edge pixels with lower alpha
        // do not.
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 24; ++x)
                opaqueBlack += image.getPixelAt(x, y).getARGB() == 0xff000000;
        EXPECT_GT(opaqueBlack, 10) << r.name;
    }
}

TEST(EmbeddedResources, FontsLoadFromMemory)
{
    const struct
    {
        const char* data;
        int size;
        const char* family;
    } fonts[] = {{BinaryData::DejaVuSans_ttf, BinaryData::DejaVuSans_ttfSize, "DejaVu Sans"},
                 {BinaryData::DejaVuSansBold_ttf, BinaryData::DejaVuSansBold_ttfSize, "DejaVu Sans"},
                 {BinaryData::ariblk_ttf, BinaryData::ariblk_ttfSize, "Lato"}};
    for (const auto& f : fonts)
    {
        // The family name must match, and a positive width shows the typeface draws the sample
        // text.
        auto typeface = juce::Typeface::createSystemTypefaceFor(f.data, static_cast<size_t>(f.size));
        ASSERT_NE(typeface, nullptr) << f.family;
        EXPECT_EQ(typeface->getName(), f.family);
        EXPECT_GT(typeface->getStringWidth("Brenor"), 0.0f);
    }
}
