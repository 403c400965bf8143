// Note-value tables that both the engine and the parameter value texts read: the
// tempo-synced LFO rates, the synced delay times and the arpeggiator's synced step rates.
#pragma once

namespace SyncedRates
{

// LFO note values, slowest to fastest. Writes the rate in Hz for the tempo into `value`
// and returns the note-value text; for an index outside the table returns an empty text
// and leaves `value` unchanged. Allocates nothing, so the audio thread may call it.
const char* getSyncedLfoRate(float& value, float bpm);

// The number of LFO note values, and the value that selects the one at `index` (the middle of
// its step), for reading a typed note value back.
constexpr int numSyncedLfoRates = 32;
float syncedLfoRateValue(int index);

// Delay note values. Writes the table value into `value` (divided by the tempo it is the
// fraction of the four-second delay buffer) and returns its text; an index outside the
// table leaves `value` unchanged and returns an empty text.
const char* getSyncedDelayTime(float& value);

// The number of delay note values, and the value that selects the one at `index`.
constexpr int numSyncedDelayTimes = 18;
float syncedDelayTimeValue(int index);

// The free-running delay time as a fraction of the four-second buffer, for x in 0..1.
float freeDelayTime(float x);

// Its inverse: the x whose free delay time is `fraction` of the buffer (0.01 .. 1).
float freeDelayTimeValue(float fraction);

// Length of the delay buffer in seconds; delay times are fractions of it.
constexpr float delayBufferSeconds = 4.0f;

// Arpeggiator and sequencer, tempo-synced: steps per sixteenth note for the rate value x
// (0.5, 1, 2 or 3), and the note value one step then lasts.
float arpSyncFactor(float x);
const char* arpSyncLabel(float x);

// The number of synced step rates, and the value that selects the one at `index`.
constexpr int numArpSyncRates = 4;
float arpSyncValue(int index);

// Arpeggiator and sequencer, free-running: steps per second for the rate value x.
inline float arpFreeRate(float x)
{
    return 24.0f * x + 1.0f;
}

// Its inverse: the rate value for `stepsPerSecond`.
inline float arpFreeRateValue(float stepsPerSecond)
{
    return (stepsPerSecond - 1.0f) / 24.0f;
}

} // namespace SyncedRates
