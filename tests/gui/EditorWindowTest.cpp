// The editor window: the size it opens at for a stored scale, what it stores back, its
// resize limits and aspect ratio, and the panel's transform. Writes pictures at 0.75 and 1.0.
#include "gui/mainpanel/SubComponent.h"
#include "gui/widgets/QuibAudioProcessorEditor.h"
#include "gui/widgets/QuibDisplay.h"
#include "processor/QuibProperties.h"
#include "support/EditorFixture.h"
#include "support/GuiProbe.h"
#include "support/ScopedVariable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>

namespace
{
class EditorWindow : public EditorFixture
{
protected:
    SettingsFile& settings() { return processor->properties->getUserSettings(); }

    void storeScale(const char* text)
    {
        if (text == nullptr)
            settings().removeValue("scale");
        else
            settings().setValue("scale", text);
    }

    double storedScale() { return settings().getDoubleValue("scale", -1.0); }

    std::unique_ptr<QuibAudioProcessorEditor> open() { return std::make_unique<QuibAudioProcessorEditor>(*processor); }
};

struct ScaleCase
{
    const char* stored; // null: no setting
    int width, height;
    double storedAfter;
};

const ScaleCase kScaleCases[] = {
    {nullptr, 852, 675, 0.75},
    {"0.75", 852, 675, 0.75},
    {"0.8", 908, 720, 908.0f / 1136.0f},  // trunc of 908.8
    {"0.15", 170, 135, 170.0f / 1136.0f}, // below the resize limits, opened as stored
    {"10", 6816, 5400, 6.0},
    {"0.01", 113, 90, 0.1f}, // 113 / 1136 is below the limit
    {"nan", 852, 675, 0.75}, // not a number counts as missing
    {"inf", 852, 675, 0.75},
    {"1", 1136, 900, 1.0},
};
} // namespace

TEST_F(EditorWindow, OpensAtTheStoredScaleAndStoresWhatItShows)
{
    for (const auto& c : kScaleCases)
    {
        SCOPED_TRACE(c.stored == nullptr ? "none" : c.stored);
        storeScale(c.stored);
        auto editor = open();
        EXPECT_EQ(editor->getWidth(), c.width);
        EXPECT_EQ(editor->getHeight(), c.height);
        EXPECT_NEAR(storedScale(), c.storedAfter, 1e-7);
    }
}

TEST_F(EditorWindow, ReopeningAtAnyWidthKeepsThatWidth)
{
    for (int width : {1000, 908, 777, 1500})
    {
        SCOPED_TRACE(width);
        open()->setSize(width, width * 900 / 1136);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(open()->getWidth(), width);
    }
}

TEST_F(EditorWindow, ResizingScalesThePanelAsAWhole)
{
    storeScale(nullptr);
    auto editor = open();
    auto& panel = editor->getMainPanel();
    EXPECT_EQ(panel.getBounds(), juce::Rectangle<int>(0, 0, 1136, 900));
    EXPECT_EQ(panel.getTransform(), juce::AffineTransform::scale(0.75f));

    editor->setSize(1136, 900);
    EXPECT_TRUE(panel.getTransform().isIdentity());
    EXPECT_DOUBLE_EQ(storedScale(), 1.0);

    editor->setSize(568, 450);
    EXPECT_EQ(panel.getTransform(), juce::AffineTransform::scale(0.5f));
    EXPECT_DOUBLE_EQ(storedScale(), 0.5);

    // Each resize is on disk at once, for the next instance to read.
    juce::PropertiesFile onDisk(QuibPropertiesBase::settingsFile(), juce::PropertiesFile::Options());
    EXPECT_DOUBLE_EQ(onDisk.getDoubleValue("scale"), 0.5);
}

