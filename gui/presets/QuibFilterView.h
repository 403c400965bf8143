// The preset browser's chips: one selectable chip per sound bank or tag, flowed into rows
// inside a vertically scrolling view. A chip toggles when a mouse button pressed on it is
// released and then tells its listener (the browser) through an asynchronous change message.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

class FilterComponent : public juce::Component, public juce::ChangeBroadcaster
{
public:
    // text: the display text; the label drawn is its shortened form.
    FilterComponent(const juce::String& value, const juce::String& text, float scale);
    ~FilterComponent() override;

    // Font and size for the scale; the position stays.
    void setScale(float scale);

    void mouseUp(const juce::MouseEvent& event) override;
    void paint(juce::Graphics& g) override;

    const juce::String value;
    const juce::String text;
    bool selected = false;
    juce::Font font;

private:
    JUCE_DECLARE_NON_COPYABLE(FilterComponent)
};

class QuibFilterViewList : public juce::Component
{
public:
    QuibFilterViewList(juce::ChangeListener* listener, float scale);
    ~QuibFilterViewList() override;

    // Replaces every chip (all unselected) and lays the new ones out; values and texts have
    // equal lengths.
    void setItems(const juce::StringArray& values, const juce::StringArray& texts);
    // The values of the selected chips in chip order; lays the chips out again.
    juce::StringArray getSelectedItems();
    void setScale(float scale);
    void layoutItems();
    void resized() override;

    // Where the flow layout puts chips of these widths in rows of the available width, and
    // the height the list then takes.
    struct Flow
    {
        std::vector<juce::Point<int>> positions;
        int height = 0;
    };
    static Flow flow(const std::vector<int>& widths, int availableWidth, float scale);

    int getNumChips() const { return static_cast<int>(chips.size()); }
    FilterComponent& getChip(int index) { return *chips[static_cast<size_t>(index)]; }

    int availableWidth = 100;

private:
    std::vector<std::unique_ptr<FilterComponent>> chips;
    juce::ChangeListener* listener;
    float scale;

    JUCE_DECLARE_NON_COPYABLE(QuibFilterViewList)
};

class QuibFilterView : public juce::Component
{
public:
    QuibFilterView(juce::ChangeListener* listener, float scale);
    ~QuibFilterView() override;

    // One chip per string, value and display text both the string.
    void setItems(const juce::StringArray& strings);
    // The scroll bar's thickness and the chips' size follow the browser's scale.
    void setScale(float scale);
    void resized() override;

    QuibFilterViewList& getList() { return *list; }
    juce::Viewport& getViewport() { return viewport; }

private:
    juce::Viewport viewport;
    std::unique_ptr<QuibFilterViewList> list;

    JUCE_DECLARE_NON_COPYABLE(QuibFilterView)
};
