// The amount dialog of the modulation overlay: one row per connection into one target, each
// with the source's name, a bipolar amount knob, a snap toggle "S", a delete button and the
// amount-source choice. Turning or hovering over a knob shows the amount in the target's
// units on the parameter display.
//
// Each row keeps a copy of its connection as it was at the last rebuild and addresses the
// live connection by its (source, target) pair; when a preset load removed the pair in the
// meantime, its edits change nothing. A preset load or a host-state restore replaces the
// sound under the rows: until the dialog has read the new sound (followSound), what the user
// does in it is dropped, so a stale knob never writes its old position into the new sound.
#pragma once

#include "engine/modulation/MatrixConnection.h"
#include "gui/widgets/QuibComboBox.h"
#include "gui/widgets/QuibDeleteButton.h"
#include "gui/widgets/QuibDisplayCallbacks.h"
#include "gui/widgets/QuibKnob.h"
#include "gui/widgets/QuibTextButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <memory>
#include <vector>

class EditorModel;

class ConntectorIntensityDialog : public juce::Component,
                                  public juce::Slider::Listener,
                                  public juce::ComboBox::Listener,
                                  public juce::Button::Listener,
                                  public QuibShowOnDisplayCallback
{
public:
    static constexpr int kWidth = 110;
    static constexpr int kTop = 20;
    static constexpr int kRowHeight = 101;
    // More rows than fit the panel's height go into further columns.
    static constexpr int kMaxRowsPerColumn = 8;
    static constexpr int kColumnWidth = 100;

    // Neither the model nor the display is used by the destructor (the panel deletes the
    // display first).
    ConntectorIntensityDialog(EditorModel& model, QuibDisplayParemterChangedCallback& display);
    ~ConntectorIntensityDialog() override;

    // The target whose connections the next rebuild lists, the point in the overlay the
    // dialog is centred on, and the area it must stay inside.
    void setTarget(int target, juce::Point<int> anchor, juce::Rectangle<int> keepWithin);
    int getTarget() const { return target; }

    // Makes one row per connection into the target, in list order, and places the dialog;
    // visible exactly when there is at least one row.
    void rebuild();

    // Rebuilds the rows when a preset load or a host-state restore replaced the sound since
    // the last rebuild; without rows the dialog hides itself. Not from inside a row's own
    // notification: a knob must not be deleted while it is being turned.
    void followSound();
    bool soundReplaced() const;

    // Where the dialog goes for n rows at the anchor: centred vertically on it, starting 45
    // to the left of it (at 0 when the anchor is nearer the left edge), then moved inside the
    // area.
    static juce::Rectangle<int> placement(int rows, juce::Point<int> anchor, juce::Rectangle<int> area);

    // The row widgets, for the overlay's tests and for the mouse routing.
    struct Row
    {
        MatrixConnection copy;
        std::unique_ptr<juce::Label> name;
        std::unique_ptr<QuibKnob> knob;
        std::unique_ptr<QuibDeleteButton> remove;
        std::unique_ptr<QuibTextButton> snap;
        std::unique_ptr<juce::Label> caption;
        std::unique_ptr<QuibComboBox> amountSource;
    };
    const std::vector<Row>& getRows() const { return rows; }

    // The text the display shows for an amount in the target's units: whole numbers with
    // snap, two decimals without.
    static juce::String amountText(float shownAmount, bool snap);

    // Turning a knob sets its connection's amount and shows it.
    void sliderValueChanged(juce::Slider* slider) override;
    void comboBoxChanged(juce::ComboBox* comboBox) override;
    // Delete removes the row's connection; "S" switches snap and quantises the amount at once.
    // Both rebuild the rows, deleting the clicked button inside its own click (the framework's
    // buttons do not touch themselves after their listeners return).
    void buttonClicked(juce::Button* button) override;
    // The mouse entered a knob: shows its connection's amount as stored, changing nothing.
    void showOnDisplay(juce::Slider* source) override;

    void paint(juce::Graphics& g) override;

private:
    void addRow(const MatrixConnection& connection, int x, int y);
    // Sets the row's amount from a knob position (or the stored amount) and shows it.
    void applyAmount(size_t row, float intensity);
    void showAmount(const MatrixConnection& copy, float depth);

    EditorModel& model;
    QuibDisplayParemterChangedCallback& display;
    int target = 0;
    juce::Point<int> anchor;
    juce::Rectangle<int> area;
    std::vector<Row> rows;
    // The preset count the rows were read at.
    uint32_t readPresetVersion = 0;

    JUCE_DECLARE_NON_COPYABLE(ConntectorIntensityDialog)
};