TEST_F(EditorWindow, ResizeLimitsAspectRatioAndCorner)
{
    auto editor = open();
    auto* constrainer = editor->getConstrainer();
    ASSERT_NE(constrainer, nullptr);
    EXPECT_EQ(constrainer->getMinimumWidth(), 227);
    EXPECT_EQ(constrainer->getMinimumHeight(), 180);
    EXPECT_EQ(constrainer->getMaximumWidth(), 8000);
    EXPECT_EQ(constrainer->getMaximumHeight(), 8000);
    EXPECT_DOUBLE_EQ(constrainer->getFixedAspectRatio(), static_cast<double>(1136.0f / 900.0f));
    EXPECT_TRUE(editor->isResizable());

    // A drag of the corner towards a wide, flat shape keeps the design's proportions.
    juce::Rectangle<int> bounds(0, 0, 2000, 500);
    constrainer->checkBounds(bounds, editor->getBounds(), juce::Rectangle<int>(0, 0, 10000, 10000), false, false, true,
                             true);
    EXPECT_NEAR(static_cast<double>(bounds.getWidth()) / bounds.getHeight(), 1136.0 / 900.0, 0.01);

    juce::Component* corner = nullptr;
    for (auto* child : editor->getChildren())
        if (dynamic_cast<juce::ResizableCornerComponent*>(child) != nullptr)
            corner = child;
    ASSERT_NE(corner, nullptr);
    EXPECT_EQ(corner->getBounds(), editor->getLocalBounds().removeFromBottom(18).removeFromRight(18));
}

TEST_F(EditorWindow, SaveScaleLimitsWhatItStores)
{
    struct Case
    {
        float scale;
        double stored;
    };
    for (const auto& c :
         {Case{0.05f, 0.1}, Case{7.0f, 6.0}, Case{0.5f, 0.5}, Case{std::nanf(""), 0.75}, Case{INFINITY, 0.75}})
    {
        SCOPED_TRACE(c.scale);
        QuibAudioProcessorEditor::saveScale(*processor->properties, c.scale);
        EXPECT_NEAR(storedScale(), c.stored, 1e-7);
    }
}

TEST_F(EditorWindow, PicturesAtTheDefaultScaleAndAtFullSize)
{
    for (const auto& [stored, width, name] :
         {std::tuple{"0.75", 852, "editor-0.75.png"}, std::tuple{"1", 1136, "editor-1.0.png"}})
    {
        SCOPED_TRACE(name);
        storeScale(stored);
        auto editor = open();
        // As after the first ticks: the display shows the preset name, the panel the serial
        // filter sources and no LFO delay knobs.
        auto& panel = dynamic_cast<SubComponent&>(editor->getMainPanel());
        panel.timerCallback();
        panel.getDisplay().timerCallback();
        const auto image = editor->createComponentSnapshot(editor->getLocalBounds(), true, 1.0f);
        EXPECT_EQ(image.getWidth(), width);
        // Right of the frames, at design x 1133: the panel fills the window to its edge.
        const auto scale = static_cast<float>(width) / 1136.0f;
        EXPECT_EQ(image.getPixelAt(juce::roundToInt(1133.0f * scale), juce::roundToInt(440.0f * scale)),
                  processor->properties->backgroundColour);
        guiprobe::writePicture(image, name);
    }
}

// Under a HOME the framework once expanded from itself (a HOME of "~", or "/../~", which it read as
// "~", recursed until the stack overflowed at the editor's first font lookup), another user's
// home, a relative one or one that climbs above the root: the editor opens and draws, and
// nothing is written below the working folder.
TEST(EditorUnderAnUnusableHome, OpensAndDraws)
{
    namespace fs = std::filesystem;
    const auto work = fs::path(std::getenv("HOME")) / "work";
    fs::create_directories(work);
    const auto workingFolder = fs::current_path();
    fs::current_path(work);
    QuibLookAndFeel::installAsDefault();
    for (const char* home : {"~", "~/x", "~nobody", "relative", "/..", "/../x", "/../~", "/../~/x"})
    {
        SCOPED_TRACE(home);
        const testsupport::ScopedVariable useHome("HOME", std::string(home));
        QuibAudioProcessor processor;
        QuibAudioProcessorEditor editor(processor);
        const auto image = editor.createComponentSnapshot(editor.getLocalBounds(), true, 1.0f);
        EXPECT_EQ(image.getWidth(), 852);
    }
    fs::current_path(workingFolder);
    EXPECT_TRUE(fs::is_empty(work));
}
