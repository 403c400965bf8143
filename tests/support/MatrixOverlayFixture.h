// The main panel opened on a processor at its defaults, with presses routed the way the
// framework routes them: to whichever component lies in front at the point. For the tests
// of the modulation overlay and its amount dialog.
#pragma once

#include "MainPanelFixture.h"
#include "gui/pages/MatrixConnectorTable.h"
#include "gui/pages/MatrixView.h"
#include "processor/EditorModel.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

// Where a press landed.
enum class Landed
{
    overlay,      // the layer itself
    targetButton, // a target's amount display
    dialog,       // the amount dialog or one of its controls
    panel         // through both layers to the panel's controls
};

class MatrixOverlayFixture : public MainPanelFixture
{
protected:
    MatrixOverlayFixture() { open(); }

    MatrixView& overlay() { return *panel().getOverlay(); }
    ConntectorIntensityDialog& dialog() { return overlay().getDialog(); }
    EditorModel& model() { return processor->getEditorModel(); }

    static juce::MouseEvent eventAt(juce::Component& component, juce::Point<int> at, bool right = false)
    {
        const auto now = juce::Time::getCurrentTime();
        const auto mods = right ? juce::ModifierKeys::rightButtonModifier : juce::ModifierKeys::leftButtonModifier;
        return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at.toFloat(),
                                juce::ModifierKeys(mods), juce::MouseInputSource::defaultPressure,
                                juce::MouseInputSource::defaultOrientation, juce::MouseInputSource::defaultRotation,
                                juce::MouseInputSource::defaultTiltX, juce::MouseInputSource::defaultTiltY, &component,
                                &component, now, at.toFloat(), now, 1, false);
    }

    static void click(juce::Component& component, bool right = false)
    {
        const auto centre = component.getLocalBounds().getCentre();
        component.mouseDown(eventAt(component, centre, right));
        component.mouseUp(eventAt(component, centre, right));
    }

    // A press and release at a panel point, delivered to the component in front there.
    Landed press(int x, int y, bool right = false)
    {
        auto* hit = panel().getComponentAt(x, y);
        if (hit == &overlay())
        {
            overlay().mouseDown(eventAt(overlay(), {x, y}, right));
            overlay().mouseUp(eventAt(overlay(), {x, y}, right));
            return Landed::overlay;
        }
        if (dynamic_cast<ConnectorTargetButton*>(hit) != nullptr)
        {
            click(*hit, right);
            return Landed::targetButton;
        }
        if (hit == &dialog() || dialog().isParentOf(hit))
            return Landed::dialog;
        return Landed::panel;
    }

    // A press inside a connector, given by its name in the connector table.
    Landed pressConnector(const char* name, bool right = false)
    {
        const auto& c = connector(name);
        return press(c.x + 12, c.y + 12, right);
    }

    static const MatrixConnectorPlace& connector(const std::string& name)
    {
        for (const auto& c : kMatrixConnectors)
            if (name == c.name)
                return c;
        throw std::runtime_error("no connector " + name);
    }

    static juce::Point<int> centreOf(const char* name)
    {
        const auto& c = connector(name);
        return {c.x + 12, c.y + 12};
    }

    // A point on a cable from a to b at t (0..1): a cubic curve whose first control point is
    // its start and whose second hangs 60 below the lower end, under the end that lies higher.
    static juce::Point<int> cablePoint(juce::Point<int> a, juce::Point<int> b, float t)
    {
        const int dx = b.x - a.x;
        const auto c =
            juce::Point<float>(static_cast<float>(a.x + dx / 2) + (a.y > b.y ? 0.5f : -0.5f) * static_cast<float>(dx),
                               static_cast<float>(std::max(a.y, b.y)) + 60.0f);
        const float u = 1.0f - t;
        const auto p =
            a.toFloat() * (u * u * u + 3.0f * u * u * t) + c * (3.0f * u * t * t) + b.toFloat() * (t * t * t);
        return {static_cast<int>(std::floor(p.x)), static_cast<int>(std::floor(p.y))};
    }

    static juce::Point<int> cablePoint(const char* from, const char* to, float t)
    {
        return cablePoint(centreOf(from), centreOf(to), t);
    }

    void clearMatrix()
    {
        for (const auto& c : model().connections())
            model().removeConnection(c.source, c.target);
    }

    // The (source, target) pairs of the matrix, in list order.
    std::vector<std::pair<int, int>> pairs()
    {
        std::vector<std::pair<int, int>> out;
        for (const auto& c : model().connections())
            out.emplace_back(c.source, c.target);
        return out;
    }

    // The overlay drawn alone over a plain background, so cable pixels can be predicted.
    juce::Image renderOverlay() { return guiprobe::render(overlay(), juce::Colour(kPlain)); }

    static constexpr juce::uint32 kPlain = 0xff808080;
};
