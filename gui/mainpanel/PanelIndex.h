// Creation indexes of the main panel's children that code outside the rows refers to: the
// steps of the construction pass, the timer, the lock buttons and the painting.
#pragma once

#include <array>

namespace MainPanel::Index
{
inline constexpr int versionLine = 2;
inline constexpr int display = 4;

// The five-step waveform knobs of the three oscillators.
inline constexpr int osc1Waveform = 65, osc2Waveform = 90, subOscWaveform = 93;

inline constexpr int filter1Mode = 54, filter2Mode = 107;
inline constexpr int lfo1Waveform = 278, lfo2Waveform = 279;
inline constexpr int portamentoMode = 166, velocityScale = 273;

// Filter sources: the two parallel rows, the centred row of filter 1 (serial routing) and
// the balance knob shown with the parallel rows.
inline constexpr std::array<int, 4> filter1ParallelSources{204, 205, 206, 207};
inline constexpr std::array<int, 4> filter2ParallelSources{209, 210, 211, 212};
inline constexpr std::array<int, 4> filter1CentredSources{216, 217, 218, 219};
inline constexpr int filterBalance = 215;

// The LFO button rows, left to right: SYNC, TRIG, UNI, MONO.
inline constexpr std::array<int, 4> lfo1Buttons{43, 48, 38, 284};
inline constexpr std::array<int, 4> lfo2Buttons{155, 156, 150, 285};
inline constexpr int lfo1Trigger = 48, lfo1Delay = 149, lfo1DelayCaption = 132;
inline constexpr int lfo2Trigger = 156, lfo2Delay = 159, lfo2DelayCaption = 158;

inline constexpr int tabs = 177;
inline constexpr int effectsLock = 182, sequencerLock = 184, freeEnvelopeLock = 186;
} // namespace MainPanel::Index
