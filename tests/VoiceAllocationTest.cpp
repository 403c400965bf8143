// The voice manager's choices: which voice a note takes, which one is stolen, the mono
// held-note stack, all notes off. Each case is a script of events and the state it leaves.
#include "support/EngineRig.h"

#include <gtest/gtest.h>
#include <vector>

namespace
{
enum class Op
{
    on,     // note on, value = note
    off,    // note off, value = note
    limit,  // "numberOfVoices" plain value
    porta,  // "portamentoMode" plain value
    render, // value = samples
    allOff  // the engine's all notes off
};

// The value is a float so limit and porta steps can carry fractional plain values such as 2/11;
// note numbers and sample counts are truncated to int when the script runs.
struct Step
{
    Op op;
    float value = 0.0f;
};

// Expected note and gate of the voice with this index.
struct VoiceState
{
    int voice;
    int note;
    bool gate;
};

// Only the voices listed in voices are checked; the others may hold anything.
struct Case
{
    const char* name;
    std::vector<Step> script;
    std::vector<int> activeVoices; // indices in age order
    std::vector<VoiceState> voices;
    // Expected size of the manager's held-note stack after the script; every poly case expects 0.
    int heldNotes;
};

// Worked: 11 x 2/11 = 2, plus 0.5 truncates to 2, plus 1 gives three voices.
constexpr float kPoly3 = 2.0f / 11.0f; // int(11 x + 0.5) + 1 = 3
// 11 x 1 + 0.5 = 11.5, truncated to 11, plus 1 gives twelve voices.
constexpr float kPoly12 = 1.0f;
// int(0.5) + 1 gives one voice, the setting the mono cases use.
constexpr float kMono = 0.0f;

// Worked steal: with three voices, 60, 62 and 64 take voices 0, 1 and 2; 65 takes voice 0, the
// oldest, and the age list goes from 0, 1, 2 to 1, 2, 0. With 62 released first, voice 1 is taken
// instead and moves to the end.
const std::vector<Case> kCases = {
    {"poly fills voices in index order",
     {{Op::limit, kPoly3}, {Op::on, 60}, {Op::on, 62}, {Op::on, 64}},
     {0, 1, 2},
     {{0, 60, true}, {1, 62, true}, {2, 64, true}},
     0},
    {"fourth key steals the oldest voice and moves it to the end",
     {{Op::limit, kPoly3}, {Op::on, 60}, {Op::on, 62}, {Op::on, 64}, {Op::on, 65}},
     {1, 2, 0},
     {{0, 65, true}, {1, 62, true}, {2, 64, true}},
     0},
    {"a releasing voice is stolen before a held one",
     {{Op::limit, kPoly3}, {Op::on, 60}, {Op::on, 62}, {Op::on, 64}, {Op::off, 62}, {Op::on, 65}},
     {0, 2, 1},
     {{0, 60, true}, {1, 65, true}, {2, 64, true}},
     0},
    {"a freed voice is taken again by the lowest index",
     {{Op::limit, kPoly3}, {Op::on, 60}, {Op::on, 62}, {Op::off, 60}, {Op::render, 20000}, {Op::on, 67}},
     {1, 0},
     {{0, 67, true}, {1, 62, true}},
     0},
    {"twelve voices are used in order",
     {{Op::limit, kPoly12},
      {Op::on, 40},
      {Op::on, 41},
      {Op::on, 42},
      {Op::on, 43},
      {Op::on, 44},
      {Op::on, 45},
      {Op::on, 46},
      {Op::on, 47},
      {Op::on, 48},
      {Op::on, 49},
      {Op::on, 50},
      {Op::on, 51}},
     {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11},
     {{0, 40, true}, {11, 51, true}},
     0},
    {"note off for an unplayed note changes nothing",
     {{Op::limit, kPoly3}, {Op::on, 60}, {Op::off, 61}},
     {0},
     {{0, 60, true}},
     0},
    {"mono plays every note on voice 0",
     {{Op::limit, kMono}, {Op::on, 60}, {Op::on, 62}},
     {0},
     {{0, 62, true}, {1, 60, false}},
     2},
    {"mono with portamento returns to the last key still held",
     {{Op::limit, kMono}, {Op::porta, 1}, {Op::on, 60}, {Op::on, 62}, {Op::on, 64}, {Op::off, 64}},
     {0},
     {{0, 62, true}},
     2},
    {"mono without portamento releases even with keys held",
     {{Op::limit, kMono}, {Op::porta, 0}, {Op::on, 60}, {Op::on, 62}, {Op::off, 62}},
     {0},
     {{0, 62, false}},
     1},
    {"mono: releasing a key that is not sounding only updates the stack",
     {{Op::limit, kMono}, {Op::porta, 1}, {Op::on, 60}, {Op::on, 62}, {Op::off, 60}},
     {0},
     {{0, 62, true}},
     1},
    {"mono: one note off removes every entry of that key",
     {{Op::limit, kMono}, {Op::porta, 1}, {Op::on, 60}, {Op::on, 60}, {Op::off, 60}},
     {0},
     {{0, 60, false}},
     0},
    {"all notes off releases every voice and empties the stack",
     {{Op::limit, kMono}, {Op::on, 60}, {Op::on, 62}, {Op::allOff}},
     {0},
     {{0, 62, false}},
     0},
    {"a change of the voice count releases the sounding voices",
     {{Op::limit, kPoly3}, {Op::on, 60}, {Op::on, 62}, {Op::limit, kPoly12}},
     {0, 1},
     {{0, 60, false}, {1, 62, false}},
     0},
};

TEST(VoiceAllocation, ScriptsLeaveTheExpectedVoices)
{
    // A fresh rig per case, so no voice, stack or parameter carries over from one script to the
    // next.
    for (const auto& c : kCases)
    {
        EngineRig rig;
        // With a 0.3 release, voices released during a script are still in the active list when it
        // is checked.
        rig.set("ampRelease", 0.3f); // releasing voices stay active through the scripts
        for (const auto& step : c.script)
        {
            // Truncation is exact for notes and sample counts; the limit and porta steps pass
            // step.value itself so fractions like 2/11 survive.
            const int value = static_cast<int>(step.value);
            switch (step.op)
            {
                case Op::on:
                    rig.noteOn(value);
                    // Sixteen samples cover the eight or nine silent samples an idle voice starts
                    // with, so the next step sees a started voice.
                    rig.render(16); // past the onset
                    break;
                case Op::off:
                    rig.noteOff(value);
                    break;
                case Op::limit:
                    rig.set("numberOfVoices", step.value);
                    break;
                case Op::porta:
                    rig.set("portamentoMode", step.value);
                    break;
                case Op::render:
                    // A zero release first, so this render lets released voices finish and leave
                    // the active list, as the freed-voice case needs.
                    rig.set("ampRelease", 0.0f);
                    rig.render(static_cast<size_t>(value));
                    break;
                case Op::allOff:
                    rig.engine.allNotesOff();
                    break;
            }
        }
        // Voice indices copied out of the active list in its age order, oldest first.
        auto& manager = rig.manager();
        std::vector<int> active;
        for (int i = 0; i < manager.activeVoices.size(); ++i)
            active.push_back(manager.activeVoices[i]->index);
        EXPECT_EQ(active, c.activeVoices) << c.name;
        for (const auto& v : c.voices)
        {
            EXPECT_EQ(rig.voice(v.voice).note, v.note) << c.name << ", voice " << v.voice;
            EXPECT_EQ(rig.voice(v.voice).gate, v.gate) << c.name << ", voice " << v.voice;
        }
        // The held-note stack is compared by size only, not by its contents.
        EXPECT_EQ(manager.heldNotes.size(), c.heldNotes) << c.name;
    }
}

TEST(VoiceAllocation, AlternateSignFlipsAtEveryNoteOn)
{
    EngineRig rig;
    // The first note on gives -1, and each further one flips the sign.
    const float expected[] = {-1.0f, 1.0f, -1.0f, 1.0f};
    for (const float sign : expected)
    {
        rig.noteOn(60);
        EXPECT_EQ(rig.manager().alternateSign, sign);
    }
}

TEST(VoiceAllocation, OutOfRangeNotesPlayAtPitch60)
{
    // One below and two above the MIDI range 0..127.
    for (const int note : {-1, 128, 200})
    {
        EngineRig rig;
        rig.noteOn(note);
        // Renders before the check so the voice has run past its onset.
        rig.render(32);
        EXPECT_EQ(rig.voice(0).notePitch(), 60.0f) << note;
    }
}

TEST(VoiceAllocation, HeldNotesStayBoundedUnderManyKeys)
{
    EngineRig rig;
    // Mono with portamento, the mode in which the cases above keep keys on the held-note stack.
    rig.set("numberOfVoices", kMono);
    rig.set("portamentoMode", 1.0f);
    // A thousand note-ons cycling through 0..127 and never released, far more entries than the
    // stack can hold.
    for (int i = 0; i < 1000; ++i)
        rig.noteOn(i % 128);
    EXPECT_EQ(rig.manager().heldNotes.size(), VoiceManager::heldNoteCapacity);
    // The most recent keys are kept: releasing the sounding one returns to the one before.
    rig.noteOff(999 % 128);
    EXPECT_EQ(rig.voice(0).note, 998 % 128);
}

TEST(VoiceAllocation, PerNoteExpressionReachesOnlyItsVoice)
{
    EngineRig rig;
    // Three voices: 60 takes voice 0 and 64 voice 1.
    rig.set("numberOfVoices", kPoly3);
    rig.noteOn(60);
    rig.noteOn(64);
    // Expression is addressed by note number, so only the voice playing 64 may change.
    rig.manager().setNotePressure(64, 0.7f);
    rig.manager().setNoteTimbre(64, -0.5f);
    rig.manager().setNotePitch(64, NAN); // a bad value must not reach the voice
    EXPECT_EQ(rig.voice(1).expression[Voice::pressureExpression], 0.7f);
    EXPECT_EQ(rig.voice(1).expression[Voice::timbreExpression], -0.5f);
    // The NaN pitch must leave the offset at its starting 0.
    EXPECT_EQ(rig.voice(1).expression[Voice::pitchOffsetExpression], 0.0f);
    // Voice 0, playing 60, keeps its pressure at 0.
    EXPECT_EQ(rig.voice(0).expression[Voice::pressureExpression], 0.0f);
}
} // namespace
