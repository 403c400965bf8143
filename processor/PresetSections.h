// The engine's parts of a preset document: MIDI-learn map, modulation connections, free
// envelope, its steps, sequencer steps and tuning table. Readers parse into local storage
// first and then publish through the owner's thread-safe setter.
#pragma once

#include <juce_core/juce_core.h>
#include <optional>

class ModMatrix;
class SynthEngine;
struct PresetLockFlags;

namespace PresetSections
{
inline constexpr const char* rootTag = "Quib-One";
inline constexpr int currentVersion = 6;

// The six children, in the order the writer appends them.
void writeAll(juce::XmlElement& root, SynthEngine& engine);

// The children named by the locks that are off (the matrix has no lock; the MIDI-learn map
// is skipped while "midilock" is on).
void readAll(const juce::XmlElement& root, SynthEngine& engine, const PresetLockFlags& flags);

// The "matrix" child. The reader skips connections whose indices lie outside the matrix and
// derives each depth from "modIntensity"; a missing child empties the matrix.
void writeMatrix(juce::XmlElement& root, const ModMatrix* matrix);
void readMatrix(const juce::XmlElement& root, ModMatrix* matrix);

// A number attribute; missing, or not a finite number ("nan", "inf"), gives nothing.
std::optional<double> readNumber(const juce::XmlElement& element, const juce::String& name);
double readNumber(const juce::XmlElement& element, const juce::String& name, double fallback);
} // namespace PresetSections
