// Pitch through the whole processor, MIDI in and audio out: a tuning master's retuning and
// an MPE per-note bend move the played frequency by what they say.
#include "processor/QuibAudioProcessor.h"
#include "support/FakeMtsMaster.h"
#include "support/Measure.h"
#include "support/PlainProcessor.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr auto noteOn = &PlainProcessor::noteOn;

TEST(RenderedPitch, ATuningMasterRetunesThePlayedNote)
{
    FakeMaster fake;
    ASSERT_TRUE(fake.loaded()) << "stand-in master not found at " << MtsClient::libraryPath();
    fake.setFrequency(69, 450.0);
    fake.setMaster(true, "Test scale");

    PlainProcessor plain;
    plain.set("mtsEnabled", 1.0f);
    // 1 cent: the spectral peak of a long steady tone resolves far finer.
    EXPECT_NEAR(measure::cents(plain.playedFrequency(0.9, noteOn(1, 69)), 450.0), 0.0, 1.0);

    // Without the master the next note plays in equal temperament again.
    fake.setMaster(false, nullptr);
    juce::MidiBuffer off;
    off.addEvent(juce::MidiMessage::noteOff(1, 69), 0);
    plain.render(0.5, off);
    EXPECT_NEAR(measure::cents(plain.playedFrequency(0.9, noteOn(1, 69)), 440.0), 0.0, 1.0);
}

TEST(RenderedPitch, AnMpePerNoteBendOfFortyEightSemitonesMovesC3ToC7)
{
    PlainProcessor plain;
    plain.set("mpeEnabled", 1.0f);
    plain.render(0.01); // the mode switch happens on the audio thread, at the next block

    // Member channel 2, note 48 (130.8 Hz), bent fully up: +48 semitones is note 96.
    juce::MidiBuffer midi = noteOn(2, 48);
    midi.addEvent(juce::MidiMessage::pitchWheel(2, 16383), 1);
    const double expected = 440.0 * std::pow(2.0, (96 - 69) / 12.0); // 2093 Hz
    // 5 cents: the 14-bit wheel's top value is 8191/8192 of the range, 0.6 cents short.
    EXPECT_NEAR(measure::cents(plain.playedFrequency(0.9, midi), expected), 0.0, 5.0);
}

TEST(RenderedPitch, AnMpeBendOnOneChannelLeavesANoteOnAnother)
{
    PlainProcessor plain;
    plain.set("mpeEnabled", 1.0f);
    plain.render(0.01);

    // Channel 2: note 69 bent fully down to note 21 (27.5 Hz). Channel 3: note 81, 880 Hz.
    juce::MidiBuffer midi = noteOn(2, 69);
    midi.addEvent(juce::MidiMessage::noteOn(3, 81, 0.8f), 0);
    midi.addEvent(juce::MidiMessage::pitchWheel(2, 0), 1);
    const auto y = measure::slice(plain.render(1.0, midi), 4410, 4410 + 35280); // 0.8 s: whole periods of both
    EXPECT_NEAR(measure::cents(measure::peakFrequency(y, 44100.0, 1 << 15, 100.0), 880.0), 0.0, 1.0);
    // Unbent, note 69 would put a fundamental as strong as the other note's at 440 Hz; bent,
    // 440 Hz is only its sixteenth harmonic.
    EXPECT_LT(measure::amplitudeAt(y, 440.0, 44100.0), 0.25 * measure::amplitudeAt(y, 880.0, 44100.0));
}
} // namespace
