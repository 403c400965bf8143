// Where the modulation overlay's connectors stand on the main panel: 24 x 24 squares, each a
// modulation source or target by its matrix index, in the overlay's fixed order. The panel
// paints a socket under each; the overlay draws, picks and connects them.
#pragma once

#include <array>

struct MatrixConnectorPlace
{
    bool isSource;
    int index;        // the ModMatrix source or target
    const char* name; // the ModMatrix name
    int x, y;         // top-left corner in design pixels
};

inline constexpr int kMatrixConnectorSide = 24;

extern const std::array<MatrixConnectorPlace, 53> kMatrixConnectors;
