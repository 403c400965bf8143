// The whole processor renders a chord: the voices reach the host's buffer finite and below
// full scale.
#include "engine/SynthEngine.h"
#include "processor/QuibAudioProcessor.h"
#include "support/BlockCapture.h"
#include "support/Measure.h"
#include "support/ProcessorInternals.h"

#include <gtest/gtest.h>

namespace
{
TEST(EngineEndToEnd, AChordSoundsFiniteAndBelowFullScale)
{
    for (const double rate : {44100.0, 96000.0})
    {
        QuibAudioProcessor processor;
        const int blockSize = 512;
        processor.setRateAndBufferSizeDetails(rate, blockSize);
        processor.prepareToPlay(rate, blockSize);

        // The default patch (saw and sub saw at unit gain) reaches about 0.5 per voice and
        // side after the output scaling; a master volume of -8 dB leaves a triad headroom.
        auto* volume = processor.params->parameterState->getParameter("volume");
        volume->setValueNotifyingHost(0.4f);

        juce::AudioBuffer<float> buffer(2, blockSize);
        juce::MidiBuffer midi;
        processor.processBlock(buffer, midi); // takes over the rate
        for (const int note : {48, 55, 64})
            engineOf(processor).voiceManager->noteOn(1, note, 0.8f);

        measure::Signal left, right;
        const int blocks = static_cast<int>(rate) / blockSize; // about a second
        for (int b = 0; b < blocks; ++b)
        {
            buffer.clear();
            processor.processBlock(buffer, midi);
            appendStereo(buffer, left, right);
        }
        EXPECT_TRUE(measure::allFinite(left)) << rate;
        EXPECT_TRUE(measure::allFinite(right)) << rate;
        EXPECT_LT(measure::peak(left), 1.0) << rate;
        EXPECT_LT(measure::peak(right), 1.0) << rate;
        EXPECT_GT(measure::rms(left), 0.01) << rate;
        EXPECT_GT(measure::rms(right), 0.01) << rate;
    }
}
} // namespace
