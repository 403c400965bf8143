// One point of the free envelope's curve with its two Bezier handles, all in the unit square.
#pragma once

struct SplinePoint
{
    float hitRadius = 1.0f / 18.0f; // the editor's hit-test radius
    float centerPointX = 0.0f, centerPointY = 0.0f;
    float controlPointLeftX = 0.0f, controlPointLeftY = 0.0f;   // x not right of the point
    float controlPointRightX = 0.0f, controlPointRightY = 0.0f; // x not left of the point
    bool isStartPoint = false, isEndPoint = false;
    bool selected = false, dragging = false; // editor state
};
