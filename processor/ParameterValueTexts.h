// The texts a host and the parameter display show for a parameter's value, and their
// readings back from what a person types. Each turns the plain value into the unit the engine
// applies; a few follow another parameter's switch.
#pragma once

#include <juce_core/juce_core.h>

#include <optional>

class Params;

namespace ValueTexts
{

enum class Kind
{
    twoDecimals,
    bipolar,
    decibel,
    semitone,
    voiceCount,
    unisonVoices,
    waveform,
    fmAmount,
    cutoff,
    lfo1Rate,
    lfo2Rate,
    lfoDelay,
    highPass,
    eqAmount,
    eqFreq,
    eqQ,
    reverbDelay,
    delayTime,
    arpSeqTempo,
    shuffle,
    seqSteps
};

// The text for plain value v. `params` is read by the kinds that depend on another
// parameter or on the legacy mode.
juce::String text(Kind kind, float v, const Params& params);

// The plain value (0 .. maximum) that a typed text stands for: text() read backwards, with
// the same switches and legacy mode, so that read(text(v)) shows text(v) again. Takes the
// number with or without its unit ("-12 dB", "-12.04 dB", "-inf"), a unit's multiple ("2 kHz",
// "250 ms"), names case-blind ("saw", "1/4t"). A number beyond the range gives the end of the
// range. Empty for a text with neither a number nor a name of this kind.
std::optional<float> read(Kind kind, const juce::String& typed, float maximum, const Params& params);

// 2^x by a single bit-level step, as the cutoff text has always used it.
float coarseExp2(float x);

// Its inverse, as exact as its steps allow: the x with coarseExp2(x) = y, for y > 0.
double coarseLog2(float y);

} // namespace ValueTexts
