// The resources compiled into the plug-in: fonts, icons and the factory bank.
#include "BinaryData.h"

#include <cstring>
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
struct Resource
{
    const char* name;
    const char* data;
    int size;
};

const Resource kTextResources[] = {
    {"factory bank", BinaryData::factory_brenor_brenorAll, BinaryData::factory_brenor_brenorAllSize},
    {"insert_drive_file", BinaryData::insert_drive_file24px_svg, BinaryData::insert_drive_file24px_svgSize},
    {"file_copy", BinaryData::file_copy24px_svg, BinaryData::file_copy24px_svgSize},
    {"content_paste", BinaryData::content_paste24px_svg, BinaryData::content_paste24px_svgSize},
    {"save", BinaryData::save24px_svg, BinaryData::save24px_svgSize},
    {"search", BinaryData::search24px_svg, BinaryData::search24px_svgSize},
    {"star", BinaryData::star_24dp_svg, BinaryData::star_24dp_svgSize},
    {"star_filled", BinaryData::star_filled_24dp_svg, BinaryData::star_filled_24dp_svgSize},
};
} // namespace

TEST(EmbeddedResources, TextResourcesAreZeroTerminatedAtTheirSize)
{
    for (const auto& r : kTextResources)
        EXPECT_EQ(std::strlen(r.data), static_cast<size_t>(r.size)) << r.name;
}

TEST(EmbeddedResources, IconsAre24PixelSvgsWithAnOpaqueBlackShape)
{
    for (const auto& r : kTextResources)
    {
        if (std::strcmp(r.name, "factory bank") == 0)
            continue;
        const auto svg = juce::parseXML(juce::String::fromUTF8(r.data, r.size));
        ASSERT_NE(svg, nullptr) << r.name;
        EXPECT_EQ(svg->getStringAttribute("viewBox"), "0 0 24 24") << r.name;
        EXPECT_EQ(svg->getStringAttribute("width").getIntValue(), 24) << r.name;

        auto drawable = juce::Drawable::createFromSVG(*svg);
        ASSERT_NE(drawable, nullptr) << r.name;
        juce::Image image(juce::Image::ARGB, 24, 24, true);
        {
            juce::Graphics g(image);
            drawable->drawWithin(g, {0.0f, 0.0f, 24.0f, 24.0f}, juce::RectanglePlacement::centred, 1.0f);
        }
        int opaqueBlack = 0;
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
        auto typeface = juce::Typeface::createSystemTypefaceFor(f.data, static_cast<size_t>(f.size));
        ASSERT_NE(typeface, nullptr) << f.family;
        EXPECT_EQ(typeface->getName(), f.family);
        EXPECT_GT(typeface->getStringWidth("Brenor"), 0.0f);
    }
}
