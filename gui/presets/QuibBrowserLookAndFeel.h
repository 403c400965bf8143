// The preset browser's dark scheme, apart from the program-wide look-and-feel: flat text
// fields without outlines, a grey caret, borderless popup menus in a bold 16 font, and table
// header cells with a sort triangle. Typefaces still resolve through the default
// look-and-feel, which fonts ask for their faces.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class IQuibLookAndFeel
{
public:
    virtual juce::Colour getLightColour() = 0;
    virtual juce::Colour getDarkColour() = 0;

protected:
    ~IQuibLookAndFeel() = default;
};

class QuibLookAndFeelBase : public juce::LookAndFeel_V4, public IQuibLookAndFeel
{
public:
    QuibLookAndFeelBase();

    void drawButtonBackground(juce::Graphics&, juce::Button&, const juce::Colour&, bool, bool) override {}
    void drawTextEditorOutline(juce::Graphics&, int, int, juce::TextEditor&) override {}
    juce::CaretComponent* createCaretComponent(juce::Component* keyFocusOwner) override;
    void drawPopupMenuBackground(juce::Graphics& g, int width, int height) override;
    juce::Font getPopupMenuFont() override;

    juce::Colour getLightColour() override { return juce::Colour(0xffaaaaaa); }
    juce::Colour getDarkColour() override { return juce::Colour(0xff424141); }
};

class QuibBrowserLookAndFeel : public QuibLookAndFeelBase
{
public:
    QuibBrowserLookAndFeel();

    // The background and the caption only: a cell has no hover or pressed look.
    void drawTableHeaderColumn(juce::Graphics& g, juce::TableHeaderComponent& header, const juce::String& columnName,
                               int columnId, int width, int height, bool isMouseOver, bool isMouseDown,
                               int columnFlags) override;
};
