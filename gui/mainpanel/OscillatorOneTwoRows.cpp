// The OSC I and OSC II sections: the same children 228 pixels apart, each section in
// creation order. The two waveform knobs become five-step knobs later in the pass.
#include "gui/mainpanel/PanelChildRow.h"
#include "processor/ParameterIds.h"

namespace MainPanel
{
namespace
{
namespace Id = ParameterIds;

// clang-format off
const ChildRow kRows[] = {
    // OSC I
    {5, Kind::title, "OSC I", {4, 36, 224, 32}, nullptr, {}}, // centred on its title bar
    {9, Kind::knob, "", {20, 292, 48, 48}, Id::osc1NumberOfVoices, ring},
    {10, Kind::caption, "VOICES", {4, 332, 80, 16}, nullptr, {}}, // under the voices knob
    {12, Kind::textButton, "HS", {20, 72, 40, 28}, Id::osc1HardSync, {}}, // hard sync; top left of the section
    {14, Kind::knob, "", {116, 228, 48, 48}, Id::osc1Phase, ring},
    {17, Kind::caption, "VOLUME", {4, 212, 88, 16}, nullptr, {}}, // under the volume knob
    {18, Kind::caption, "TUNE", {88, 212, 56, 16}, nullptr, {}}, // under the tune knob
    {19, Kind::caption, "FINE TUNE", {140, 212, 88, 16}, nullptr, {}}, // under the fine-tune knob
    {20, Kind::caption, "PHASE", {116, 268, 48, 16}, nullptr, centredLeft}, // under the phase knob
    {21, Kind::textButton, "TRIG", {172, 236, 40, 32}, Id::osc1IsTriggered, {}}, // right of the phase knob
    {22, Kind::knob, "", {68, 292, 48, 48}, Id::osc1Detune, ring},
    {23, Kind::caption, "DETUNE", {52, 332, 80, 16}, nullptr, {}}, // under the detune knob
    {24, Kind::knob, "", {164, 292, 48, 48}, Id::osc1Stereo, ring},
    {25, Kind::caption, "STEREO", {148, 332, 80, 16}, nullptr, {}}, // under the stereo knob
    {26, Kind::knob, "", {68, 228, 48, 48}, Id::osc1Pan, bipolar | ring},
    {27, Kind::caption, "PAN", {76, 268, 32, 16}, nullptr, {}}, // under the pan knob
    {28, Kind::caption, "WAVEFORM", {72, 148, 88, 16}, nullptr, {}}, // under the waveform knob
    {34, Kind::caption, "PW", {164, 132, 56, 16}, nullptr, {}}, // under the pulse-width knob
    {49, Kind::smallCaption, "OSC III\nHARD SYNC", {60, 72, 52, 28}, nullptr, {}}, // two lines
    {50, Kind::knob, "", {116, 292, 48, 48}, Id::osc1Mix, ring},
    {51, Kind::caption, "MIX", {100, 332, 80, 16}, nullptr, {}}, // under the mix knob
    {62, Kind::knob, "", {20, 164, 56, 56}, Id::osc1Volume, ring},
    {63, Kind::knob, "", {88, 164, 56, 56}, Id::osc1Tune, bipolar | ring},
    {64, Kind::knob, "", {156, 164, 56, 56}, Id::osc1FineTune, bipolar | ring},
    {65, Kind::knob, "", {88, 100, 56, 56}, Id::osc1Waveform, bipolar}, // five steps
    {66, Kind::knob, "", {172, 100, 40, 40}, Id::osc1Pw, bipolar},
    {67, Kind::textButton, "INV", {20, 236, 40, 32}, Id::osc1Inv, {}}, // left of the pan knob
    {223, Kind::knob, "", {20, 100, 40, 40}, Id::osc1Fm, bipolar}, // FM
    {224, Kind::caption, "FM", {12, 132, 56, 16}, nullptr, {}}, // under the FM knob
    {229, Kind::smallCaption, "OSC II", {12, 136, 56, 28}, nullptr, centred},
    // OSC II
    {29, Kind::title, "OSC II", {284, 36, 128, 32}, nullptr, {}}, // 4 pixels right of its bar's centre
    {68, Kind::knob, "", {248, 292, 48, 48}, Id::osc2NumberOfVoices, ring},
    {69, Kind::caption, "VOICES", {232, 332, 80, 16}, nullptr, {}}, // under the voices knob
    {70, Kind::textButton, "HS", {248, 72, 40, 28}, Id::osc2HardSync, {}}, // hard sync; top left of the section
    {71, Kind::knob, "", {344, 228, 48, 48}, Id::osc2Phase, ring},
    {72, Kind::caption, "VOLUME", {232, 212, 88, 16}, nullptr, {}}, // under the volume knob
    {73, Kind::caption, "TUNE", {316, 212, 56, 16}, nullptr, {}}, // under the tune knob
    {74, Kind::caption, "FINE TUNE", {368, 212, 88, 16}, nullptr, {}}, // under the fine-tune knob
    {75, Kind::caption, "PHASE", {344, 268, 48, 16}, nullptr, centredLeft}, // under the phase knob
    {76, Kind::textButton, "TRIG", {400, 236, 40, 32}, Id::osc2IsTriggered, {}}, // right of the phase knob
    {77, Kind::knob, "", {296, 292, 48, 48}, Id::osc2Detune, ring},
    {78, Kind::caption, "DETUNE", {280, 332, 80, 16}, nullptr, {}}, // under the detune knob
    {79, Kind::knob, "", {392, 292, 48, 48}, Id::osc2Stereo, ring},
    {80, Kind::caption, "STEREO", {376, 332, 80, 16}, nullptr, {}}, // under the stereo knob
    {81, Kind::knob, "", {296, 228, 48, 48}, Id::osc2Pan, bipolar | ring},
    {82, Kind::caption, "PAN", {304, 268, 32, 16}, nullptr, {}}, // under the pan knob
    {83, Kind::caption, "WAVEFORM", {300, 148, 88, 16}, nullptr, {}}, // under the waveform knob
    {84, Kind::caption, "PW", {392, 132, 56, 16}, nullptr, {}}, // under the pulse-width knob
    {85, Kind::knob, "", {344, 292, 48, 48}, Id::osc2Mix, ring},
    {86, Kind::caption, "MIX", {328, 332, 80, 16}, nullptr, {}}, // under the mix knob
    {87, Kind::knob, "", {248, 164, 56, 56}, Id::osc2Volume, ring},
    {88, Kind::knob, "", {316, 164, 56, 56}, Id::osc2Tune, bipolar | ring},
    {89, Kind::knob, "", {384, 164, 56, 56}, Id::osc2FineTune, bipolar | ring},
    {90, Kind::knob, "", {316, 100, 56, 56}, Id::osc2Waveform, bipolar}, // five steps
    {91, Kind::knob, "", {400, 100, 40, 40}, Id::osc2Pw, bipolar},
    {92, Kind::textButton, "INV", {248, 236, 40, 32}, Id::osc2Inv, {}}, // left of the pan knob
    {225, Kind::knob, "", {248, 100, 40, 40}, Id::osc2Ring, bipolar}, // ring modulation
    {226, Kind::caption, "RING", {240, 132, 56, 16}, nullptr, {}}, // under the ring knob
    {227, Kind::smallCaption, "OSC III\nHARD SYNC", {288, 72, 52, 28}, nullptr, {}}, // two lines
    {228, Kind::smallCaption, "OSC I & II", {240, 136, 56, 28}, nullptr, centred},
};
// clang-format on
} // namespace

RowList oscillatorOneTwoRows()
{
    return rowList(kRows);
}
} // namespace MainPanel
