// The tab area with its three pages, the captions on its row and the three preset locks.
#include "gui/mainpanel/PanelChildRow.h"

namespace MainPanel
{
namespace
{
// clang-format off
const ChildRow kRows[] = {
    {47, Kind::title, "TUNING", {1112, 720, 128, 24}, nullptr, plainName}, // mostly past the right edge
    {177, Kind::tabs, "", {4, 724, 1128, 168}, nullptr, {}}, // tab bar at the top, 29 deep
    {178, Kind::caption, "MOD ENV OUT", {468, 728, 128, 20}, nullptr, backgroundText | centredRight},
    {181, Kind::caption, "MOD ENV", {836, 728, 60, 20}, nullptr, backgroundText | centredRight}, // lock #186
    {182, Kind::lockButton, "", {1100, 724, 24, 28}, nullptr, {}}, // effects lock
    {183, Kind::caption, "EFFECTS", {1044, 728, 56, 20}, nullptr, backgroundText | centredRight}, // lock #182
    {184, Kind::lockButton, "", {1004, 724, 24, 28}, nullptr, {}}, // arpeggiator and sequencer lock
    {185, Kind::caption, "SEQUENCER", {928, 728, 76, 20}, nullptr, backgroundText | centredRight}, // lock #184
    {186, Kind::lockButton, "", {896, 724, 24, 28}, nullptr, {}}, // free-envelope lock
};
// clang-format on
} // namespace

RowList tabAreaRows()
{
    return rowList(kRows);
}
} // namespace MainPanel
