// Notes shorter than the voice's onset delay (8 samples from a note start to the envelope
// onset), on and off at the same sample, released during a steal fade or right after a
// retrigger: every note that was started sounds its attack, and its release follows.
// Rendered through the whole processor and measured.
#include "support/CaseName.h"
#include "support/PlainProcessor.h"

#include <gtest/gtest.h>

namespace
{
using Cue = PlainProcessor::Cue;

// The processor's smoothers start from 0; notes begin once they have settled.
constexpr long long kStart = 100 * PlainProcessor::blockSize;
constexpr double kRenderSeconds = 1.4;
constexpr double kSilentDb = -90.0;

double seconds(long long sample, double rate)
{
    return static_cast<double>(sample) / rate;
}

Cue on(long long sample, double rate, int note = 60)
{
    return {seconds(sample, rate), juce::MidiMessage::noteOn(1, note, 0.8f)};
}

Cue off(long long sample, double rate, int note = 60)
{
    return {seconds(sample, rate), juce::MidiMessage::noteOff(1, note)};
}

Cue pedal(long long sample, double rate, bool down)
{
    return {seconds(sample, rate), juce::MidiMessage::controllerEvent(1, 64, down ? 127 : 0)};
}

double peakDb(const measure::Signal& y, size_t from = 0, size_t to = std::numeric_limits<size_t>::max())
{
    return measure::toDb(measure::peak(measure::slice(y, from, to)));
}

// Samples from `from` to the last sample above 1 % of the peak after `from`: how long the
// note rings on, its release included.
size_t ringLength(const measure::Signal& y, size_t from)
{
    const double threshold = 0.01 * measure::peak(measure::slice(y, from));
    size_t last = from;
    for (size_t i = from; i < y.size(); ++i)
        if (std::abs(y[i]) > threshold)
            last = i;
    return last - from;
}

// A plain sound with a release long enough to measure.
PlainProcessor& withRelease(PlainProcessor& p)
{
    p.set("ampRelease", 0.3f);
    return p;
}

struct LengthCase
{
    const char* what;
    double rate;
    int length;      // samples from note-on to note-off
    int blockOffset; // where the note-on lies in its block
};

void PrintTo(const LengthCase& c, std::ostream* os)
{
    *os << c.what;
}

const LengthCase kLengthCases[] = {
    {"0 samples, both at one sample", 44100.0, 0, 10}, {"0 samples at the block's last sample", 44100.0, 0, 255},
    {"1 sample, one block", 44100.0, 1, 10},           {"1 sample, across blocks", 44100.0, 1, 255},
    {"2 samples, one block", 44100.0, 2, 10},          {"2 samples, across blocks", 44100.0, 2, 255},
    {"9 samples, one block", 44100.0, 9, 10},          {"9 samples, across blocks", 44100.0, 9, 250},
    {"12 samples, one block", 44100.0, 12, 10},        {"16 samples, across blocks", 44100.0, 16, 250},
    {"100 samples, across blocks", 44100.0, 100, 200}, {"0 samples at 96 kHz", 96000.0, 0, 10},
    {"2 samples at 96 kHz", 96000.0, 2, 10},
};

class ShortNoteLength : public testing::TestWithParam<LengthCase>
{};

TEST_P(ShortNoteLength, SoundsItsAttackAndThenReleases)
{
    const auto& c = GetParam();
    const long long at = kStart + c.blockOffset;
    const auto playFor = [&](int length) {
        PlainProcessor p(c.rate);
        return withRelease(p).play(kRenderSeconds, {on(at, c.rate), off(at + length, c.rate)});
    };
    // The reference: a note held well past its attack (13 samples at 44.1 kHz).
    const auto held = playFor(100);
    const auto y = playFor(c.length);
    const auto start = static_cast<size_t>(at);

    ASSERT_TRUE(measure::allFinite(y));
    EXPECT_LT(peakDb(y, 0, start), kSilentDb) << "nothing before the note";
    const double heldPeak = peakDb(held, start);
    // Released before or during its short attack: the whole attack, so the level a held note
    // reaches.
    EXPECT_NEAR(peakDb(y, start), heldPeak, 1.0);
    // The release follows: the note rings as long as the held one, within the time the
    // release takes from a lower level, and then falls silent.
    const auto ring = static_cast<double>(ringLength(y, start));
    const auto heldRing = static_cast<double>(ringLength(held, start));
    EXPECT_GT(ring, 0.85 * heldRing);
    EXPECT_LT(ring, 1.1 * heldRing);
    EXPECT_LT(peakDb(y, y.size() - static_cast<size_t>(0.2 * c.rate)), kSilentDb);
}

INSTANTIATE_TEST_SUITE_P(ShortNotes, ShortNoteLength, testing::ValuesIn(kLengthCases), CaseName());

// A slow attack is not played out for a short press: the release comes a couple of
// milliseconds after the strike, so the note stays far below a held one and rings no longer
// than a note held for those milliseconds.
TEST(ShortNotes, ASlowAttackIsLetGoSoonAfterAShortPress)
{
    const long long at = kStart + 10;
    const auto playFor = [&](int length) {
        PlainProcessor p;
        p.set("ampAttack", 0.5f);
        return withRelease(p).play(kRenderSeconds, {on(at, p.sampleRate), off(at + length, p.sampleRate)});
    };
    const auto start = static_cast<size_t>(at);
    const double heldPeak = peakDb(playFor(static_cast<int>(0.8 * 44100.0)), start);
    for (const int length : {0, 9, 50})
    {
        const auto y = playFor(length);
        EXPECT_LT(peakDb(y, start), heldPeak - 20.0) << length << " samples";
        // 10 ms of a held note: the short one is let go well before that.
        const auto tenMs = playFor(441);
        EXPECT_LT(peakDb(y, start), peakDb(tenMs, start)) << length << " samples";
    }
}

TEST(ShortNotes, AChordOfZeroLengthNotesSoundsLikeTheChordHeld)
{
    const auto chord = [](int length) {
        PlainProcessor p;
        std::vector<Cue> cues;
        for (const int note : {48, 55, 64})
        {
            cues.push_back(on(kStart + 10, p.sampleRate, note));
            cues.push_back(off(kStart + 10 + length, p.sampleRate, note));
        }
        return withRelease(p).play(kRenderSeconds, cues);
    };
    const auto held = chord(100);
    const auto zero = chord(0);
    const auto start = static_cast<size_t>(kStart);
    EXPECT_NEAR(peakDb(zero, start), peakDb(held, start), 1.0);
    // Each of the three voices sounds: the chord is well above one of its notes.
    PlainProcessor single;
    const auto one = withRelease(single).play(
        kRenderSeconds, {on(kStart + 10, single.sampleRate, 55), off(kStart + 10, single.sampleRate, 55)});
    EXPECT_GT(measure::rms(measure::slice(zero, start)), 1.4 * measure::rms(measure::slice(one, start)));
}

// A key held at a low sustain level, then struck again with off, on and off at one sample:
// the new strike rises through its attack far above the sustain level before it releases.
struct RestrikeCase
{
    const char* what;
    bool mono;
    bool portamento; // legato glide on (mono only)
    bool pedal;      // pedal down before the strike, up pedalUp samples after it
    int pedalUp;
    bool attackExpected;
};

void PrintTo(const RestrikeCase& c, std::ostream* os)
{
    *os << c.what;
}

const RestrikeCase kRestrikeCases[] = {
    {"poly: a new voice starts and is released before its onset", false, false, false, 0, true},
    {"mono: the sounding voice is retriggered and released at once", true, false, false, 0, true},
    {"poly with the pedal let go inside the onset delay", false, false, true, 2, true},
    {"mono with the pedal let go at the strike", true, false, true, 0, true},
    {"mono legato: the envelope runs on, no new attack", true, true, false, 0, false},
};

class ShortNoteRestrike : public testing::TestWithParam<RestrikeCase>
{};

TEST_P(ShortNoteRestrike, OffOnOffInOneBlock)
{
    const auto& c = GetParam();
    PlainProcessor p;
    const double rate = p.sampleRate;
    withRelease(p);
    p.set("ampSustain", 0.3f); // a level of 0.09: an attack shows 20 dB above it
    if (c.mono)
        p.set("numberOfVoices", 0.0f);
    if (c.portamento)
    {
        p.set("portamentoMode", 0.5f); // "AUTO"
        p.set("portamentoIntensity", 0.5f);
    }

    const long long strike = kStart + 8000 + 30;
    std::vector<Cue> cues = {on(kStart, rate)};
    if (c.pedal)
        cues.push_back(pedal(strike - 100, rate, true));
    if (c.portamento)
        cues.push_back(on(kStart, rate, 48)); // a second key held for the legato return
    cues.push_back(off(strike, rate));
    cues.push_back(on(strike, rate));
    cues.push_back(off(strike, rate));
    if (c.pedal)
        cues.push_back(pedal(strike + c.pedalUp, rate, false));
    const auto y = p.play(kRenderSeconds, cues);

    const auto s = static_cast<size_t>(strike);
    const double sustainDb = peakDb(y, s - 2000, s);
    const double afterDb = peakDb(y, s, s + 400);
    if (c.attackExpected)
        EXPECT_GT(afterDb, sustainDb + 12.0) << "the strike's attack";
    else
        EXPECT_NEAR(afterDb, sustainDb, 3.0) << "legato: no new attack, no gap";
    EXPECT_TRUE(measure::allFinite(y));
    if (!c.portamento)
    {
        EXPECT_LT(peakDb(y, y.size() - static_cast<size_t>(0.2 * rate)), kSilentDb) << "the release follows";
    }
}

INSTANTIATE_TEST_SUITE_P(ShortNotes, ShortNoteRestrike, testing::ValuesIn(kRestrikeCases), CaseName());

// Voice stealing with short notes: three keys held on three voices, then short notes that
// must steal. Which notes sound afterwards is read from the spectrum.
double levelOf(const measure::Signal& y, size_t from, size_t to, int note, double rate)
{
    const double hz = 440.0 * std::pow(2.0, (note - 69) / 12.0);
    return measure::amplitudeAt(measure::slice(y, from, to), hz, rate);
}

TEST(ShortNotes, AZeroLengthNoteStealsTheOldestVoiceAndTheOthersPlayOn)
{
    for (const bool fade : {false, true})
    {
        SCOPED_TRACE(fade ? "steal fade" : "retrigger");
        PlainProcessor p;
        const double rate = p.sampleRate;
        withRelease(p);
        p.set("voiceStealingMode", fade ? 0.0f : 1.0f);
        // Three voices (the default); notes whose partials stay apart.
        const long long strike = kStart + 8000;
        const auto y =
            p.play(kRenderSeconds, {on(kStart, rate, 48), on(kStart + 50, rate, 55), on(kStart + 100, rate, 64),
                                    on(strike, rate, 72), off(strike, rate, 72)});
        const auto s = static_cast<size_t>(strike);
        // A window of whole periods of every note, after the fade (200 samples) and the attack.
        const size_t from = s + 400, to = from + 4410;
        const double before48 = levelOf(y, s - 4410, s, 48, rate);
        EXPECT_GT(levelOf(y, from, to, 72, rate), 0.1 * before48) << "the short note sounds";
        // 20 dB down: what is left is the other notes' leakage into this short window.
        EXPECT_LT(levelOf(y, s + 12000, s + 16410, 48, rate), 0.1 * before48) << "the oldest voice was taken";
        for (const int held : {55, 64})
            EXPECT_GT(levelOf(y, s + 12000, s + 16410, held, rate), 0.5 * levelOf(y, s - 4410, s, held, rate))
                << held << " plays on";
    }
}

TEST(ShortNotes, AVoiceWhoseKeyIsUpIsStolenBeforeAHeldOne)
{
    PlainProcessor p;
    const double rate = p.sampleRate;
    withRelease(p);
    p.set("ampAttack", 0.5f); // a slow attack: the short note is still rising when 72 comes
    const long long strike = kStart + 400;
    const auto y = p.play(kRenderSeconds, {on(kStart, rate, 48), on(kStart + 50, rate, 55), on(strike, rate, 64),
                                           off(strike, rate, 64), on(strike + 100, rate, 72)});
    const auto s = static_cast<size_t>(strike);
    const size_t from = s + 30000, to = from + 4410;
    EXPECT_GT(levelOf(y, from, to, 72, rate), 0.0);
    for (const int held : {48, 55})
        EXPECT_GT(levelOf(y, from, to, held, rate), 0.3 * levelOf(y, from, to, 72, rate)) << held << " still held";
}
} // namespace
