// The plug-in's look-and-feel: the embedded font faces behind every font name, the four
// colour ids through which the self-drawn widgets take the user's colour scheme, and the
// popup-menu, label, caret, tab and table-header drawing of the editor.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class QuibLookAndFeel : public juce::LookAndFeel_V3, private juce::DeletedAtShutdown
{
public:
    enum ColourIds
    {
        backgroundColourId = 94001,
        borderColourId = 94002,
        textColourId = 94003,
        sliderArcColourId = 94004
    };

    // The embedded faces a font name can resolve to.
    enum class Face
    {
        regular, // DejaVu Sans
        bold,    // DejaVu Sans Bold
        black    // the black-weight display face asked for as "Arial Black"
    };

    // The font rule: only the typeface name decides, style flags play no part.
    static Face faceFor(const juce::String& typefaceName);

    // The one instance of the process, created on first use; never null. JUCE deletes it
    // at shutdown, after the editors are gone.
    static QuibLookAndFeel& getInstance();

    // Makes the instance the process's default look-and-feel and drops every typeface
    // resolved before, which would otherwise keep the wrong face for the whole process.
    // Call before any text is measured; later calls change nothing.
    static void installAsDefault();

    ~QuibLookAndFeel() override;

    juce::Typeface::Ptr getTypefaceForFont(const juce::Font& font) override;

    void drawButtonBackground(juce::Graphics&, juce::Button&, const juce::Colour&, bool, bool) override {}
    void drawTextEditorOutline(juce::Graphics&, int, int, juce::TextEditor&) override {}
    juce::CaretComponent* createCaretComponent(juce::Component* keyFocusOwner) override;

    void drawPopupMenuBackground(juce::Graphics& g, int width, int height) override;
    juce::Font getPopupMenuFont() override;
    void getIdealPopupMenuItemSize(const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                   int& idealWidth, int& idealHeight) override;
    // A menu grows with a larger editor; from a smaller one it opens at the desktop's own
    // size, since at a fifth of it the items are a few pixels tall.
    bool shouldPopupMenuScaleWithTargetComponent(const juce::PopupMenu::Options& options) override;
    // The opening scale, below which a menu keeps the desktop's size.
    static constexpr float kSmallestMenuScale = 0.75f;

    juce::Font getLabelFont(juce::Label& label) override;
    // A text with line breaks shows those lines, each fitted like a one-line label; JUCE
    // would also wrap a line a little wider than the box onto a line of its own.
    void drawLabel(juce::Graphics& g, juce::Label& label) override;

    int getTabButtonOverlap(int) override { return 2; }
    int getTabButtonBestWidth(juce::TabBarButton&, int) override { return 150; }
    void drawTabButton(juce::TabBarButton& button, juce::Graphics& g, bool isMouseOver, bool isMouseDown) override;
    void drawTabButtonText(juce::TabBarButton& button, juce::Graphics& g, bool isMouseOver, bool isMouseDown) override;
    void drawTabAreaBehindFrontButton(juce::TabbedButtonBar&, juce::Graphics&, int, int) override {}
    void createTabButtonShape(juce::TabBarButton& button, juce::Path& path, bool isMouseOver,
                              bool isMouseDown) override;

    void drawTableHeaderColumn(juce::Graphics& g, juce::TableHeaderComponent& header, const juce::String& columnName,
                               int columnId, int width, int height, bool isMouseOver, bool isMouseDown,
                               int columnFlags) override;

    // Popup-menu font and item height factor.
    float menuScale = 1.0f;

private:
    QuibLookAndFeel() = default;

    JUCE_DECLARE_NON_COPYABLE(QuibLookAndFeel)
};
