// Switching the arpeggiator and the sequencer on and off: only one is ever on, the lists
// empty and the voices release on the audio thread, the host parameters follow, and two
// threads switching at once never deadlock.
#include "support/ArpSeqFixture.h"

#include <atomic>
#include <chrono>
#include <future>
#include <gtest/gtest.h>
#include <thread>

namespace
{
struct SwitchRow
{
    const char* name;
    bool arpBefore, seqBefore;
    const char* id;
    float value;
    bool arpAfter, seqAfter;
    bool clears;
};

const SwitchRow kSwitchRows[] = {
    {"arpOverSeq", false, true, "arpOn", 1.0f, true, false, true},
    {"seqOverArp", true, false, "seqOn", 1.0f, false, true, true},
    {"arpOff", true, false, "arpOn", 0.0f, false, false, true},
    {"seqOff", false, true, "seqOn", 0.0f, false, false, true},
    {"arpOnAgain", true, false, "arpOn", 1.0f, true, false, false},
    {"seqOffWhileArp", true, false, "seqOn", 0.0f, true, false, false},
};

class ArpSeqSwitch : public testing::TestWithParam<SwitchRow>
{};

TEST_P(ArpSeqSwitch, OneModeAtATimeWithTheParametersFollowing)
{
    const auto& row = GetParam();
    ArpSeqFixture f;
    f.set("arpOn", row.arpBefore ? 1.0f : 0.0f);
    f.set("seqOn", row.seqBefore ? 1.0f : 0.0f);
    f.controller->updateSwitchParameters();
    f.controller->handlePendingRequests();
    f.press(60);
    f.press(64);
    f.voices.noteOn(0, 60, 1.0f); // a sounding voice
    f.voices.clear();

    f.set(row.id, row.value);

    // The engine's switches change at once...
    EXPECT_EQ(f.controller->isArpOn(), row.arpAfter);
    EXPECT_EQ(f.controller->isSeqOn(), row.seqAfter);
    // ...while the voices are left to the audio thread.
    EXPECT_TRUE(f.voices.events.empty());

    f.controller->handlePendingRequests();
    EXPECT_EQ(f.voices.has(VoiceRecorder::Kind::releaseAll), row.clears);
    EXPECT_EQ(f.voices.has(VoiceRecorder::Kind::clearMono), row.clears);
    EXPECT_EQ(f.voices.gated.empty(), row.clears);
    EXPECT_EQ(f.controller->arpeggiator->heldNotes.isEmpty(), row.clears);
    EXPECT_EQ(f.controller->stepSequencer->heldNotes.isEmpty(), row.clears);
    EXPECT_EQ(f.controller->arpeggiator->patternCount == 0, row.clears);
    EXPECT_EQ(f.controller->isIdle(), row.clears);

    // The message thread moves the other switch's parameter.
    f.controller->updateSwitchParameters();
    EXPECT_EQ(f.processor.params.getParameterValue("arpOn") > 0.5f, row.arpAfter);
    EXPECT_EQ(f.processor.params.getParameterValue("seqOn") > 0.5f, row.seqAfter);
    EXPECT_EQ(f.controller->isArpOn(), row.arpAfter);
    EXPECT_EQ(f.controller->isSeqOn(), row.seqAfter);
}

INSTANTIATE_TEST_SUITE_P(Switches, ArpSeqSwitch, testing::ValuesIn(kSwitchRows),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(ArpSeqSwitchClearing, APendingClearComesBeforeTheNextKey)
{
    ArpSeqFixture f;
    f.set("arpOn", 1.0f);
    f.controller->handlePendingRequests();
    f.press(60);
    f.set("seqOn", 1.0f);
    // The key arrives on the audio thread before the block start carried out the clear:
    // it must land in the emptied lists and restart the clock.
    EXPECT_TRUE(f.controller->isIdle());
    f.press(67);
    EXPECT_EQ(f.controller->stepSequencer->heldNotes.size(), 1);
    EXPECT_EQ(f.controller->stepSequencer->heldNotes[0], 67);
    EXPECT_EQ(f.controller->arpeggiator->heldNotes.size(), 1);
}

TEST(ArpSeqSwitchRace, TwoThreadsSwitchingNeverDeadlockOrLeaveBothOn)
{
    auto f = std::make_shared<ArpSeqFixture>();
    std::atomic<bool> stop{false};

    // Two host threads, a message thread, and the audio thread with its keys and steps.
    auto work = std::async(std::launch::async, [f, &stop] {
        auto toggler = [f](const char* id, int seed) {
            for (int i = 0; i < 3000; ++i)
                f->set(id, ((i + seed) % 2 == 0) ? 1.0f : 0.0f);
        };
        std::thread arpThread(toggler, "arpOn", 0);
        std::thread seqThread(toggler, "seqOn", 1);
        std::thread messageThread([f, &stop] {
            while (!stop)
                f->controller->updateSwitchParameters();
        });
        std::thread audioThread([f, &stop] {
            for (int note = 0; !stop; note = (note + 1) % 128)
            {
                f->controller->handlePendingRequests();
                f->press(note);
                f->run(16);
                f->release((note + 64) % 128);
                f->voices.events.clear();
            }
        });
        arpThread.join();
        seqThread.join();
        stop = true;
        messageThread.join();
        audioThread.join();
    });

    // A deadlock would hang here; leave the stuck threads behind and fail.
    if (work.wait_for(std::chrono::seconds(30)) != std::future_status::ready)
    {
        ADD_FAILURE() << "switching from two threads deadlocked";
        std::quick_exit(1);
    }

    // At rest, one pass of the message thread leaves parameters and switches agreeing.
    f->controller->updateSwitchParameters();
    f->controller->updateSwitchParameters();
    const bool arpParameter = f->processor.params.getParameterValue("arpOn") > 0.5f;
    const bool seqParameter = f->processor.params.getParameterValue("seqOn") > 0.5f;
    EXPECT_FALSE(arpParameter && seqParameter);
    EXPECT_EQ(arpParameter, f->controller->isArpOn());
    EXPECT_EQ(seqParameter, f->controller->isSeqOn());
}
} // namespace
