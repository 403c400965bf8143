/*
 * Editing steps on a vector of SplinePoint in the unit square; nothing here sorts or stores the
 * list. handleAt and pressAt together decide what a press does: a handle of the selected point
 * wins, otherwise the press selects the first point it hits or inserts a new one. dragTo moves
 * whatever was grabbed, and clearSelection resets the selected and dragging flags. Every
 * coordinate written goes through unit, so points and handles stay within 0..1.
 */
#include "gui/pages/EnvelopeEditing.h"

#include <algorithm>
#include <cmath>

namespace EnvelopeEditing
{
namespace
{
float unit(float x)
{
    return std::clamp(x, 0.0f, 1.0f);
}

bool hits(float u, float v, float x, float y, float radius)
{
    // Distance in unit-square coordinates, so hitRadius is in units, not pixels.
    return std::hypot(u - x, v - y) <= radius;
}

// Moves a point and both its handles by the same amount, each coordinate kept in the
// square; x stays where it is for the start and the end point.
void movePoint(SplinePoint& p, float u, float v)
{
    const float x = (p.isStartPoint || p.isEndPoint) ? p.centerPointX : unit(u);
    const float y = unit(v);
    const float dx = x - p.centerPointX;
    const float dy = y - p.centerPointY;
    p.centerPointX = x;
    p.centerPointY = y;
    // Each coordinate is clamped on its own, so near an edge a handle stops while its point moves
    // on. For example, with a centre at 0.95 and its right handle at 1.0, a move of +0.04 leaves
    // the handle at 1.0.
    p.controlPointLeftX = unit(p.controlPointLeftX + dx);
    p.controlPointLeftY = unit(p.controlPointLeftY + dy);
    p.controlPointRightX = unit(p.controlPointRightX + dx);
    p.controlPointRightY = unit(p.controlPointRightY + dy);
}
} // namespace

SplinePoint* selectedPoint(std::vector<SplinePoint>& points)
{
    const auto found = std::find_if(points.begin(), points.end(), [](const SplinePoint& p) { return p.selected; });
    return found == points.end() ? nullptr : &*found;
}

Handle handleAt(std::vector<SplinePoint>& points, float u, float v)
{
    const auto* s = selectedPoint(points);
    if (s == nullptr)
        return Handle::none;
    // The left handle is tested first, so it wins where both handles overlap.
    if (!s->isStartPoint && hits(u, v, s->controlPointLeftX, s->controlPointLeftY, s->hitRadius))
        return Handle::left;
    if (!s->isEndPoint && hits(u, v, s->controlPointRightX, s->controlPointRightY, s->hitRadius))
        return Handle::right;
    return Handle::none;
}

void pressAt(std::vector<SplinePoint>& points, float u, float v, int maxPoints)
{
    const auto hit = std::find_if(points.begin(), points.end(), [&](const SplinePoint& p) {
        return hits(u, v, p.centerPointX, p.centerPointY, p.hitRadius);
    });
    const auto hitIndex = hit - points.begin();
    clearSelection(points);
    if (hit != points.end())
    {
        points[static_cast<size_t>(hitIndex)].selected = true;
        return;
    }
    // With a full list, a press on empty space only clears the selection.
    if (static_cast<int>(points.size()) >= maxPoints)
        return;

    SplinePoint added;
    added.centerPointX = unit(u);
    added.centerPointY = unit(v);
    // For example, a press at (0.05, 0.3) gives a left handle at (0, 0.3) and a right one at
    // (0.15, 0.3).
    added.controlPointLeftX = unit(added.centerPointX - kNewHandleOffset);
    added.controlPointLeftY = added.centerPointY;
    added.controlPointRightX = unit(added.centerPointX + kNewHandleOffset);
    added.controlPointRightY = added.centerPointY;
    added.selected = true;
    // Second in the list, so that the model's stable sort puts it before points of equal x.
    points.insert(points.size() < 2 ? points.end() : points.begin() + 1, added);
}

bool dragTo(std::vector<SplinePoint>& points, Handle grabbed, float u, float v, bool oneShot)
{
    auto* s = selectedPoint(points);
    if (s == nullptr)
        return false;
    if (grabbed == Handle::left)
    {
        // The min and the max below keep the left handle never right of its point and the right
        // handle never left of it.
        s->controlPointLeftX = std::min(unit(u), s->centerPointX);
        s->controlPointLeftY = unit(v);
        return true;
    }
    if (grabbed == Handle::right)
    {
        s->controlPointRightX = std::max(unit(u), s->centerPointX);
        s->controlPointRightY = unit(v);
        return true;
    }
    movePoint(*s, u, v);
    if (!oneShot && (s->isStartPoint || s->isEndPoint))
    {
        // The start and the end point are partners: the curve's ends meet when it loops.
        const bool partnerIsEnd = s->isStartPoint;
        for (auto& p : points)
            if (partnerIsEnd ? p.isEndPoint : p.isStartPoint)
                movePoint(p, u, v);
    }
    return true;
}

bool clearSelection(std::vector<SplinePoint>& points)
{
    bool any = false;
    for (auto& p : points)
    {
        // A point that is only dragging also counts as a change.
        any = any || p.selected || p.dragging;
        p.selected = p.dragging = false;
    }
    return any;
}
} // namespace EnvelopeEditing
