// The filter section: filter I, filter II mirrored about x = 910, the controls of both, the
// centred source row (filter I's sources again, shown while the routing is serial) and the
// captions of the seven filter sockets. The parallel rows get their bounds later in the pass.
#include "gui/mainpanel/PanelChildRow.h"
#include "processor/ParameterIds.h"

namespace MainPanel
{
namespace
{
namespace Id = ParameterIds;

// clang-format off
const ChildRow kRows[] = {
    // Filter I
    {6, Kind::caption, "CUTOFF", {712, 220, 68, 16}, nullptr, {}},
    {7, Kind::caption, "RESO", {800, 180, 48, 16}, nullptr, {}},
    {15, Kind::knob, "", {800, 196, 48, 48}, Id::filter1KeyFollow, bipolar | ring},
    {16, Kind::caption, "KEYB", {800, 236, 48, 16}, nullptr, {}},
    {37, Kind::caption, "ADSR I", {848, 236, 48, 16}, nullptr, {}},
    {45, Kind::title, "FILTER l", {728, 44, 144, 16}, nullptr, {}}, // the last character is a lower-case l
    {54, Kind::comboBox, "", {760, 72, 80, 28}, Id::filter1Mode, {}},
    {99, Kind::knob, "", {704, 148, 84, 84}, Id::filter1Cutoff, ring},
    {100, Kind::knob, "", {800, 140, 48, 48}, Id::filter1Resonance, ring},
    {101, Kind::knob, "", {848, 196, 48, 48}, Id::filter1Envelope, bipolar | ring},
    {204, Kind::textButton, "OSC I", {700, 108, 46, 28}, Id::filter1Osc1, placedLater}, // filter 1, parallel
    {205, Kind::textButton, "OSC II", {748, 108, 46, 28}, Id::filter1Osc2, placedLater}, // filter 1, parallel
    {206, Kind::textButton, "OSC III", {796, 108, 46, 28}, Id::filter1Osc3, placedLater}, // filter 1, parallel
    {207, Kind::textButton, "NOISE", {844, 108, 46, 28}, Id::filter1Noise, placedLater}, // filter 1, parallel
    // Filter II
    {102, Kind::caption, "CUTOFF", {1040, 220, 68, 16}, nullptr, {}},
    {103, Kind::caption, "RESO", {972, 180, 48, 16}, nullptr, {}},
    {104, Kind::knob, "", {972, 196, 48, 48}, Id::filter2KeyFollow, bipolar | ring},
    {105, Kind::caption, "KEYB", {972, 236, 48, 16}, nullptr, {}},
    {106, Kind::caption, "ADSR I", {924, 236, 48, 16}, nullptr, {}}, // the same text as filter I's
    {107, Kind::comboBox, "", {980, 72, 80, 28}, Id::filter2Mode, {}},
    {108, Kind::knob, "", {1032, 148, 84, 84}, Id::filter2Cutoff, ring},
    {109, Kind::knob, "", {972, 140, 48, 48}, Id::filter2Resonance, ring},
    {110, Kind::knob, "", {924, 196, 48, 48}, Id::filter2Envelope, bipolar | ring},
    {111, Kind::title, "FILTER lI", {948, 44, 144, 16}, nullptr, {}}, // lower-case l, then capital I
    {209, Kind::textButton, "OSC I", {930, 108, 46, 28}, Id::filter2Osc1, placedLater}, // filter 2, parallel
    {210, Kind::textButton, "OSC II", {978, 108, 46, 28}, Id::filter2Osc2, placedLater}, // filter 2, parallel
    {211, Kind::textButton, "OSC III", {1026, 108, 46, 28}, Id::filter2Osc3, placedLater}, // filter 2, parallel
    {212, Kind::textButton, "NOISE", {1074, 108, 46, 28}, Id::filter2Noise, placedLater}, // filter 2, parallel
    // Controls of both filters
    {53, Kind::caption, "CUTOFF LINK", {848, 336, 124, 16}, nullptr, {}},
    {112, Kind::knob, "", {864, 256, 92, 92}, Id::filterLink, bipolar | ring},
    {202, Kind::knob, "", {886, 140, 48, 48}, Id::filterDrive, ring},
    {203, Kind::caption, "SATURATION", {872, 180, 76, 16}, nullptr, {}},
    {208, Kind::textButton, "PARALLEL", {856, 72, 108, 28}, Id::filterRouting, {}}, // routing button
    {213, Kind::textButton, "TRIG", {1072, 72, 40, 28}, Id::filterTrigger, {}}, // trigger button
    {215, Kind::knob, "", {888, 100, 44, 44}, Id::filterBalance, bipolar}, // visible only in the parallel layout
    // Centred source row
    {216, Kind::textButton, "OSC I", {800, 108, 52, 28}, Id::filter1Osc1, {}},
    {217, Kind::textButton, "OSC II", {856, 108, 52, 28}, Id::filter1Osc2, {}},
    {218, Kind::textButton, "OSC III", {912, 108, 52, 28}, Id::filter1Osc3, {}},
    {219, Kind::textButton, "NOISE", {968, 108, 52, 28}, Id::filter1Noise, {}},
    // Socket captions
    {160, Kind::caption, "ADSR", {776, 324, 48, 16}, nullptr, {}}, // filter 1 envelope-amount socket (x 788)
    {161, Kind::caption, "LINK", {816, 324, 48, 16}, nullptr, {}}, // cutoff-link socket (x 828)
    {162, Kind::caption, "CUT", {692, 324, 56, 16}, nullptr, {}}, // filter 1 cutoff socket (x 708)
    {163, Kind::caption, "CUT", {952, 324, 56, 16}, nullptr, {}}, // filter 2 cutoff socket (x 968)
    {187, Kind::caption, "RESO", {736, 324, 48, 16}, nullptr, {}}, // filter 1 resonance socket (x 748)
    {188, Kind::caption, "RESO", {996, 324, 48, 16}, nullptr, {}}, // filter 2 resonance socket (x 1008)
    {189, Kind::caption, "ADSR", {1036, 324, 48, 16}, nullptr, {}}, // filter 2 envelope-amount socket (x 1048)
};
// clang-format on
} // namespace

RowList filterRows()
{
    return rowList(kRows);
}
} // namespace MainPanel
