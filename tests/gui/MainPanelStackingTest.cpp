// Which child lies in front where children overlap, and where a press lands: creation order
// decides, the toolbar layer, the overlay and the lock buttons lie on top, and both layers
// let presses through at rest, the overlay everywhere but on its connectors.
#include "gui/pages/MatrixConnectorTable.h"
#include "gui/pages/MatrixView.h"
#include "gui/presets/ToolbarComponent.h"
#include "support/MainPanelFixture.h"

#include <gtest/gtest.h>

class MainPanelStacking : public MainPanelFixture
{
protected:
    // The child of the panel that a press at this design point reaches.
    juce::Component* pressedAt(int x, int y)
    {
        auto* hit = panel().getComponentAt(x, y);
        while (hit != nullptr && hit->getParentComponent() != &panel())
            hit = hit->getParentComponent();
        return hit;
    }
};

TEST_F(MainPanelStacking, FrontToBackToolbarOverlayLocksThenReverseCreationOrder)
{
    auto& p = open();
    const auto& children = p.getChildren();
    ASSERT_EQ(children.size(), 285 + 2);
    std::vector<juce::Component*> expected;
    for (int index = 1; index <= 285; ++index)
        if (index != 182 && index != 184 && index != 186)
            expected.push_back(p.getChild(index));
    for (int index : {182, 184, 186})
        expected.push_back(p.getChild(index));
    expected.push_back(p.getOverlay());
    expected.push_back(p.getToolbar());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(children[static_cast<int>(i)], expected[i]) << i;
    EXPECT_TRUE(p.getToolbar()->isAlwaysOnTop());
    EXPECT_EQ(p.getToolbar()->getBounds(), p.getLocalBounds());
    EXPECT_EQ(p.getOverlay()->getBounds(), p.getLocalBounds());
}

TEST_F(MainPanelStacking, PressesLandOnTheChildInFront)
{
    open();
    struct Case
    {
        const char* what;
        int x, y;
        int expected; // creation index
    };
    const Case cases[] = {
        {"KEY-STEAL MODE over the top of ANALOG", 870, 408, 252},
        {"KEY-STEAL MODE over the TIME toggle from x 796", 800, 408, 252},
        {"ANALOG below its caption", 870, 425, 251},
        {"decay shape knob over the attack knob", 120, 648, 253},
        {"decay shape knob over the release knob", 120, 674, 253},
        {"SHAPES over the top of the attack shape knob", 120, 614, 234},
        {"shape caption D over the right of the knobs", 136, 660, 255},
        {"PAN caption over the bottom of the OSC I pan knob", 92, 272, 27},
        {"waveform knob over its caption", 116, 152, 65},
        {"DETUNE caption over the voices knob", 64, 336, 23},
        {"small caption OSC II over FM", 40, 140, 229},
        {"LFO I delay knob over its caption's top", 824, 652, 149},
        {"RATE caption over the LFO I rate knob", 728, 656, 40},
        {"VOLUME caption over the master volume knob", 1074, 520, 11},
        {"TUNING through the empty end of the tab bar", 1128, 740, 47},
        {"the effects lock over TUNING", 1110, 730, 182},
        {"a knob through the toolbar and the overlay", 1074, 486, 8},
        {"a velocity caption through both layers", 60, 464, 119},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pressedAt(c.x, c.y), panel().getChild(c.expected)) << c.what;
}

TEST_F(MainPanelStacking, BothLayersLetPressesThroughAtRestExceptOnTheConnectors)
{
    // The overlay's own places: inside a connector's square (its border lines excluded) and,
    // for a target, the amount display above the square.
    const auto onConnector = [](int x, int y) {
        for (const auto& c : kMatrixConnectors)
        {
            if (c.x < x && x < c.x + 24 && c.y < y && y < c.y + 24)
                return true;
            if (!c.isSource && c.x - 4 < x && x < c.x + 28 && c.y - 40 < y && y < c.y + 24)
                return true;
        }
        return false;
    };

    auto& p = open();
    int onLayer = 0;
    for (int y = 5; y < 900; y += 7)
        for (int x = 3; x < 1136; x += 9)
        {
            auto* hit = p.getComponentAt(x, y);
            ASSERT_NE(hit, nullptr);
            const bool layer = hit == p.getOverlay() || p.getOverlay()->isParentOf(hit);
            EXPECT_NE(hit, p.getToolbar()) << x << ", " << y; // its own controls may take presses
            EXPECT_EQ(layer, onConnector(x, y)) << x << ", " << y;
            onLayer += layer ? 1 : 0;
        }
    EXPECT_GT(onLayer, 0);
}
