// The band of captions between the oscillators and the envelopes: the targets of both
// oscillators under their connectors, and three rows of sources, each right of its connector.
#include "gui/mainpanel/PanelChildRow.h"

namespace MainPanel
{
namespace
{
// clang-format off
const ChildRow kRows[] = {
    {119, Kind::caption, "VELOCITY", {48, 452, 56, 24}, nullptr, centredLeft}, // source 10 at (24, 452)
    {120, Kind::caption, "+1", {332, 480, 28, 24}, nullptr, centredLeft}, // source 13 at (308, 480)
    {121, Kind::caption, "ALTERNATE", {236, 480, 68, 24}, nullptr, centredLeft}, // source 11 at (212, 480)
    {122, Kind::caption, "RND", {332, 452, 48, 24}, nullptr, centredLeft}, // source 12 at (308, 452)
    {123, Kind::caption, "BREATH", {144, 480, 68, 24}, nullptr, centredLeft}, // source 5 at (120, 480)
    {124, Kind::caption, "M-WHEEL", {144, 452, 68, 24}, nullptr, centredLeft}, // source 6 at (120, 452)
    {125, Kind::caption, "P-WHEEL", {236, 452, 72, 24}, nullptr, centredLeft}, // source 7 at (212, 452)
    {139, Kind::caption, "FREQ", {40, 412, 56, 16}, nullptr, {}}, // target 2 at (56, 388)
    {140, Kind::caption, "PW", {72, 412, 56, 16}, nullptr, {}}, // target 3 at (88, 388)
    {141, Kind::caption, "PAN", {104, 412, 56, 16}, nullptr, {}}, // target 1 at (120, 388)
    {142, Kind::caption, "VOL", {8, 412, 56, 16}, nullptr, {}}, // target 0 at (24, 388)
    {143, Kind::caption, "DET", {136, 412, 56, 16}, nullptr, {}}, // target 4 at (152, 388)
    {144, Kind::caption, "FREQ", {268, 412, 56, 16}, nullptr, {}}, // target 7 at (284, 388)
    {145, Kind::caption, "PW", {300, 412, 56, 16}, nullptr, {}}, // target 8 at (316, 388)
    {146, Kind::caption, "PAN", {332, 412, 56, 16}, nullptr, {}}, // target 6 at (348, 388)
    {147, Kind::caption, "VOL", {240, 412, 48, 16}, nullptr, {}}, // target 5 at (252, 388)
    {148, Kind::caption, "DET", {364, 412, 56, 16}, nullptr, {}}, // target 9 at (380, 388)
    {175, Kind::caption, "PRESSURE", {48, 480, 68, 24}, nullptr, centredLeft}, // source 8 at (24, 480)
    {220, Kind::caption, "NOISE", {404, 452, 44, 24}, nullptr, centredLeft}, // source 18 at (380, 452)
    {221, Kind::caption, "FM", {168, 412, 56, 16}, nullptr, {}}, // target 29 at (184, 388)
    {222, Kind::caption, "RING", {396, 412, 56, 16}, nullptr, {}}, // target 30 at (412, 388)
    {231, Kind::caption, "+2", {404, 480, 28, 24}, nullptr, centredLeft}, // source 19 at (380, 480)
    {241, Kind::caption, "KEYTRACK", {48, 508, 64, 24}, nullptr, centredLeft}, // source 21 at (24, 508)
    {280, Kind::caption, "MPE T", {144, 508, 64, 24}, nullptr, centredLeft}, // source 22 at (120, 508)
    {281, Kind::caption, "MPE P", {236, 508, 64, 24}, nullptr, centredLeft}, // source 23 at (212, 508)
    {283, Kind::caption, "MPE PITCH", {332, 508, 64, 24}, nullptr, centredLeft}, // source 24 at (308, 508)
};
// clang-format on
} // namespace

RowList modulationCaptionRows()
{
    return rowList(kRows);
}
} // namespace MainPanel
