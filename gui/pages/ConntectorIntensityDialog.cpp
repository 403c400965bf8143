/*
 * Shows every modulation connection into one target as rows of widgets, wrapping into extra
 * columns when there are more than eight. setTarget only stores the target, anchor and area;
 * rebuild reads the connections and the preset version from the model, makes each row with addRow
 * and sizes the dialog with placement. Each listener callback first compares the model's preset
 * version with the one read at rebuild. Knob turns go through applyAmount to the model and then
 * showAmount to the parameter display. Button clicks change the model and then rebuild the rows,
 * so the clicked widget is destroyed.
 */
#include "gui/pages/ConntectorIntensityDialog.h"

#include "engine/modulation/ModMatrix.h"
#include "gui/widgets/DropShadowRenderer.h"
#include "gui/widgets/QuibLookAndFeel.h"
#include "processor/EditorModel.h"

#include <algorithm>

namespace
{
// How far left of the anchor the dialog's left edge goes, unless that would be left of 0.
constexpr int kAnchorOffset = 45;
// Height added below the last row, on top of kTop and the rows.
constexpr int kBottomMargin = 20;

juce::Font boldVerdana(float height)
{
    return juce::Font("Verdana", height, juce::Font::plain).withTypefaceStyle("Bold");
}

// A centred, bold, non-editable label; the caller owns it and must add it as a child.
std::unique_ptr<juce::Label> makeLabel(const juce::String& name, const juce::String& text, float fontHeight,
                                       juce::Colour colour)
{
    auto label = std::make_unique<juce::Label>(name, text);
    label->setFont(boldVerdana(fontHeight));
    label->setJustificationType(juce::Justification::centred);
    label->setEditable(false);
    label->setColour(juce::Label::textColourId, colour);
    return label;
}
} // namespace

ConntectorIntensityDialog::ConntectorIntensityDialog(EditorModel& modelToUse,
                                                     QuibDisplayParemterChangedCallback& displayToUse)
    : model(modelToUse), display(displayToUse)
{
    // Hidden until a rebuild finds at least one connection.
    setVisible(false);
}

ConntectorIntensityDialog::~ConntectorIntensityDialog()
{
    // Detaches the row widgets before the unique_ptrs in rows delete them.
    removeAllChildren();
    rows.clear();
}

void ConntectorIntensityDialog::setTarget(int targetIndex, juce::Point<int> anchorPoint,
                                          juce::Rectangle<int> keepWithin)
{
    target = targetIndex;
    anchor = anchorPoint;
    area = keepWithin;
}

juce::Rectangle<int> ConntectorIntensityDialog::placement(int numRows, juce::Point<int> anchorPoint,
                                                          juce::Rectangle<int> keepWithin)
{
    // Same column split as rebuild. For 10 rows: columns = 17 / 8 = 2, rowsPerColumn = 11 / 2 = 5,
    // height = 20 + 5 * 101 = 525, width 110 + 100 = 210, total height 545. For 0 rows the height
    // is kTop alone.
    const int columns = std::max(1, (numRows + kMaxRowsPerColumn - 1) / kMaxRowsPerColumn);
    const int rowsPerColumn = (numRows + columns - 1) / columns;
    const int height = kTop + kRowHeight * rowsPerColumn;
    const juce::Rectangle<int> bounds(anchorPoint.x < kAnchorOffset ? 0 : anchorPoint.x - kAnchorOffset,
                                      anchorPoint.y - height / 2, kWidth + kColumnWidth * (columns - 1),
                                      height + kBottomMargin);
    // An empty area leaves the bounds as computed; otherwise JUCE moves them inside the area and
    // shrinks them if they are larger.
    return keepWithin.isEmpty() ? bounds : bounds.constrainedWithin(keepWithin);
}

