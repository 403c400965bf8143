// The parameter listener turns each parameter's plain value into the field the voices read:
// a table of parameter, plain value and expected field value, then the rows whose effect
// depends on other state (tempo sync, legacy mode, the sample rate).
#include "engine/ParamListener.h"
#include "support/ParameterFixture.h"

#include <gtest/gtest.h>

namespace
{
using PL = ParamListener;

// One row: a parameter id, the plain value written to it, an accessor that reads the resulting
// listener field, and the value that field must hold.
struct MappingCase
{
    const char* id;
    float plain;
    double (*field)(const PL&);
    double expected;
};

// Reads one field as a number; bools read as 0 or 1.
#define FIELD(name) [](const PL& l) { return static_cast<double>(l.name.load()); }

const MappingCase kMappings[] = {
    {"volume", 0.5f, FIELD(volume), 0.25},
    {"pitchwheel", 0.75f, FIELD(pitchwheel), 0.5},
    {"transpose", 0.49f, FIELD(transpose), 0.0}, // int(-0.48): the fraction goes toward zero
    {"transpose", 0.0f, FIELD(transpose), -24.0},
    {"transpose", 1.0f, FIELD(transpose), 24.0},
    {"fineTune", 0.25f, FIELD(fineTune), -0.5},
    {"pan", 0.3f, FIELD(pan), 0.3},
    {"portamentoMode", 1.4f, FIELD(portamentoMode), 1.0},
    {"portamentoMode", 1.4f, FIELD(portamentoOn), 1.0},
    {"portamentoMode", 0.4f, FIELD(portamentoOn), 0.0},
    {"portamentoIntensity", 0.7f, FIELD(portamentoIntensity), 0.7},
    {"portamentoTimeMode", 0.5f, FIELD(portamentoTimeMode), 0.0}, // switches are on above 0.5
    {"portamentoTimeMode", 0.51f, FIELD(portamentoTimeMode), 1.0},
    {"velocityMode", 0.6f, FIELD(velocityMode), 0.6},
    {"velocityScale", 2.6f, FIELD(velocityScale), 3.0},
    {"voiceStealingMode", 1.0f, FIELD(voiceStealingMode), 1.0},
    {"filter1Cutoff", 1.0f, FIELD(filter1Cutoff), 1.04},
    {"filter1Resonance", 0.3f, FIELD(filter1Resonance), 0.3},
    {"filter1KeyFollow", 0.75f, FIELD(filter1KeyFollow), 0.5},
    {"filter1Envelope", 0.0f, FIELD(filter1Envelope), -1.0},
    {"filter1Mode", 7.5f, FIELD(filter1Mode), 8.0},
    {"filter1Mode", 7.49f, FIELD(filter1Mode), 7.0},
    {"filter2Cutoff", 0.5f, FIELD(filter2Cutoff), 0.52},
    {"filter2Envelope", 1.0f, FIELD(filter2Envelope), 1.0},
    {"filter2Mode", 2.2f, FIELD(filter2Mode), 2.0},
    {"filterLink", 0.25f, FIELD(filterLink), -0.5},
    {"filterDrive", 0.5f, FIELD(filterDrive), 0.75},
    {"filterDrive", 0.0f, FIELD(filterDriveInverse), 4.0},
    {"filterDrive", 1.0f, FIELD(filterDriveInverse), 0.8},
    {"filterRouting", 0.6f, FIELD(filterRouting), 1.0},
    {"filterBalance", 0.2f, FIELD(filterBalance), 0.2},
    {"osc1Volume", 0.5f, FIELD(osc1Volume), 0.25},
    {"osc1Detune", 0.5f, FIELD(osc1Detune), 0.25},
    {"osc1Stereo", 0.4f, FIELD(osc1Stereo), 0.4},
    {"osc1Tune", 0.75f, FIELD(osc1Tune), 12.0},
    {"osc1FineTune", 1.0f, FIELD(osc1FineTune), 1.0},
    {"osc1Phase", 0.3f, FIELD(osc1Phase), 0.3},
    {"osc1IsTriggered", 0.6f, FIELD(osc1IsTriggered), 1.0},
    {"osc1IsTriggered", 0.5f, FIELD(osc1IsTriggered), 0.0},
    {"osc1Pw", 0.0f, FIELD(osc1Pw), 0.01},
    {"osc1Pw", 1.0f, FIELD(osc1Pw), 1.0},
    {"osc1Mix", 0.8f, FIELD(osc1Mix), 0.8},
    {"osc1HardSync", 0.5f, FIELD(osc1HardSync), 0.0},
    {"osc1NumberOfVoices", 0.0f, FIELD(osc1NumberOfVoices), 1.0},
    {"osc1NumberOfVoices", 0.5f, FIELD(osc1NumberOfVoices), 4.0},
    {"osc1NumberOfVoices", 1.0f, FIELD(osc1NumberOfVoices), 7.0},
    {"osc1Inv", 1.0f, FIELD(osc1Inv), -1.0},
    {"osc1Inv", 0.0f, FIELD(osc1Inv), 1.0},
    {"osc2Volume", 1.0f, FIELD(osc2Volume), 1.0},
    {"osc2Pan", 0.1f, FIELD(osc2Pan), 0.1},
    {"osc2Tune", 0.25f, FIELD(osc2Tune), -12.0},
    {"osc2Pw", 0.5f, FIELD(osc2Pw), 0.505},
    {"osc2HardSync", 0.9f, FIELD(osc2HardSync), 1.0},
    {"osc2NumberOfVoices", 0.25f, FIELD(osc2NumberOfVoices), 3.0}, // int(2.0) + 1
    {"osc2Inv", 0.51f, FIELD(osc2Inv), -1.0},
    {"subOscVolume", 0.5f, FIELD(subOscVolume), 0.25},
    {"subOscTune", 0.25f, FIELD(subOscTune), -12.0},
    {"subOscFineTune", 0.5f, FIELD(subOscFineTune), 0.0},
    {"subOscIsTriggered", 1.0f, FIELD(subOscIsTriggered), 1.0},
    {"subOscPan", 0.9f, FIELD(subOscPan), 0.9},
    {"subOscPw", 0.0f, FIELD(subOscPw), 0.01},
    {"subOscInv", 0.9f, FIELD(subOscInv), -1.0},
    {"noiseVolume", 0.5f, FIELD(noiseVolume), 0.25},
    {"noiseColor", 0.3f, FIELD(noiseColor), 0.3},
    {"ampAttack", 1.0f, FIELD(ampAttack), 0.0},
    {"ampAttack", 0.0f, FIELD(ampAttack), 0.302},
    {"ampSustain", 0.5f, FIELD(ampSustain), 0.25},
    {"ampShapeDecay", 0.4f, FIELD(ampShapeDecay), 0.4},
    {"adsr1Release", 0.0f, FIELD(adsr1Release), 0.302},
    {"adsr1Sustain", 1.0f, FIELD(adsr1Sustain), 1.0},
    {"adsr2Decay", 1.0f, FIELD(adsr2Decay), 0.0},
    {"adsr2ShapeRelease", 0.9f, FIELD(adsr2ShapeRelease), 0.9},
    {"lfo1Rate", 0.5f, FIELD(lfo1Rate), 25.0}, // free-running: 400 v^4 Hz
    {"lfo1Rate", 1.0f, FIELD(lfo1Rate), 400.0},
    {"lfo1Phase", 0.25f, FIELD(lfo1Phase), 0.25},
    {"lfo1Trigger", 0.7f, FIELD(lfo1Trigger), 1.0},
    {"lfo1Unipolar", 0.5f, FIELD(lfo1Unipolar), 0.0},
    {"lfo1Delay", 0.6f, FIELD(lfo1Delay), 0.6},
    {"lfo1Skew", 0.1f, FIELD(lfo1Skew), 0.1},
    {"lfo1Mono", 0.7f, FIELD(lfo1Mono), 1.0},
    {"lfo2Rate", 0.25f, FIELD(lfo2Rate), 400.0 / 256.0},
    {"lfo2Mono", 0.2f, FIELD(lfo2Mono), 0.0},
    {"highPass", 0.5f, FIELD(highPass), 0.25},
    {"freeEnvelopeSmooth", 0.5f, FIELD(freeEnvelopeSmooth), 501.0},
    {"freeEnvelopeSmooth", 0.0f, FIELD(freeEnvelopeSmooth), 1.0},
    {"osc1Waveform", 0.3f, FIELD(osc1Waveform), 1.0}, // int(4v + 0.5)
    {"osc2Waveform", 1.0f, FIELD(osc2Waveform), 4.0},
    {"subOscWaveform", 0.6f, FIELD(subOscWaveform), 2.0},
    {"lfo1Waveform", 2.5f, FIELD(lfo1Waveform), 3.0},
    {"lfo2Waveform", 2.49f, FIELD(lfo2Waveform), 2.0},
    {"modulationwheel", 0.4f, FIELD(modulationwheel), 0.4},
    {"p1", 0.3f, FIELD(p1), 0.3},
    {"p2", 0.0f, FIELD(p2), -1.0},
    {"p3", 0.8f, FIELD(p3), 0.8},
    {"p4", 1.0f, FIELD(p4), 1.0},
    {"filter1Osc3", 0.2f, FIELD(filter1Osc3), 0.0},
    {"filter2Noise", 0.51f, FIELD(filter2Noise), 1.0},
    {"osc1Fm", 0.2f, FIELD(osc1Fm), 0.2},
    {"osc2Ring", 0.3f, FIELD(osc2Ring), 0.3},
    {"filterTrigger", 1.0f, FIELD(filterTrigger), 1.0},
    {"noisePan", 0.35f, FIELD(noisePan), 0.35},
    {"midilearn", 0.5f, FIELD(midilearn), 0.0},
    {"midilock", 0.6f, FIELD(midilock), 1.0},
    {"mpePitchEnabled", 0.5f, FIELD(mpePitchEnabled), 1.0}, // on from 0.5
    {"mpePitchEnabled", 0.49f, FIELD(mpePitchEnabled), 0.0},
};
#undef FIELD

// Every test starts from a listener already told the rate is 44100 Hz.
class ParamListenerTest : public ::testing::Test
{
protected:
    ParamListenerTest() { listener.setSampleRate(44100.0f); }

