// The engine's parts of a preset document: MIDI-learn map, modulation connections, free
// envelope, its steps, sequencer steps and tuning table. Readers parse into local storage
// first and then publish through the owner's thread-safe setter.
#pragma once

#include <cstdint>
#include <juce_core/juce_core.h>
#include <optional>

class FreeEnvelope;
class ModMatrix;
class StepSequencer;
class SynthEngine;
struct PresetLockFlags;

namespace PresetSections
{
inline constexpr const char* rootTag = "Quib-One";
inline constexpr int currentVersion = 6;
// Only in the host state: the full path of the current preset's file, so that a restored
// project steps on from that file.
inline constexpr const char* statePresetPath = "presetPath";

// The six children, in the order the writer appends them.
void writeAll(juce::XmlElement& root, SynthEngine& engine);

// The children named by the locks that are off (the matrix has no lock), and the MIDI-learn
// map when the caller asks for it.
void readAll(const juce::XmlElement& root, SynthEngine& engine, const PresetLockFlags& flags, bool withMidiMap);

// The "matrix" child. The reader skips connections whose indices lie outside the matrix and
// derives each depth from "modIntensity", which it keeps as stored, also beyond the knob's
// 0..1; a missing child empties the matrix.
void writeMatrix(juce::XmlElement& root, const ModMatrix* matrix);
void readMatrix(const juce::XmlElement& root, ModMatrix* matrix);

// The "envelope" and "steps" children. Every child of "envelope" is a point; of more than
// FreeEnvelope::capacity, the first capacity - 1 and the last are read. A curve of fewer than two
// points reads as the default shape; the points are sorted, the first made the start and the
// last the end point; coordinates are limited to 0..1 and step values to -1..1.
void writeEnvelope(juce::XmlElement& root, const FreeEnvelope& envelope);
void readEnvelope(const juce::XmlElement& root, FreeEnvelope& envelope);

// The "sequencer" child. Up to sixteen steps are read in order; steps without a child keep
// their values. Offsets, velocities and lengths are kept as stored, whatever their range.
void writeSequencer(juce::XmlElement& root, const StepSequencer& sequencer);
void readSequencer(const juce::XmlElement& root, StepSequencer& sequencer);

// A number attribute; missing, or not a finite number ("nan", "inf"), gives nothing.
std::optional<double> readNumber(const juce::XmlElement& element, const juce::String& name);
double readNumber(const juce::XmlElement& element, const juce::String& name, double fallback);

// An integer attribute read as the framework reads one (leading blanks, an optional minus
// sign, the digits up to the first other character; no digits read 0), but a value beyond
// the int32 range gives the nearest end of it instead of wrapping round; missing gives the
// fallback.
int32_t readInteger(const juce::XmlElement& element, const juce::String& name, int32_t fallback);
} // namespace PresetSections
