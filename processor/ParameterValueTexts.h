// The texts a host and the parameter display show for a parameter's value. Each turns the
// plain value into the unit the engine applies; a few follow another parameter's switch.
#pragma once

#include <juce_core/juce_core.h>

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

// 2^x by a single bit-level step, as the cutoff text has always used it.
float coarseExp2(float x);

} // namespace ValueTexts
