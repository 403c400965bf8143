// The hand-over of parameter changes from the audio thread to the message thread's timer:
// order, overflow, offline rendering, and that the producer never allocates.
#include "engine/midi/QuibMidiProcessor.h"
#include "support/AllocationCounter.h"
#include "support/ParameterFixture.h"

#include <gtest/gtest.h>
#include <map>
#include <thread>
#include <vector>

namespace
{
// Records every value a parameter's listeners are told, per parameter ID.
class ValueRecorder : public juce::AudioProcessorValueTreeState::Listener
{
public:
    // Registers this recorder with the state for each watched ID and keeps the IDs, so the
    // destructor can unregister exactly the same set.
    ValueRecorder(juce::AudioProcessorValueTreeState& stateToUse, std::vector<const char*> idsToWatch)
        : state(stateToUse), ids(std::move(idsToWatch))
    {
        for (auto* id : ids)
            state.addParameterListener(id, this);
    }
    // Unregisters from every watched parameter, so the state holds no listener pointer to this
    // recorder once it is gone.
    ~ValueRecorder() override
    {
        for (auto* id : ids)
            state.removeParameterListener(id, this);
    }
    // Appends each notified value in arrival order, per ID; the tests compare these sequences for
    // order, count and last value.
    void parameterChanged(const juce::String& id, float value) override { seen[id.toStdString()].push_back(value); }

    std::map<std::string, std::vector<float>> seen;

private:
    juce::AudioProcessorValueTreeState& state;
    std::vector<const char*> ids;
};

class HandOver : public testing::Test
{
protected:
    // Returns the normalised value (0..1), not the plain one.
    float value(const char* id) { return processor.state().getParameter(id)->getValue(); }

