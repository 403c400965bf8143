// The modulation overlay: a transparent layer over the whole main panel that shows the
// modulation matrix as patch cables between round connectors beside the controls, with a
// small amount display above each target, and edits it with the mouse. A click on a
// connector picks it, a click on a connector of the other kind connects the two (a right
// click also opens the amount dialog); a click on a target's amount display opens the dialog.
// Everywhere else, while nothing is picked and the dialog is closed, presses go through to
// the panel's controls below.
//
// Connections changed elsewhere (preset loads, the host, the dialog) reach the cables through
// the 100 ms timer, which redraws when the matrix's change count moved.
#pragma once

#include "engine/modulation/MatrixConnection.h"
#include "gui/pages/ConnectorTargetButton.h"
#include "gui/pages/ConntectorIntensityDialog.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class EditorModel;
class QuibAudioProcessor;
class QuibDisplay;
class QuibProperties;

class MatrixView : public juce::Component, public juce::Button::Listener, public juce::Timer
{
public:
    static constexpr int kTimerMilliseconds = 100;
    static constexpr int kNumTargetButtons = 31;
    static constexpr int kNoConnector = -1;

    // The panel gives the overlay its bounds (0, 0, 1136, 900) and owns it. The processor and
    // the panel outlive it; the display is deleted just before it, with the panel's other
    // children, so the destructor must not use it.
    MatrixView(QuibAudioProcessor& processor, juce::Component& mainPanel, QuibDisplay& display);
    ~MatrixView() override;

    void mouseMove(const juce::MouseEvent& e) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override { mouseMove(e); }
    void mouseUp(const juce::MouseEvent& e) override;
    // True while connecting, while the dialog is open, and over connectors and amount
    // displays; elsewhere the press reaches the panel's controls below.
    bool hitTest(int x, int y) override;
    void paint(juce::Graphics& g) override;

    // A target's amount display was clicked.
    void buttonClicked(juce::Button* button) override;
    // Follows the matrix's change count and moves the preview cable with the mouse.
    void timerCallback() override;

    // Whether (x, y) lies on a connector or on a target's amount display; also sets the hover
    // flag (the connector under the mouse can be connected to the picked one).
    bool updateHover(int x, int y);

    // One sagging cable. Opaque for the preview; otherwise at the stored cable transparency.
    void drawCable(juce::Graphics& g, int x1, int y1, int x2, int y2, bool opaque, juce::Colour colour) const;

    // The alpha byte for a transparency: 0 at or below 0, 255 at or above 1, else 255 x a in
    // single precision rounded to the nearest integer, ties to even.
    static juce::uint8 cableAlphaByte(float alpha);
    // The cable colour of a source (only its red, green and blue are used).
    static juce::Colour cableColour(int source);

    // The picked connector's index in the connector table, or kNoConnector.
    int getPickedConnector() const { return picked; }
    bool isHovering() const { return hover; }
    bool isDialogOpen() const;
    ConntectorIntensityDialog& getDialog() { return *dialog; }
    ConnectorTargetButton& getTargetButton(int i) { return *targetButtons[static_cast<size_t>(i)]; }

private:
    void unpick();
    void pick(int connector, juce::Point<int> at);
    void openDialog(int target, juce::Point<int> anchor);
    void closeDialog();
    void refreshConnections();

    EditorModel& model;
    QuibProperties& settings;
    std::array<std::unique_ptr<ConnectorTargetButton>, kNumTargetButtons> targetButtons;
    std::unique_ptr<ConntectorIntensityDialog> dialog;

    int picked = kNoConnector;
    juce::Point<int> mouse;
    bool hover = false;

    // What the cables and amount displays show: the list as of the last change seen.
    uint32_t shownVersion = 0;
    std::vector<MatrixConnection> shownConnections;

    JUCE_DECLARE_NON_COPYABLE(MatrixView)
};
