// The number of voices. The voice manager's pool, the modulation matrix's per-voice rows, the
// free envelope's per-voice phases and the "numberOfVoices" range all have one entry per voice.
#pragma once

inline constexpr int kNumVoices = 12;

// The voices side by side as lanes of the vector kernels: padded to whole groups of eight.
inline constexpr int kNumVoiceLanes = 16;