    ParameterOnlyProcessor processor;
    // Members are built in declaration order, so processor exists before the queue and the
    // recorder take its state.
    QuibMidiProcessor queue{processor.state()};
    // Declared last, the recorder is destroyed first, removing its listeners while the processor's
    // state still exists.
    ValueRecorder recorder{processor.state(), {"modulationwheel", "volume", "pan"}};
};

TEST_F(HandOver, TwoHundredChangesArriveInOrderAtTheNextTick)
{
    std::vector<float> sent;
    for (int i = 0; i < 200; ++i)
    {
        // Values run 1/200 .. 200/200, so the last one is exactly 1.0 and every value differs from
        // the starting 0.
        sent.push_back(static_cast<float>(i + 1) / 200.0f);
        queue.enqueueParameterChange(ParamId::modulationwheel, sent.back(), true);
    }
    // Enqueueing alone notifies nobody; only timerCallback applies queued changes.
    EXPECT_TRUE(recorder.seen.empty()) << "nothing is applied before the timer runs";
    EXPECT_FLOAT_EQ(value("modulationwheel"), 0.0f);

    queue.timerCallback();
    // All 200 values must arrive unmerged and in the order they were sent.
    EXPECT_EQ(recorder.seen["modulationwheel"], sent);
    EXPECT_FLOAT_EQ(value("modulationwheel"), 1.0f);

    queue.timerCallback();
    // The ring was drained by the first tick, so the count stays at 200.
    EXPECT_EQ(recorder.seen["modulationwheel"].size(), 200u) << "a second tick applies nothing again";
}

TEST_F(HandOver, OverflowKeepsEachParametersLastValueAndOrder)
{
    // Three times the ring's capacity, alternating between two parameters, rising values.
    const int total = 3 * QuibMidiProcessorBase::ringCapacity;
    // Even i goes to volume and odd i to pan, with values rising in i; if total were 12, volume
    // would end at 10/12 and pan at 11/12.
    float lastVolume = 0.0f, lastPan = 0.0f;
    for (int i = 0; i < total; ++i)
    {
        const float v = static_cast<float>(i) / static_cast<float>(total);
        if (i % 2 == 0)
            queue.enqueueParameterChange(ParamId::volume, lastVolume = v, true);
        else
            queue.enqueueParameterChange(ParamId::pan, lastPan = v, true);
    }
    queue.timerCallback();

    EXPECT_FLOAT_EQ(value("volume"), lastVolume);
    EXPECT_FLOAT_EQ(value("pan"), lastPan);
    for (const char* id : {"volume", "pan"})
    {
        const auto& values = recorder.seen[id];
        ASSERT_FALSE(values.empty());
        // Overflow may drop values, but no value may follow a later one: each parameter's sequence
        // must strictly rise.
        for (size_t i = 1; i < values.size(); ++i)
            ASSERT_LT(values[i - 1], values[i]) << id << " went back at " << i;
    }

    // After the overflow the queue works as before.
    queue.enqueueParameterChange(ParamId::volume, 0.25f, true);
    // A change sent after the overflow is still delivered.
    queue.timerCallback();
    EXPECT_FLOAT_EQ(value("volume"), 0.25f);
}

TEST_F(HandOver, AProducerThreadNeverLosesTheLastValueOrGoesBack)
{
    // Multiples of 3 go to volume, i % 3 == 1 to pan, the rest to modulationwheel, so the last
    // values are 60000, 59998 and 59999 over 60000.
    constexpr int changes = 60000;
    std::atomic<bool> done{false};
    std::thread audio([&] {
        for (int i = 1; i <= changes; ++i)
        {
            queue.enqueueParameterChange(i % 3 == 0 ? ParamId::volume
                                                    : (i % 3 == 1 ? ParamId::pan : ParamId::modulationwheel),
                                         static_cast<float>(i) / changes, true);
            // Yields now and then so the ticking loop can interleave with the producer.
            if (i % 5000 == 0)
                std::this_thread::yield();
        }
        done = true;
    });
    // This thread plays the message thread, draining concurrently while the producer runs.
    while (!done)
        queue.timerCallback();
    audio.join();
    // A final tick applies whatever was enqueued after the loop's last tick.
    queue.timerCallback();

    for (const char* id : {"volume", "pan", "modulationwheel"})
    {
        const auto& values = recorder.seen[id];
        ASSERT_FALSE(values.empty());
        for (size_t i = 1; i < values.size(); ++i)
            ASSERT_LT(values[i - 1], values[i]) << id << " went back at " << i;
    }
    EXPECT_FLOAT_EQ(value("volume"), static_cast<float>(changes) / changes);
    EXPECT_FLOAT_EQ(value("pan"), static_cast<float>(changes - 2) / changes);
    EXPECT_FLOAT_EQ(value("modulationwheel"), static_cast<float>(changes - 1) / changes);
}

TEST_F(HandOver, OfflineChangesApplyAtOnceAndOutrankOlderQueuedOnes)
{
    // Volume starts at 0.5, and in real time the change only waits in the queue.
    queue.changeParameter(ParamId::volume, 0.2f); // real time: waits for the timer
    EXPECT_FLOAT_EQ(value("volume"), 0.5f);

    // Offline, changeParameter applies the value at once and notifies listeners synchronously; the
    // queued 0.2 is never reported.
    processor.setNonRealtime(true);
    queue.changeParameter(ParamId::volume, 0.9f);
    EXPECT_FLOAT_EQ(value("volume"), 0.9f);
    EXPECT_EQ(recorder.seen["volume"], std::vector<float>{0.9f}) << "listeners ran on the calling thread";

    processor.setNonRealtime(false);
    // The 0.2 queued earlier is still pending; this tick must not let it overwrite 0.9.
    queue.timerCallback();
    EXPECT_FLOAT_EQ(value("volume"), 0.9f) << "the older queued value must not win";

    // A change queued after the offline one applies as usual.
    queue.changeParameter(ParamId::volume, 0.3f);
    queue.timerCallback();
    EXPECT_FLOAT_EQ(value("volume"), 0.3f);
}

TEST_F(HandOver, ChangesNamingNoParameterOrNoNumberAreSkipped)
{
    // Index -1 and index numParameters() both lie outside the parameters, and NaN and infinity are
    // not numbers, so no listener may be told anything.
    queue.enqueueParameterChange(-1, 0.5f, true);
    queue.enqueueParameterChange(queue.numParameters(), 0.5f, true);
    queue.enqueueParameterChange(-1, 0.5f, false);
    queue.enqueueParameterChange(ParamId::volume, std::numeric_limits<float>::quiet_NaN(), true);
    queue.enqueueParameterChange(ParamId::volume, std::numeric_limits<float>::infinity(), false);
    queue.timerCallback();
    EXPECT_TRUE(recorder.seen.empty());

    // A finite value above the range is not skipped; it ends at the top, 1.0.
    queue.enqueueParameterChange(ParamId::pan, 1.5f, true);
    queue.timerCallback();
    EXPECT_FLOAT_EQ(value("pan"), 1.0f);
}

TEST_F(HandOver, TheProducerNeverAllocates)
{
    // Looked up before counting starts, so only the changeParameter calls are counted.
    const int volume = queue.hostIndexOf(ParamId::volume);
    ScopedAllocationCounter allocations;
    // Twice the ring's capacity with no tick in between, so the ring fills and then overflows.
    for (int i = 0; i < 2 * QuibMidiProcessorBase::ringCapacity; ++i) // fills the ring and overflows
        queue.changeParameter(volume, static_cast<float>(i % 100) / 100.0f);
    // Also checks changeParameter called with a ParamId rather than a host index.
    queue.changeParameter(ParamId::pan, 0.1f);
    EXPECT_EQ(allocations.count(), 0);
}
} // namespace
