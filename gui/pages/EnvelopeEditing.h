// The envelope editor's edits as plain operations on a copy of the curve's points, in the
// unit square (u right, v up). The view hands each edited copy back whole. Which handle of
// the selected point is grabbed is the view's own state; the selection travels with the
// points, so a list that a preset or a reset replaces comes with nothing selected. The
// model sorts every list it is handed, so the edits leave the order to it.
#pragma once

#include "engine/modulation/SplinePoint.h"

#include <vector>

namespace EnvelopeEditing
{
enum class Handle
{
    none,
    left,
    right
};

inline constexpr float kNewHandleOffset = 0.1f;

// The selected point, or null.
SplinePoint* selectedPoint(std::vector<SplinePoint>& points);

// The handle of the selected point that a press at (u, v) hits, if any: its left one
// unless it is the start point, else its right one unless it is the end point.
Handle handleAt(std::vector<SplinePoint>& points, float u, float v);

// A press that grabs no handle: selects the first point it hits, or adds a selected point
// there when it hits none and the list has room for one (maxPoints). Always changes the
// list (at least the selection).
void pressAt(std::vector<SplinePoint>& points, float u, float v, int maxPoints);

// Moves the grabbed handle of the selected point, or without one the point itself (with
// its partner at the same height unless oneShot). False without a selected point.
bool dragTo(std::vector<SplinePoint>& points, Handle grabbed, float u, float v, bool oneShot);

// Clears every selection; false when nothing was selected.
bool clearSelection(std::vector<SplinePoint>& points);
} // namespace EnvelopeEditing
