// The lines that belong to no section: company, version and product, and the parameter
// display.
#include "gui/mainpanel/PanelChildRow.h"

namespace MainPanel
{
namespace
{
const ChildRow kRows[] = {
    {1, Kind::title, "Quib Software GmbH", {536, 515, 144, 24}, nullptr, companyFont | centredRight},
    {2, Kind::title, "VERSION 1.5.0", {448, 516, 128, 20}, nullptr, versionFont}, // the version is written later
    {3, Kind::title, "BRENOR", {464, 480, 216, 40}, nullptr, productFont},
    {4, Kind::display, "", {468, 376, 208, 100}, nullptr, {}},
};
} // namespace

RowList frameRows()
{
    return rowList(kRows);
}
} // namespace MainPanel