void ConntectorIntensityDialog::rebuild()
{
    removeAllChildren();
    rows.clear();

    // Read before the connections, so later callbacks can tell whether the model's sound changed
    // after these rows were made.
    readPresetVersion = model.presetVersion();
    const auto connections = model.connectionsForTarget(target);
    const int n = static_cast<int>(connections.size());
    setVisible(n > 0);

    const int columns = std::max(1, (n + kMaxRowsPerColumn - 1) / kMaxRowsPerColumn);
    // Kept at least 1 so the division and modulo below stay defined. With 10 rows at 5 per column,
    // row 7 lands at x 100, y 20 + 2 * 101 = 222.
    const int rowsPerColumn = std::max(1, (n + columns - 1) / columns);
    rows.reserve(connections.size());
    for (int i = 0; i < n; ++i)
        addRow(connections[static_cast<size_t>(i)], (i / rowsPerColumn) * kColumnWidth,
               kTop + (i % rowsPerColumn) * kRowHeight);

    // Placed last, from the same row count, so the bounds match the grid just laid out.
    setBounds(placement(n, anchor, area));
}

void ConntectorIntensityDialog::addRow(const MatrixConnection& connection, int x, int y)
{
    const auto ink = findColour(QuibLookAndFeel::textColourId);
    Row row;
    // The snapshot the row addresses the model with and converts amounts by.
    row.copy = connection;

    const auto sourceName = ModMatrix::sourceName(connection.source);
    row.name = makeLabel(sourceName, sourceName, 14.0f, ink);
    addAndMakeVisible(*row.name);
    row.name->setBounds(x + 10, y, 90, 14);

    row.knob = std::make_unique<QuibKnob>(true, true);
    addAndMakeVisible(*row.knob);
    row.knob->setBounds(x + 10, y + 14, 90, 40);
    // No notification, so loading the stored amount does not come back through sliderValueChanged
    // and write into the model.
    row.knob->setValue(connection.modIntensity, juce::dontSendNotification);
    row.knob->setDoubleClickReturnValue(true, 0.5); // alt-click too
    row.knob->addListener(this);
    // Routes mouse hover on this knob to showOnDisplay.
    row.knob->setOnDisplay(this);

    row.remove = std::make_unique<QuibDeleteButton>();
    addAndMakeVisible(*row.remove);
    row.remove->setBounds(x + 75, y + 24, 20, 20);
    row.remove->addListener(this);

    row.snap = std::make_unique<QuibTextButton>("S");
    addAndMakeVisible(*row.snap);
    row.snap->setBounds(x + 16, y + 24, 20, 20);
    row.snap->setToggleState(connection.snap, juce::dontSendNotification);
    row.snap->addListener(this);

    row.caption = makeLabel("MODULATE AMOUNT", "CONTROL AMOUNT", 8.0f, ink);
    addAndMakeVisible(*row.caption);
    row.caption->setBounds(x + 10, y + 54, 90, 14);

    row.amountSource = std::make_unique<QuibComboBox>();
    addAndMakeVisible(*row.amountSource);
    row.amountSource->setBounds(x + 18, y + 68, 74, 28);
    // Item ids are source index + 1 because JUCE reserves id 0 for no selection; sources with an
    // empty name get no item.
    for (int s = 0; s < ModMatrix::numSources; ++s)
        if (const auto name = ModMatrix::sourceName(s); name.isNotEmpty())
            row.amountSource->addItem(name, s + 1);
    // The same +1 offset; comboBoxChanged subtracts it again.
    row.amountSource->setSelectedId(connection.amountsource + 1, juce::dontSendNotification);
    row.amountSource->addListener(this);

    // The widgets live on the heap, so moving the Row keeps the pointers that the listener
    // callbacks compare against.
    rows.push_back(std::move(row));
}

bool ConntectorIntensityDialog::soundReplaced() const
{
    return model.presetVersion() != readPresetVersion;
}

void ConntectorIntensityDialog::followSound()
{
    if (soundReplaced())
        rebuild();
}

juce::String ConntectorIntensityDialog::amountText(float shownAmount, bool snap)
{
    // For example, 12.6 gives "13" and -0.4 gives "0".
    if (snap)
        return juce::String(juce::roundToInt(shownAmount)); // never "-0"
    // Without snap, -0.004 formats as "-0.00" and is shown as "0.00".
    auto text = juce::String(shownAmount, 2);
    return text == "-0.00" ? juce::String("0.00") : text;
}