    ParameterOnlyProcessor processor;
    // C++ initialises members in declaration order, so processor exists before the listener binds
    // to its state and legacyMode flag. Reordering the two members would bind to an unconstructed
    // processor.
    ParamListener listener{processor.state(), processor.params.legacyMode};
};

// The checks run in table order on one listener, so a field's earlier value can survive into later
// rows; the step below moves the value away first for that reason.
TEST_F(ParamListenerTest, EachParameterSetsItsFieldThroughItsMapping)
{
    for (const auto& c : kMappings)
    {
        SCOPED_TRACE(testing::Message() << c.id << " = " << c.plain);
        // Move away first so that a missing mapping cannot pass by leaving an old value.
        processor.setPlain(c.id, c.plain == 0.0f ? 0.9f : 0.0f);
        processor.setPlain(c.id, c.plain);
        listener.applyPendingRates(); // the audio thread's next sample derives the rates
        // Relative to the value's size; the rates pass through single-precision maths.
        EXPECT_NEAR(c.field(listener), c.expected, 1e-5 * std::max(1.0, std::abs(c.expected)));
    }
}

// The same knob position means different things with sync on and off. The rate must follow the
// tempo and return to the free value when sync goes off.
TEST_F(ParamListenerTest, SyncedLfoRatesFollowTheSwitchAndTheTempo)
{
    processor.setPlain("lfo1Rate", 1.0f);
    listener.applyPendingRates();
    ASSERT_FLOAT_EQ(listener.lfo1Rate, 400.0f);

    // Switching sync on turns the same knob position into a note value: "1/16T" at
    // 120 BPM is 1.5 cycles per sixteenth, 12 Hz.
    processor.setPlain("lfo1Sync", 1.0f);
    listener.applyPendingRates();
    EXPECT_NEAR(listener.lfo1Rate, 12.0f, 1e-4f);
    // The LFO that was not switched keeps 400 * v^4 of its own current normalised value.
    EXPECT_FLOAT_EQ(listener.lfo2Rate, 400.0f * std::pow(processor.state().getParameter("lfo2Rate")->getValue(), 4.0f))
        << "the other LFO stays free";

    // bpm is written directly, and the test then calls reapplyLfoRates. The expected 9 Hz is 12 Hz
    // * 90 / 120.
    listener.bpm = 90.0f;
    listener.reapplyLfoRates();
    EXPECT_NEAR(listener.lfo1Rate, 9.0f, 1e-4f);

    processor.setPlain("lfo1Sync", 0.0f);
    listener.applyPendingRates();
    EXPECT_FLOAT_EQ(listener.lfo1Rate, 400.0f);
}

// A sample-rate change re-applies no parameter: "midiclear" held on does not clear the
// controllers learned since it was pressed.
TEST_F(ParamListenerTest, SampleRateChangeFiresNoMomentaryAction)
{
    // midiclear is left on, and then controller 7 is learned, so a re-applied midiclear would
    // erase that mapping.
    processor.setPlain("midiclear", 1.0f);
    ASSERT_TRUE(listener.midiLearnMap.set(7, "pan"));
    listener.setSampleRate(48000.0f);
    EXPECT_EQ(listener.midiLearnMap.get(7), "pan");
}

// Raising the flag leaves the stored cutoff at its scaled value. Writing 0.5 and then 1.0 makes
// the final write a real change, which then gives 1.0 unscaled.
TEST_F(ParamListenerTest, LegacyModeKeepsTheCutoffUnscaledFromTheNextChange)
{
    processor.setPlain("filter1Cutoff", 1.0f);
    processor.params.legacyMode = true;
    EXPECT_NEAR(listener.filter1Cutoff, 1.04f, 1e-6f) << "not recomputed by the flag itself";
    processor.setPlain("filter1Cutoff", 0.5f);
    processor.setPlain("filter1Cutoff", 1.0f);
    EXPECT_FLOAT_EQ(listener.filter1Cutoff, 1.0f);
}

TEST_F(ParamListenerTest, SampleRateChangesRecomputeTheEnvelopeRates)
{
    processor.setPlain("ampAttack", 0.0f);
    processor.setPlain("adsr2Release", 0.0f);
    struct RateCase
    {
        float sampleRate, usedRate, fastestStep;
    };
    // The fastest envelope step is inversely proportional to the rate used: 0.302 at 44100, 0.151
    // at twice that and 0.604 at half. A zero or negative rate falls back to 44100.
    const RateCase cases[] = {
        {88200.0f, 88200.0f, 0.151f},  {44100.0f, 44100.0f, 0.302f},
        {0.0f, 44100.0f, 0.302f}, // not a rate: 44100 is taken
        {-48000.0f, 44100.0f, 0.302f}, {22050.0f, 22050.0f, 0.604f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.sampleRate);
        listener.setSampleRate(c.sampleRate);
        EXPECT_EQ(listener.sampleRate, c.usedRate);
        EXPECT_NEAR(listener.ampAttack, c.fastestStep, 1e-5f);
        EXPECT_NEAR(listener.adsr2Release, c.fastestStep, 1e-5f);
    }
}

// Samples until a smoothed value first reaches 63 % of its target, from 0.
int samplesToSettle(ParamListener& listener, const ParamListener::F& smoothed, float target)
{
    for (int n = 1; n < 100000; ++n)
    {
        listener.stepSmoothers();
        if (smoothed.load() >= 0.632f * target)
            return n;
    }
    return -1;
}

TEST_F(ParamListenerTest, SmoothersRestartFromZeroAndKeepTheirTimeInSeconds)
{
    processor.setPlain("volume", 1.0f);
    processor.setPlain("filter1Cutoff", 1.0f);
    processor.setPlain("pitchwheel", 1.0f);
    processor.setPlain("modulationwheel", 1.0f);
    listener.breath = 0.5f;
    listener.pressure = 0.5f;

    // At 88200 Hz the scale is 2, so both the expected sample counts and their tolerances double.
    for (float rate : {44100.0f, 88200.0f})
    {
        SCOPED_TRACE(rate);
        const float scale = rate / 44100.0f;
        // Changing the rate must zero pitchwheel, modulationwheel, breath and pressure even though
        // they were set to non-zero values above.
        listener.setSampleRate(rate);
        EXPECT_EQ(listener.pitchwheel, 0.0f);
        EXPECT_EQ(listener.modulationwheel, 0.0f);
        EXPECT_EQ(listener.breath, 0.0f);
        EXPECT_EQ(listener.pressure, 0.0f);

        // The master volume glides up over about 300 samples at 44100 Hz, the cutoffs over
        // about 2000; at twice the rate, twice the samples. A one-pole reaches 63 % after
        // about one time constant.
        EXPECT_NEAR(samplesToSettle(listener, listener.volumeSmoothed, 1.0f), 300.0f * scale, 5.0f * scale);
        // Setting the rate again restarts the smoothers from zero, since the volume measurement
        // just moved them. The cutoff is then timed from rest toward its target of 1.04.
        listener.setSampleRate(rate);
        EXPECT_NEAR(samplesToSettle(listener, listener.filter1CutoffSmoothed, 1.04f), 2000.0f * scale, 10.0f * scale);
    }
}
} // namespace
