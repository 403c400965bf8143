// Collects the stereo output of rendered blocks into measurable signals.
#pragma once

#include "Measure.h"

#include <juce_audio_basics/juce_audio_basics.h>

// Appends a block's first two channels to left and right.
inline void appendStereo(const juce::AudioBuffer<float>& buffer, measure::Signal& left, measure::Signal& right)
{
    const auto* l = buffer.getReadPointer(0);
    const auto* r = buffer.getReadPointer(1);
    left.insert(left.end(), l, l + buffer.getNumSamples());
    right.insert(right.end(), r, r + buffer.getNumSamples());
}
