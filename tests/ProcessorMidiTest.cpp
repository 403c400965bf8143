// MIDI through the whole processor: MIDI learn from a touched control to a moving
// parameter, in real time and offline, and events stamped at or past a block's end.
#include "engine/SynthEngine.h"
#include "engine/midi/QuibMidiProcessor.h"
#include "processor/QuibAudioProcessor.h"
#include "support/ProcessorInternals.h"
#include "support/RecordingVoices.h"

#include <gtest/gtest.h>

namespace
{
// Each test gets its own processor, prepared at 44.1 kHz with 64-sample blocks.
class ProcessorMidi : public testing::Test
{
protected:
    ProcessorMidi()
    {
        processor.setRateAndBufferSizeDetails(44100.0, blockSize);
        processor.prepareToPlay(44100.0, blockSize);
    }

    void render(juce::MidiBuffer& midi)
    {
        juce::AudioBuffer<float> audio(2, blockSize);
        processor.processBlock(audio, midi);
    }

    // Sends one controller change on channel 1, by default at sample 10 of the block.
    void renderController(int controller, int value, int position = 10)
    {
        juce::MidiBuffer midi;
        midi.addEvent(juce::MidiMessage::controllerEvent(1, controller, value), position);
        render(midi);
    }

    void setParameter(const char* id, float normalised)
    {
        processor.params->getParameter(id)->setValueNotifyingHost(normalised);
    }

    float value(const char* id) { return processor.params->getParameterValue(id); }

    static constexpr int blockSize = 64;
    QuibAudioProcessor processor;
};

struct LearnCase
{
    const char* what;
    bool offline;
    // The volume expected right after the controller's block, and after one timer tick.
    float volumeBeforeTick, volumeAfterTick;
};

void PrintTo(const LearnCase& c, std::ostream* os)
{
    *os << c.what;
}

class MidiLearnEndToEnd : public ProcessorMidi, public testing::WithParamInterface<LearnCase>
{};

TEST_P(MidiLearnEndToEnd, TouchedControlFollowsTheController)
{
    const auto& c = GetParam();
    processor.setNonRealtime(c.offline);
    processor.touchedParameterId.set("volume");
    // Learning is armed by a touched control id plus the "midilearn" parameter at 1.
    setParameter("midilearn", 1.0f);

    // CC 20 at 127 maps to "volume" and stands for full scale, so the learned parameter ends at
    // 1.0.
    renderController(20, 127);
    EXPECT_EQ(engineOf(processor).paramListener->midiLearnMap.get(20), "volume");
    EXPECT_FLOAT_EQ(value("volume"), c.volumeBeforeTick) << c.what;
    // Calling the timer callback by hand stands in for the message-thread timer; in real time the
    // parameter only moves here, while offline it already moved within the block.
    ProcessorInternals::midiProcessor(processor).timerCallback();
    EXPECT_FLOAT_EQ(value("volume"), c.volumeAfterTick) << c.what;

    // Learning off: the controller keeps moving the parameter, and the engine hears it.
    setParameter("midilearn", 0.0f);
    processor.touchedParameterId.set({});
    // CC 20 at 0 must now drive the learned volume to 0.
    renderController(20, 0);
    ProcessorInternals::midiProcessor(processor).timerCallback();
    EXPECT_FLOAT_EQ(value("volume"), 0.0f) << c.what;
    EXPECT_FLOAT_EQ(engineOf(processor).paramListener->volume, 0.0f) << c.what;
}

INSTANTIATE_TEST_SUITE_P(ProcessorMidi, MidiLearnEndToEnd,
                         testing::Values(LearnCase{"real time waits for the timer", false, 0.5f, 1.0f},
                                         LearnCase{"offline applies at once", true, 1.0f, 1.0f}));

TEST_F(ProcessorMidi, OfflineModWheelReachesTheEngineWithinTheBlock)
{
    processor.setNonRealtime(true);
    renderController(1, 127);
    EXPECT_FLOAT_EQ(engineOf(processor).paramListener->modulationwheel, 1.0f);
}

// Events at the last sample, at blockSize, and 500 samples past the end must all be dispatched in
// their order.
TEST_F(ProcessorMidi, EventsAtOrPastTheBlockEndAreStillDispatched)
{
    RecordingVoices voices;
    engineOf(processor).noteReceiver = &voices;

    juce::MidiBuffer midi;
    midi.addEvent(juce::MidiMessage::noteOn(1, 60, (juce::uint8)127), blockSize - 1);
    midi.addEvent(juce::MidiMessage::noteOn(1, 61, (juce::uint8)127), blockSize);
    midi.addEvent(juce::MidiMessage::noteOff(1, 60), blockSize + 500);
    render(midi);
    // Velocity 127 is logged as 1.000.
    EXPECT_EQ(voices.log, (std::vector<std::string>{"on 1 60 1.000", "on 1 61 1.000", "off 60"}));
    EXPECT_TRUE(midi.isEmpty()) << "the plug-in returns no MIDI";

    juce::MidiBuffer empty;
    render(empty);
    // A following empty block logs nothing more, so events past the end are not held over and
    // played again.
    EXPECT_EQ(voices.log.size(), 3u) << "nothing is dispatched twice";
}

// A block of zero samples still has to deliver its note-off.
TEST_F(ProcessorMidi, EventsOfABlockThatRendersNothingAreStillDispatched)
{
    RecordingVoices voices;
    engineOf(processor).noteReceiver = &voices;

    juce::MidiBuffer midi;
    midi.addEvent(juce::MidiMessage::noteOff(1, 62), 0);
    juce::AudioBuffer<float> audio(2, 0);
    processor.processBlock(audio, midi);
    EXPECT_EQ(voices.log, (std::vector<std::string>{"off 62"}));
}
} // namespace
