#include "gui/mainpanel/PanelBindings.h"

#include "processor/ParameterIds.h"

namespace MainPanel
{
namespace Id = ParameterIds;

// clang-format off
const std::array<BindingRow, kNumBindings> kBindings{{
    // Voice and master
    {Id::volume, 8}, {Id::pan, 170}, {Id::transpose, 172}, {Id::fineTune, 164}, {Id::numberOfVoices, 179},
    {Id::portamentoMode, 166}, {Id::portamentoIntensity, 169}, {Id::portamentoTimeMode, 168},
    {Id::velocityMode, 230}, {Id::velocityScale, 273}, {Id::voiceStealingMode, 251},
    // Filter 1: knobs, mode, the parallel source row, the centred source row, trigger
    {Id::filter1Cutoff, 99}, {Id::filter1Resonance, 100}, {Id::filter1KeyFollow, 15}, {Id::filter1Envelope, 101},
    {Id::filter1Mode, 54},
    {Id::filter1Osc1, 204}, {Id::filter1Osc2, 205}, {Id::filter1Osc3, 206}, {Id::filter1Noise, 207},
    {Id::filter1Osc1, 216}, {Id::filter1Osc2, 217}, {Id::filter1Osc3, 218}, {Id::filter1Noise, 219},
    {Id::filterTrigger, 213},
    // Filter 2
    {Id::filter2Cutoff, 108}, {Id::filter2Resonance, 109}, {Id::filter2KeyFollow, 104}, {Id::filter2Envelope, 110},
    {Id::filter2Mode, 107},
    {Id::filter2Osc1, 209}, {Id::filter2Osc2, 210}, {Id::filter2Osc3, 211}, {Id::filter2Noise, 212},
    // Both filters
    {Id::filterLink, 112}, {Id::filterDrive, 202}, {Id::filterRouting, 208}, {Id::filterBalance, 215},
    // Oscillator 1
    {Id::osc1Volume, 62}, {Id::osc1Waveform, 65}, {Id::osc1Pw, 66}, {Id::osc1Tune, 63}, {Id::osc1FineTune, 64},
    {Id::osc1NumberOfVoices, 9}, {Id::osc1Detune, 22}, {Id::osc1Stereo, 24}, {Id::osc1Pan, 26},
    {Id::osc1Phase, 14}, {Id::osc1IsTriggered, 21}, {Id::osc1HardSync, 12}, {Id::osc1Mix, 50}, {Id::osc1Inv, 67},
    {Id::osc1Fm, 223},
    // Oscillator 2
    {Id::osc2Volume, 87}, {Id::osc2Waveform, 90}, {Id::osc2Pw, 91}, {Id::osc2Tune, 88}, {Id::osc2FineTune, 89},
    {Id::osc2NumberOfVoices, 68}, {Id::osc2Detune, 77}, {Id::osc2Stereo, 79}, {Id::osc2Pan, 81},
    {Id::osc2Phase, 71}, {Id::osc2IsTriggered, 76}, {Id::osc2HardSync, 70}, {Id::osc2Mix, 85}, {Id::osc2Inv, 92},
    {Id::osc2Ring, 225},
    // Sub oscillator and noise
    {Id::subOscVolume, 96}, {Id::subOscWaveform, 93}, {Id::subOscTune, 95}, {Id::subOscFineTune, 94},
    {Id::subOscPhase, 97}, {Id::subOscIsTriggered, 52}, {Id::subOscInv, 116}, {Id::subOscPw, 114},
    {Id::subOscPan, 117}, {Id::noiseVolume, 98}, {Id::noiseColor, 201},
    // Amp envelope
    {Id::ampAttack, 60}, {Id::ampDecay, 242}, {Id::ampSustain, 243}, {Id::ampRelease, 244},
    {Id::ampShapeAttack, 233}, {Id::ampShapeDecay, 253}, {Id::ampShapeRelease, 232},
    // Envelope 1
    {Id::adsr1Attack, 59}, {Id::adsr1Decay, 245}, {Id::adsr1Sustain, 246}, {Id::adsr1Release, 247},
    {Id::adsr1ShapeAttack, 258}, {Id::adsr1ShapeDecay, 259}, {Id::adsr1ShapeRelease, 257},
    // Envelope 2
    {Id::adsr2Attack, 236}, {Id::adsr2Decay, 248}, {Id::adsr2Sustain, 249}, {Id::adsr2Release, 250},
    {Id::adsr2ShapeAttack, 265}, {Id::adsr2ShapeDecay, 266}, {Id::adsr2ShapeRelease, 264},
    // LFO 1
    {Id::lfo1Waveform, 278}, {Id::lfo1Rate, 39}, {Id::lfo1Phase, 41}, {Id::lfo1Trigger, 48}, {Id::lfo1Delay, 149},
    {Id::lfo1Sync, 43}, {Id::lfo1Unipolar, 38}, {Id::lfo1Skew, 275}, {Id::lfo1Mono, 284},
    // LFO 2
    {Id::lfo2Waveform, 279}, {Id::lfo2Rate, 151}, {Id::lfo2Phase, 153}, {Id::lfo2Trigger, 156}, {Id::lfo2Delay, 159},
    {Id::lfo2Sync, 155}, {Id::lfo2Unipolar, 150}, {Id::lfo2Skew, 277}, {Id::lfo2Mono, 285},
    // Performance knobs, then the MPE pitch switch last
    {Id::p1, 190}, {Id::p2, 191}, {Id::p3, 194}, {Id::p4, 195},
    {Id::mpePitchEnabled, 282},
}};
// clang-format on
} // namespace MainPanel
