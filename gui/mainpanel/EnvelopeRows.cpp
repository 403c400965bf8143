// The three envelope sections, 152 pixels apart: four faders, three shape knobs and their
// captions each.
#include "gui/mainpanel/PanelChildRow.h"
#include "processor/ParameterIds.h"

namespace MainPanel
{
namespace
{
namespace Id = ParameterIds;

// clang-format off
const ChildRow kRows[] = {
    // ADSR AMP
    {55, Kind::caption, "A", {0, 688, 52, 16}, nullptr, {}}, // under the attack fader
    {56, Kind::caption, "D", {20, 688, 52, 16}, nullptr, {}}, // under the decay fader
    {57, Kind::caption, "S", {40, 688, 52, 16}, nullptr, {}}, // under the sustain fader
    {58, Kind::caption, "R", {60, 688, 52, 16}, nullptr, {}}, // under the release fader
    {60, Kind::fader, "", {16, 588, 20, 100}, Id::ampAttack, {}},
    {126, Kind::title, "ADSR AMP", {12, 544, 136, 24}, nullptr, {}}, // 2 pixels right of its bar's centre
    {232, Kind::knob, "", {100, 668, 40, 40}, Id::ampShapeRelease, bipolar},
    {233, Kind::knob, "", {100, 612, 40, 40}, Id::ampShapeAttack, bipolar},
    {234, Kind::caption, "SHAPES", {92, 604, 56, 16}, nullptr, {}}, // over the shape knobs
    {242, Kind::fader, "", {36, 588, 20, 100}, Id::ampDecay, {}},
    {243, Kind::fader, "", {56, 588, 20, 100}, Id::ampSustain, {}},
    {244, Kind::fader, "", {76, 588, 20, 100}, Id::ampRelease, {}},
    {253, Kind::knob, "", {100, 640, 40, 40}, Id::ampShapeDecay, bipolar},
    {254, Kind::smallCaption, "A", {130, 620, 20, 24}, nullptr, {}}, // beside the attack shape knob
    {255, Kind::smallCaption, "D", {130, 648, 20, 24}, nullptr, {}}, // beside the decay shape knob
    {256, Kind::smallCaption, "R", {130, 676, 20, 24}, nullptr, {}}, // beside the release shape knob
    // ADSR I
    {46, Kind::title, "ADSR I", {156, 544, 148, 24}, nullptr, {}}, // centred on its title bar
    {59, Kind::fader, "", {168, 588, 20, 100}, Id::adsr1Attack, {}},
    {127, Kind::caption, "A", {152, 688, 52, 16}, nullptr, {}}, // under the attack fader
    {128, Kind::caption, "D", {172, 688, 52, 16}, nullptr, {}}, // under the decay fader
    {129, Kind::caption, "S", {192, 688, 52, 16}, nullptr, {}}, // under the sustain fader
    {130, Kind::caption, "R", {212, 688, 52, 16}, nullptr, {}}, // under the release fader
    {245, Kind::fader, "", {188, 588, 20, 100}, Id::adsr1Decay, {}},
    {246, Kind::fader, "", {208, 588, 20, 100}, Id::adsr1Sustain, {}},
    {247, Kind::fader, "", {228, 588, 20, 100}, Id::adsr1Release, {}},
    {257, Kind::knob, "", {252, 668, 40, 40}, Id::adsr1ShapeRelease, bipolar},
    {258, Kind::knob, "", {252, 612, 40, 40}, Id::adsr1ShapeAttack, bipolar},
    {259, Kind::knob, "", {252, 640, 40, 40}, Id::adsr1ShapeDecay, bipolar},
    {260, Kind::smallCaption, "A", {282, 620, 20, 24}, nullptr, {}}, // beside the attack shape knob
    {261, Kind::smallCaption, "D", {282, 648, 20, 24}, nullptr, {}}, // beside the decay shape knob
    {262, Kind::smallCaption, "R", {282, 676, 20, 24}, nullptr, {}}, // beside the release shape knob
    {263, Kind::caption, "SHAPES", {244, 604, 56, 16}, nullptr, {}}, // over the shape knobs
    // ADSR II
    {235, Kind::title, "ADSR II", {308, 544, 148, 24}, nullptr, {}}, // centred on its title bar
    {236, Kind::fader, "", {320, 588, 20, 100}, Id::adsr2Attack, {}},
    {237, Kind::caption, "A", {304, 688, 52, 16}, nullptr, {}}, // under the attack fader
    {238, Kind::caption, "D", {324, 688, 52, 16}, nullptr, {}}, // under the decay fader
    {239, Kind::caption, "S", {344, 688, 52, 16}, nullptr, {}}, // under the sustain fader
    {240, Kind::caption, "R", {364, 688, 52, 16}, nullptr, {}}, // under the release fader
    {248, Kind::fader, "", {340, 588, 20, 100}, Id::adsr2Decay, {}},
    {249, Kind::fader, "", {360, 588, 20, 100}, Id::adsr2Sustain, {}},
    {250, Kind::fader, "", {380, 588, 20, 100}, Id::adsr2Release, {}},
    {264, Kind::knob, "", {404, 668, 40, 40}, Id::adsr2ShapeRelease, bipolar},
    {265, Kind::knob, "", {404, 612, 40, 40}, Id::adsr2ShapeAttack, bipolar},
    {266, Kind::knob, "", {404, 640, 40, 40}, Id::adsr2ShapeDecay, bipolar},
    {267, Kind::smallCaption, "A", {434, 620, 20, 24}, nullptr, {}}, // beside the attack shape knob
    {268, Kind::smallCaption, "D", {434, 648, 20, 24}, nullptr, {}}, // beside the decay shape knob
    {269, Kind::smallCaption, "R", {434, 676, 20, 24}, nullptr, {}}, // beside the release shape knob
    {270, Kind::caption, "SHAPES", {396, 604, 56, 16}, nullptr, {}}, // over the shape knobs
};
// clang-format on
} // namespace

RowList envelopeRows()
{
    return rowList(kRows);
}
} // namespace MainPanel
