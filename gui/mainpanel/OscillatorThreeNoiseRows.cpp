// The OSC III section, the NOISE section and the strip of the four performance knobs.
// The OSC III waveform knob becomes a five-step knob later in the pass.
#include "gui/mainpanel/PanelChildRow.h"
#include "processor/ParameterIds.h"

namespace MainPanel
{
namespace
{
namespace Id = ParameterIds;

// clang-format off
const ChildRow kRows[] = {
    // OSC III section
    {13, Kind::title, "OSC III", {508, 40, 136, 24}, nullptr, {}}, // section title
    {30, Kind::caption, "VOLUME", {472, 212, 64, 16}, nullptr, {}}, // under the volume knob
    {31, Kind::caption, "TUNE", {548, 212, 48, 16}, nullptr, {}}, // under the tune knob
    {32, Kind::caption, "FINE TUNE", {600, 212, 80, 16}, nullptr, {}}, // under the fine-tune knob
    {33, Kind::caption, "WAVEFORM", {536, 148, 72, 16}, nullptr, {}}, // under the waveform knob
    {35, Kind::caption, "PHASE", {560, 268, 72, 16}, nullptr, {}}, // under the phase knob
    {52, Kind::textButton, "TRIG", {628, 236, 40, 32}, Id::subOscIsTriggered, {}}, // no
    {93, Kind::knob, "", {544, 100, 56, 56}, Id::subOscWaveform, bipolar}, // five steps
    {94, Kind::knob, "", {612, 164, 56, 56}, Id::subOscFineTune, bipolar | ring},
    {95, Kind::knob, "", {544, 164, 56, 56}, Id::subOscTune, bipolar | ring},
    {96, Kind::knob, "", {476, 164, 56, 56}, Id::subOscVolume, ring},
    {97, Kind::knob, "", {572, 228, 48, 48}, Id::subOscPhase, ring},
    {113, Kind::caption, "PW", {620, 132, 56, 16}, nullptr, {}}, // under the pulse-width knob
    {114, Kind::knob, "", {628, 100, 40, 40}, Id::subOscPw, bipolar},
    {116, Kind::textButton, "INV", {480, 236, 40, 32}, Id::subOscInv, {}}, // no
    {117, Kind::knob, "", {524, 228, 48, 48}, Id::subOscPan, bipolar | ring},
    {118, Kind::caption, "PAN", {532, 268, 32, 16}, nullptr, {}}, // under the pan knob
    {134, Kind::caption, "OUT", {460, 72, 64, 16}, nullptr, {}}, // above the OSC III source connector
    {135, Kind::caption, "FREQ", {500, 340, 52, 16}, nullptr, {}}, // under the tune target connector
    {136, Kind::caption, "PW", {532, 340, 52, 16}, nullptr, {}}, // under the pulse-width target connector
    {137, Kind::caption, "PAN", {564, 340, 52, 16}, nullptr, {}}, // under the pan target connector
    {138, Kind::caption, "VOL", {464, 340, 56, 16}, nullptr, {}}, // under the volume target connector
    // NOISE section with the performance knobs
    {36, Kind::caption, "VOLUME", {456, 624, 80, 16}, nullptr, {}}, // under the noise volume knob
    {44, Kind::title, "NOISE", {464, 544, 216, 24}, nullptr, {}}, // section title
    {98, Kind::knob, "", {472, 584, 48, 48}, Id::noiseVolume, ring},
    {190, Kind::knob, "", {476, 660, 44, 44}, Id::p1, ring},
    {191, Kind::knob, "", {524, 660, 44, 44}, Id::p2, bipolar | ring},
    {192, Kind::caption, "P1", {472, 696, 52, 16}, nullptr, {}}, // under P1
    {193, Kind::caption, "P2", {520, 696, 52, 16}, nullptr, {}}, // under P2
    {194, Kind::knob, "", {576, 660, 44, 44}, Id::p3, ring},
    {195, Kind::knob, "", {624, 660, 44, 44}, Id::p4, bipolar | ring},
    {196, Kind::caption, "P3", {572, 696, 52, 16}, nullptr, {}}, // under P3
    {197, Kind::caption, "P4", {620, 696, 52, 16}, nullptr, {}}, // under P4
    {198, Kind::caption, "PAN", {640, 624, 40, 16}, nullptr, {}}, // under the noise pan target connector
    {199, Kind::caption, "VOL", {564, 624, 48, 16}, nullptr, {}}, // under the noise volume target connector
    {200, Kind::caption, "COLOR", {504, 624, 80, 16}, nullptr, {}}, // under the noise colour knob
    {201, Kind::knob, "", {520, 584, 48, 48}, Id::noiseColor, ring},
    {214, Kind::caption, "COLOR", {600, 624, 48, 16}, nullptr, {}}, // under the noise colour target connector
};
// clang-format on
} // namespace

RowList oscillatorThreeNoiseRows()
{
    return rowList(kRows);
}
} // namespace MainPanel