void ConntectorIntensityDialog::applyAmount(size_t index, float intensity)
{
    const auto& copy = rows[index].copy;
    // Shows the value setConnectionAmount returns, not the knob position passed in.
    showAmount(copy, model.setConnectionAmount(copy.source, copy.target, intensity, copy.snap));
}

void ConntectorIntensityDialog::showAmount(const MatrixConnection& copy, float depth)
{
    // Converts the raw depth into the target's units. For example, a combined scale of 24 and a
    // depth of 0.5 show as 12.
    const float scale = ModMatrix::targetScale(copy.target) * ModMatrix::sourceScale(copy.source);
    display.setText(ModMatrix::targetName(copy.target), amountText(scale * depth, copy.snap));
}

void ConntectorIntensityDialog::sliderValueChanged(juce::Slider* slider)
{
    // A stale row must not write its old knob position into the new sound.
    if (soundReplaced())
        return;
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].knob.get() == slider)
            applyAmount(i, static_cast<float>(slider->getValue()));
}

void ConntectorIntensityDialog::showOnDisplay(juce::Slider* source)
{
    // Hovering shows the stored amount and writes nothing: the knob shows a stored amount only
    // to its 0.001 steps and within 0..1, so writing its position back would change a preset's
    // amount that lies between its steps or beyond its range.
    for (size_t i = 0; i < rows.size(); ++i)
    {
        if (rows[i].knob.get() != source)
            continue;
        const auto& copy = rows[i].copy;
        // Looks up the live depth by source among the target's current connections; the row's copy
        // may be older.
        float depth = 0.0f; // as for a pair that has gone away
        for (const auto& live : model.connectionsForTarget(copy.target))
            if (live.source == copy.source)
            {
                depth = live.depth;
                break;
            }
        showAmount(copy, depth);
    }
}

void ConntectorIntensityDialog::comboBoxChanged(juce::ComboBox* comboBox)
{
    if (soundReplaced())
        return;
    for (const auto& row : rows)
        if (row.amountSource.get() == comboBox)
            model.setConnectionAmountSource(row.copy.source, row.copy.target, comboBox->getSelectedId() - 1);
}

void ConntectorIntensityDialog::buttonClicked(juce::Button* button)
{
    if (soundReplaced())
    {
        // A button may go inside its own click; the rows show the new sound at once.
        rebuild();
        return;
    }
    for (size_t i = 0; i < rows.size(); ++i)
    {
        const auto copy = rows[i].copy;
        if (rows[i].remove.get() == button)
        {
            model.removeConnection(copy.source, copy.target);
            rebuild();
            return;
        }
        if (rows[i].snap.get() == button)
        {
            model.setConnectionSnap(copy.source, copy.target, button->getToggleState());
            // The rebuilt row i now holds the new snap flag, and applyAmount sends that flag with
            // the stored amount.
            rebuild();
            // Quantise (or free) the stored amount at once and show it; the rebuilt copy holds
            // it exactly, where the knob holds it only to its steps and range.
            if (i < rows.size())
                applyAmount(i, rows[i].copy.modIntensity);
            return;
        }
    }
}

void ConntectorIntensityDialog::paint(juce::Graphics& g)
{
    const auto w = static_cast<float>(getWidth());
    const auto h = static_cast<float>(getHeight());

    juce::Path shadow;
    shadow.addRectangle(10.0f, 10.0f, w - 20.0f, h - 20.0f);
    // The shadow is cast from a rectangle inset by 10. The two rounded fills then draw a 2-pixel
    // border in the text colour around a background-coloured panel.
    DropShadowRenderer{juce::Colour(0xaa000000), 2, 2, 20, 0}.drawForPath(g, shadow);

    g.setColour(findColour(QuibLookAndFeel::textColourId));
    g.fillRoundedRectangle(11.0f, 11.0f, w - 22.0f, h - 22.0f, 4.5f);
    g.setColour(findColour(QuibLookAndFeel::backgroundColourId));
    g.fillRoundedRectangle(13.0f, 13.0f, w - 26.0f, h - 26.0f, 3.5f);
}
