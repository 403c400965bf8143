// A host thread changes parameters while the audio thread takes over new sample rates and
// tempos. Whatever the interleaving, once the audio thread has run one more sample the values
// derived from parameters, the rate and the tempo follow the last value each parameter was
// given: no change is left reverted by the audio thread's recomputation, and none waits for
// the next tempo change to be heard.
#include "engine/ParamListener.h"
#include "support/ArpSeqFixture.h"
#include "support/ParameterFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
constexpr int kRounds = 20;
constexpr int kChangesPerRound = 300;

TEST(ConcurrentParameterChange, ListenerRatesFollowTheLastValue)
{
    ParameterOnlyProcessor processor;
    ParamListener listener(processor.state(), processor.params.legacyMode);
    listener.setSampleRate(44100.0f);

    for (int round = 0; round < kRounds; ++round)
    {
        SCOPED_TRACE(round);
        std::atomic<bool> done{false};
        float lastAttack = 0.0f, lastRate = 0.0f;
        std::thread host([&] {
            juce::Random random(round);
            for (int k = 0; k < kChangesPerRound; ++k)
            {
                lastAttack = random.nextFloat();
                lastRate = random.nextFloat();
                processor.setPlain("ampAttack", lastAttack);
                processor.setPlain("lfo1Sync", k % 2 == 0 ? 1.0f : 0.0f);
                processor.setPlain("lfo1Rate", lastRate);
            }
            done = true;
        });

        // The audio thread: rate and tempo changes, and its per-sample step.
        for (int block = 0; !done; ++block)
        {
            listener.setSampleRate(block % 2 == 0 ? 48000.0f : 44100.0f);
            listener.bpm = block % 2 == 0 ? 100.0f : 140.0f;
            listener.reapplyLfoRates();
            listener.applyPendingRates();
        }
        host.join();
        listener.applyPendingRates();

        ASSERT_FALSE(listener.lfo1Sync.load());
        EXPECT_EQ(listener.ampAttack, ParamListener::envelopeRate(lastAttack, listener.sampleRate));
        EXPECT_EQ(listener.lfo1Rate, 400.0f * lastRate * lastRate * lastRate * lastRate);
    }
}

TEST(ConcurrentParameterChange, ArpeggiatorClockFollowsTheLastValues)
{
    for (int round = 0; round < kRounds; ++round)
    {
        SCOPED_TRACE(round);
        ArpSeqFixture f;
        f.set("arpOn", 1.0f);
        std::atomic<bool> done{false};
        float lastTempo = 0.0f;
        std::thread host([&] {
            juce::Random random(round);
            for (int k = 0; k < kChangesPerRound; ++k)
            {
                lastTempo = random.nextFloat();
                f.set("arpSeqSyncMode", k % 2 == 0 ? 1.0f : 0.0f);
                f.set("arpSeqTempoSync", k % 2 == 0 ? 0.0f : 1.0f);
                f.set("arpSeqTempo", lastTempo);
            }
            done = true;
        });

        float bpm = 120.0f;
        for (int block = 0; !done; ++block)
        {
            bpm = block % 2 == 0 ? 100.0f : 150.0f;
            f.controller->setTempo(bpm);
            f.controller->advance();
        }
        host.join();
        f.controller->advance();

        // The same last values given to a controller without any race.
        ArpSeqFixture calm;
        calm.set("arpOn", 1.0f);
        calm.set("arpSeqSyncMode", 0.0f);
        calm.set("arpSeqTempoSync", 1.0f);
        calm.set("arpSeqTempo", lastTempo);
        calm.controller->setTempo(bpm);
        calm.controller->advance();

        EXPECT_TRUE(f.controller->tempoSync.load());
        EXPECT_FALSE(f.controller->hostSync.load());
        EXPECT_FALSE(f.controller->clock->hostSync.load());
        EXPECT_EQ(f.controller->clock->increment, calm.controller->clock->increment);
    }
}
} // namespace
