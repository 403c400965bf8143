// The two LFO sections, 224 pixels apart. The button rows get their bounds later in the
// pass; the timer shows each delay knob and its caption only while its TRIG is on.
#include "gui/mainpanel/PanelChildRow.h"
#include "processor/ParameterIds.h"

namespace MainPanel
{
namespace
{
namespace Id = ParameterIds;

// clang-format off
const ChildRow kRows[] = {
    // LFO I
    {38, Kind::textButton, "UNI", {802, 680, 43, 28}, Id::lfo1Unipolar, placedLater},
    {39, Kind::knob, "", {704, 612, 48, 48}, Id::lfo1Rate, ring},
    {40, Kind::caption, "RATE", {688, 652, 80, 16}, nullptr, {}},
    {41, Kind::knob, "", {752, 612, 48, 48}, Id::lfo1Phase, ring},
    {42, Kind::caption, "PHASE", {752, 652, 48, 16}, nullptr, {}},
    {43, Kind::textButton, "SYNC", {704, 680, 47, 28}, Id::lfo1Sync, placedLater},
    {48, Kind::textButton, "TRIG", {753, 680, 47, 28}, Id::lfo1Trigger, placedLater}, // shows #132 and #149
    {61, Kind::caption, "RATE", {860, 660, 40, 16}, nullptr, {}}, // under the rate socket
    {131, Kind::title, "LFO I", {712, 544, 176, 24}, nullptr, {}}, // 2 pixels right of its bar's centre
    {132, Kind::caption, "DELAY", {800, 648, 48, 24}, nullptr, {}}, // shown while #48 is on
    {149, Kind::knob, "", {800, 612, 48, 48}, Id::lfo1Delay, ring}, // shown while #48 is on
    {274, Kind::caption, "SLEW", {796, 596, 56, 16}, nullptr, {}},
    {275, Kind::knob, "", {808, 572, 32, 32}, Id::lfo1Skew, bipolar},
    {278, Kind::comboBox, "", {704, 576, 96, 28}, Id::lfo1Waveform, {}},
    {284, Kind::textButton, "MONO", {847, 680, 43, 28}, Id::lfo1Mono, placedLater},
    // LFO II
    {133, Kind::title, "LFO II", {920, 544, 216, 24}, nullptr, {}}, // to the panel's right edge
    {150, Kind::textButton, "UNI", {1026, 680, 43, 28}, Id::lfo2Unipolar, placedLater},
    {151, Kind::knob, "", {928, 612, 48, 48}, Id::lfo2Rate, ring},
    {152, Kind::caption, "RATE", {912, 652, 80, 16}, nullptr, {}},
    {153, Kind::knob, "", {976, 612, 48, 48}, Id::lfo2Phase, ring},
    {154, Kind::caption, "PHASE", {976, 652, 48, 16}, nullptr, {}},
    {155, Kind::textButton, "SYNC", {928, 680, 47, 28}, Id::lfo2Sync, placedLater},
    {156, Kind::textButton, "TRIG", {977, 680, 47, 28}, Id::lfo2Trigger, placedLater}, // shows #158 and #159
    {157, Kind::caption, "RATE", {1084, 660, 40, 16}, nullptr, {}}, // under the rate socket
    {158, Kind::caption, "DELAY", {1024, 648, 48, 24}, nullptr, {}}, // shown while #156 is on
    {159, Kind::knob, "", {1024, 612, 48, 48}, Id::lfo2Delay, ring}, // shown while #156 is on
    {276, Kind::caption, "SLEW", {1020, 596, 56, 16}, nullptr, {}},
    {277, Kind::knob, "", {1032, 572, 32, 32}, Id::lfo2Skew, bipolar},
    {279, Kind::comboBox, "", {928, 576, 96, 28}, Id::lfo2Waveform, {}},
    {285, Kind::textButton, "MONO", {1071, 680, 43, 28}, Id::lfo2Mono, placedLater},
};
// clang-format on
} // namespace

RowList lfoRows()
{
    return rowList(kRows);
}
} // namespace MainPanel
