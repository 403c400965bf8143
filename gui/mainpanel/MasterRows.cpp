// The master section, with the captions of the master modulation targets at its left.
#include "gui/mainpanel/PanelChildRow.h"
#include "processor/ParameterIds.h"

namespace MainPanel
{
namespace
{
namespace Id = ParameterIds;

// clang-format off
const ChildRow kRows[] = {
    {8, Kind::knob, "", {1032, 444, 84, 84}, Id::volume, ring},
    {11, Kind::caption, "VOLUME", {1028, 516, 92, 16}, nullptr, {}},
    {115, Kind::title, "MASTER", {844, 372, 140, 16}, nullptr, {}},
    {164, Kind::knob, "", {908, 464, 48, 48}, Id::fineTune, bipolar | ring},
    {165, Kind::caption, "FINE TUNE", {896, 504, 72, 16}, nullptr, {}},
    {166, Kind::comboBox, "", {772, 486, 64, 28}, Id::portamentoMode, {}},
    {167, Kind::caption, "PORTAMENTO", {756, 516, 96, 20}, nullptr, {}},
    {168, Kind::textButton, "TIME", {772, 404, 64, 28}, Id::portamentoTimeMode, {}},
    {169, Kind::knob, "", {780, 434, 48, 48}, Id::portamentoIntensity, ring},
    {170, Kind::knob, "", {1050, 396, 48, 48}, Id::pan, bipolar | ring},
    {171, Kind::caption, "PAN", {1050, 436, 48, 16}, nullptr, {}},
    {172, Kind::knob, "", {908, 404, 48, 48}, Id::transpose, bipolar | ring},
    {173, Kind::caption, "VOL", {700, 448, 40, 16}, nullptr, {}}, // master volume target
    {174, Kind::caption, "PAN", {732, 448, 40, 16}, nullptr, {}}, // master pan target
    {176, Kind::caption, "TUNE", {696, 516, 48, 16}, nullptr, {}}, // master tune target
    {179, Kind::knob, "", {848, 434, 48, 48}, Id::numberOfVoices, ring},
    {180, Kind::caption, "VOICES", {848, 476, 48, 16}, nullptr, {}},
    {230, Kind::knob, "", {972, 436, 48, 48}, Id::velocityMode, ring},
    {251, Kind::textButton, "ANALOG", {844, 404, 56, 28}, Id::voiceStealingMode, {}},
    {252, Kind::smallCaption, "KEY-STEAL MODE", {796, 385, 152, 28}, nullptr, centred},
    {271, Kind::caption, "VELOCITY", {968, 476, 56, 16}, nullptr, {}},
    {272, Kind::caption, "TRANSPOSE", {900, 448, 64, 16}, nullptr, {}},
    {273, Kind::comboBox, "", {964, 404, 64, 28}, Id::velocityScale, {}},
    {282, Kind::textButton, "MPE P", {964, 492, 64, 28}, Id::mpePitchEnabled, {}}, // bound last
};
// clang-format on
} // namespace

// Hands the builder a view of kRows, whose rows point to static storage, so the row pointers that
// allRows keeps stay valid for the program's life. Each index here (8 to 282) must appear in no
// other section's table; otherwise indexRows throws "appears twice" the first time allRows runs.
// The captions VOL, PAN and TUNE have no parameter and no control of their own in this table.
RowList masterRows()
{
    // rowList takes the count from the array type, 24 rows here, so adding or removing a row needs
    // no separate count. The total across all sections must still come to kNumChildren.
    return rowList(kRows);
}
} // namespace MainPanel
