#include "processor/ParameterValueTexts.h"

#include "engine/SyncedRates.h"
#include "engine/VoiceCount.h"
#include "processor/Params.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <string>
#include <string_view>

namespace ValueTexts
{
namespace
{
using TextFunction = juce::String (*)(float v, const Params& params);
using ReadFunction = std::optional<float> (*)(const juce::String& typed, float maximum, const Params& params);

// ---------------------------------------------------------------------------------------------
// Printing

juce::String twoDecimals(double x)
{
    return juce::String(x, 2);
}

// Integer texts drop the fraction toward zero.
juce::String integer(float x)
{
    return juce::String(static_cast<int>(x));
}

// ---------------------------------------------------------------------------------------------
// Reading what a person types

struct TypedNumber
{
    double value;      // plus or minus infinity for "inf"
    juce::String rest; // what follows the number, trimmed
};

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool startsWithIgnoringCase(const std::string& text, size_t at, const char* word)
{
    const auto length = std::strlen(word);
    return text.size() - at >= length && juce::String(text.substr(at, length)).equalsIgnoreCase(word);
}

// The number a text starts with: a sign, spaces, digits with a decimal point and an exponent,
// or "inf". A point is decimal only before a digit, so the dot of "1/4." stays a dot. Read
// without the C locale, whose decimal mark a host may have set to a comma.
std::optional<TypedNumber> leadingNumber(const juce::String& typed)
{
    const auto text = typed.toStdString();
    size_t i = 0;
    const auto skipSpaces = [&] {
        while (i < text.size() && isSpace(text[i]))
            ++i;
    };
    const auto skipDigits = [&] {
        while (i < text.size() && isDigit(text[i]))
            ++i;
    };

    skipSpaces();
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
    {
        negative = text[i] == '-';
        ++i;
        skipSpaces();
    }

    double magnitude = 0.0;
    if (startsWithIgnoringCase(text, i, "inf"))
    {
        magnitude = std::numeric_limits<double>::infinity();
        i += startsWithIgnoringCase(text, i, "infinity") ? 8u : 3u;
    }
    else
    {
        const auto start = i;
        skipDigits();
        if (i + 1 < text.size() && text[i] == '.' && isDigit(text[i + 1]))
        {
            ++i;
            skipDigits();
        }
        if (i == start)
            return std::nullopt;
        if (i < text.size() && (text[i] == 'e' || text[i] == 'E'))
        {
            auto exponent = i + 1;
            if (exponent < text.size() && (text[exponent] == '-' || text[exponent] == '+'))
                ++exponent;
            if (exponent < text.size() && isDigit(text[exponent]))
            {
                i = exponent;
                skipDigits();
            }
        }
        const auto digits = std::string_view(text).substr(start, i - start);
        const auto read = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude);
        if (read.ec == std::errc::result_out_of_range)
            magnitude = digits.find("e-") != std::string_view::npos || digits.find("E-") != std::string_view::npos
                            ? 0.0
                            : std::numeric_limits<double>::infinity();
    }

    return TypedNumber{negative ? -magnitude : magnitude, juce::String(text.substr(i)).trim()};
}

// A typed multiple of the text's unit: "2 kHz" for hertz, "250 ms" for seconds, "0.25 s" for
// milliseconds.
double unitFactor(const juce::String& rest, const juce::String& unit)
{
    if (unit == " Hz" && rest.startsWithIgnoreCase("k"))
        return 1000.0;
    if (unit == " s" && rest.startsWithIgnoreCase("ms"))
        return 0.001;
    if (unit == " ms" && rest.startsWithIgnoreCase("s"))
        return 1000.0;
    return 1.0;
}

// Near `exact`, a value in 0 .. maximum that shows `wanted`: the exact inverse of a rounded or
// truncated text can sit on the edge of its step, one float away from the neighbouring text.
// When no value nearby shows it (a number the text can never show), `exact` itself.
template <typename TextOf> float landOn(double exact, const juce::String& wanted, float maximum, TextOf textOf)
{
    constexpr int kSteps = 64;
    const float start = exact > 0.0 ? static_cast<float>(std::min(exact, static_cast<double>(maximum))) : 0.0f;
    if (textOf(start) == wanted)
        return start;
    float up = start, down = start;
    for (int step = 0; step < kSteps; ++step)
    {
        if (up < maximum)
        {
            up = std::nextafter(up, maximum);
            if (textOf(up) == wanted)
                return up;
        }
        if (down > 0.0f)
        {
            down = std::nextafter(down, 0.0f);
            if (textOf(down) == wanted)
                return down;
        }
    }
    return start;
}

// ---------------------------------------------------------------------------------------------
// Texts that print a number: the number shown for v, next to the v that shows a number.

struct Scale
{
    double (*shown)(float v, const Params& params);
    double (*value)(double shown, const Params& params); // for a number within the shown range
    bool whole;                                          // printed as an integer, else two decimals
    const char* unit;                                    // with its leading space
};

juce::String print(const Scale& scale, double shown)
{
    return (scale.whole ? integer(static_cast<float>(shown)) : twoDecimals(shown)) + scale.unit;
}

juce::String scaleText(const Scale& scale, float v, const Params& params)
{
    return print(scale, scale.shown(v, params));
}

std::optional<float> readScale(const Scale& scale, const juce::String& typed, float maximum, const Params& params)
{
    const auto number = leadingNumber(typed);
    if (!number)
        return std::nullopt;
    const double ends[] = {scale.shown(0.0f, params), scale.shown(maximum, params)};
    const double shown = juce::jlimit(std::min(ends[0], ends[1]), std::max(ends[0], ends[1]),
                                      number->value * unitFactor(number->rest, scale.unit));
    return landOn(scale.value(shown, params), print(scale, shown), maximum,
                  [&](float v) { return scaleText(scale, v, params); });
}

template <const Scale& scale> juce::String textOf(float v, const Params& params)
{
    return scaleText(scale, v, params);
}

template <const Scale& scale>
std::optional<float> readOf(const juce::String& typed, float maximum, const Params& params)
{
    return readScale(scale, typed, maximum, params);
}

// The middle of the semitone step that shows n: the engine steps where the text does, and the
// text truncates toward zero, so the step of 0 is twice as wide as the others.
double semitoneValue(double shown, const Params&)
{
    const auto n = std::trunc(shown);
    const double middle = n > 0.0 ? n + 0.5 : (n < 0.0 ? n - 0.5 : 0.0);
    return (middle + 24.0) / 48.0;
}

double cutoffHz(float v, const Params& params)
{
    const float k = params.legacyMode.load() ? 1.0f : 1.04f;
    float x = v * k;
    x = x * 180.0f;
    x = x + -24.0f;
    x = x + -45.0f;
    x = x * 0.083333336f;
    float f = coarseExp2(x) * 440.0f;
    f = f * 0.125f;
    return f;
}

double cutoffValue(double hz, const Params& params)
{
    const double k = params.legacyMode.load() ? 1.0 : static_cast<double>(1.04f);
    const double x = coarseLog2(static_cast<float>(hz / 55.0));
    return (x / static_cast<double>(0.083333336f) + 69.0) / (180.0 * k);
}

// The delay the engine makes: a fraction of its four-second buffer.
double freeDelaySeconds(float v, const Params&)
{
    return juce::jlimit(0.01f, 1.0f, SyncedRates::freeDelayTime(v)) * SyncedRates::delayBufferSeconds;
}

double freeDelayValue(double seconds, const Params&)
{
    return SyncedRates::freeDelayTimeValue(static_cast<float>(seconds / SyncedRates::delayBufferSeconds));
}

// clang-format off
constexpr Scale kTwoDecimals{
    [](float v, const Params&) -> double { return v; },
    [](double q, const Params&) { return q; },
    false, ""};
constexpr Scale kBipolar{
    [](float v, const Params&) -> double { return (v + v) + -1.0f; },
    [](double q, const Params&) { return (q + 1.0) / 2.0; },
    false, ""};
constexpr Scale kDecibel{
    [](float v, const Params&) -> double {
        float x = v * v;
        x = x * 90.0f;
        x = x / 90.0f;
        return 20.0f * std::log10(x);
    },
    [](double dB, const Params&) { return std::sqrt(std::pow(10.0, dB / 20.0)); },
    false, " dB"};
constexpr Scale kSemitone{
    [](float v, const Params&) -> double { return v * 48.0f + -24.0f; },
    semitoneValue,
    true, ""};
constexpr Scale kVoiceCount{
    [](float v, const Params&) -> double {
        return static_cast<int>(v * static_cast<float>(kNumVoices - 1) + 0.5f) + 1;
    },
    [](double n, const Params&) { return (std::trunc(n) - 1.0) / (kNumVoices - 1); },
    true, ""};
constexpr Scale kUnisonVoices{
    [](float v, const Params&) -> double { return static_cast<int>(v * 6.0f + 0.5f) + 1; },
    [](double n, const Params&) { return (std::trunc(n) - 1.0) / 6.0; },
    true, ""};
constexpr Scale kFmAmount{
    [](float v, const Params&) -> double { return (v * v) * 20.0f; },
    [](double q, const Params&) { return std::sqrt(q / 20.0); },
    false, ""};
constexpr Scale kCutoff{cutoffHz, cutoffValue, false, " Hz"};
constexpr Scale kLfoRate{
    [](float v, const Params&) -> double { return v * v * v * v * 400.0f; },
    [](double hz, const Params&) { return std::pow(hz / 400.0, 0.25); },
    false, " Hz"};
constexpr Scale kLfoDelay{
    [](float v, const Params&) -> double { return v + v; },
    [](double seconds, const Params&) { return seconds / 2.0; },
    false, " s"};
constexpr Scale kHighPass{
    [](float v, const Params&) -> double { return (v * v) * 22050.0f; },
    [](double hz, const Params&) { return std::sqrt(hz / 22050.0); },
    false, " Hz"};
constexpr Scale kEqAmount{
    [](float v, const Params&) -> double { return ((v + v) + -1.0f) * 24.0f; },
    [](double dB, const Params&) { return (dB / 24.0 + 1.0) / 2.0; },
    false, " dB"};
constexpr Scale kEqFreq{
    [](float v, const Params&) -> double { return (((v * v) * v) * v) * 14960.0f + 40.0f; },
    [](double hz, const Params&) { return std::pow((hz - 40.0) / 14960.0, 0.25); },
    true, " Hz"};
constexpr Scale kEqQ{
    [](float v, const Params&) { return static_cast<double>(1.0f - v) * 1.9 + 0.1; },
    [](double q, const Params&) { return 1.0 - (q - 0.1) / 1.9; },
    false, ""};
constexpr Scale kReverbDelay{
    [](float v, const Params&) -> double { return (v * v) * 1000.0f; },
    [](double ms, const Params&) { return std::sqrt(ms / 1000.0); },
    true, " ms"};
constexpr Scale kFreeDelay{freeDelaySeconds, freeDelayValue, false, " s"};
// The step rate the arpeggiator and sequencer play, read the way the engine reads it.
constexpr Scale kArpFreeRate{
    [](float v, const Params&) -> double { return SyncedRates::arpFreeRate(v); },
    [](double hz, const Params&) -> double { return SyncedRates::arpFreeRateValue(static_cast<float>(hz)); },
    false, " Hz"};
constexpr Scale kShuffle{
    [](float v, const Params&) { return static_cast<double>(v) * 0.75; },
    [](double q, const Params&) { return q / 0.75; },
    false, ""};
constexpr Scale kSeqSteps{
    [](float v, const Params&) -> double { return ((v * 15.0f) + 0.5f) + 1.0f; },
    [](double n, const Params&) { return (std::trunc(n) - 1.0) / 15.0; },
    true, ""};
// clang-format on

// ---------------------------------------------------------------------------------------------
// Names

const char* const kWaveformNames[] = {"OFF", "SAW", "PULSE", "TRIANGLE", "SINE"};
constexpr int kNumWaveforms = static_cast<int>(std::size(kWaveformNames));

juce::String waveformText(float v, const Params&)
{
    const auto index = static_cast<int>(v * 4.0f + 0.5f);
    return juce::isPositiveAndBelow(index, kNumWaveforms) ? kWaveformNames[index] : "UNKNOWN";
}

// A name, or a number as the position in the list (0 for "OFF").
std::optional<float> readWaveform(const juce::String& typed, float, const Params&)
{
    int index = -1;
    for (int i = 0; i < kNumWaveforms; ++i)
        if (typed.trim().equalsIgnoreCase(kWaveformNames[i]))
            index = i;
    if (index < 0)
    {
        const auto number = leadingNumber(typed);
        if (!number)
            return std::nullopt;
        index = static_cast<int>(juce::jlimit(0.0, kNumWaveforms - 1.0, number->value));
    }
    return static_cast<float>(index) / static_cast<float>(kNumWaveforms - 1);
}

// ---------------------------------------------------------------------------------------------
// Note values, shown while a sync switch is on

// One of the engine's note-value tables, rows in table order.
struct Notes
{
    int count;
    float (*value)(int index);    // the value that selects a row
    const char* (*text)(float v); // the row's text for a value
};

constexpr Notes kLfoNotes{SyncedRates::numSyncedLfoRates, SyncedRates::syncedLfoRateValue, [](float v) {
                              // The text does not depend on the tempo.
                              float rate = v;
                              return SyncedRates::getSyncedLfoRate(rate, 120.0f);
                          }};
constexpr Notes kDelayNotes{SyncedRates::numSyncedDelayTimes, SyncedRates::syncedDelayTimeValue, [](float v) {
                                float time = v;
                                return SyncedRates::getSyncedDelayTime(time);
                            }};
constexpr Notes kArpNotes{SyncedRates::numArpSyncRates, SyncedRates::arpSyncValue, SyncedRates::arpSyncLabel};

// A note value's length in whole notes: "1/4" a quarter, "1/4." dotted, "1/4T" a triplet, "2"
// two whole notes. Spaces anywhere ("1 / 4 t").
std::optional<double> noteLength(const juce::String& typed)
{
    const auto numerator = leadingNumber(typed.removeCharacters(" \t"));
    if (!numerator)
        return std::nullopt;
    double length = numerator->value;
    auto rest = numerator->rest;
    if (rest.startsWithChar('/'))
        if (const auto denominator = leadingNumber(rest.substring(1)))
        {
            length /= denominator->value;
            rest = denominator->rest;
        }
    if (rest.startsWithChar('.'))
        length *= 1.5;
    else if (rest.startsWithIgnoreCase("t"))
        length *= 2.0 / 3.0;
    if (std::isnan(length))
        return std::nullopt;
    return length;
}

juce::String noteText(const Notes& notes, float v)
{
    return notes.text(v);
}

// The row with the typed note value, else the one nearest in length (by ratio); a length
// beyond the table gives its end.
std::optional<float> readNote(const Notes& notes, const juce::String& typed)
{
    const auto length = noteLength(typed);
    if (!length)
        return std::nullopt;

    int nearest = 0;
    double nearestDistance = std::numeric_limits<double>::infinity();
    for (int i = 0; i < notes.count; ++i)
    {
        const double rowLength = noteLength(notes.text(notes.value(i))).value_or(0.0);
        double distance;
        if (*length <= 0.0)
            distance = rowLength; // the shortest
        else if (std::isinf(*length))
            distance = -rowLength; // the longest
        else
            distance = std::abs(std::log(*length / rowLength));
        if (distance < nearestDistance)
        {
            nearest = i;
            nearestDistance = distance;
        }
    }
    return notes.value(nearest);
}

// A text that shows a note value while its sync switch is on and a number otherwise.
struct Synced
{
    ParamId sync;
    const Notes& notes;
    const Scale& free;
};

bool isSynced(const Synced& synced, const Params& params)
{
    return params.getParameterValue(synced.sync) > 0.5f;
}

template <const Synced& synced> juce::String syncedText(float v, const Params& params)
{
    return isSynced(synced, params) ? noteText(synced.notes, v) : scaleText(synced.free, v, params);
}

template <const Synced& synced>
std::optional<float> syncedRead(const juce::String& typed, float maximum, const Params& params)
{
    return isSynced(synced, params) ? readNote(synced.notes, typed) : readScale(synced.free, typed, maximum, params);
}

constexpr Synced kLfo1Rate{ParamId::lfo1Sync, kLfoNotes, kLfoRate};
constexpr Synced kLfo2Rate{ParamId::lfo2Sync, kLfoNotes, kLfoRate};
constexpr Synced kDelayTime{ParamId::delaySync, kDelayNotes, kFreeDelay};
// Synced as the engine decides it: the switch above 0.5.
constexpr Synced kArpSeqTempo{ParamId::arpSeqTempoSync, kArpNotes, kArpFreeRate};

// ---------------------------------------------------------------------------------------------
// Each kind's text and, next to it, its reading back. Rows in the order of Kind.

struct Conversion
{
    Kind kind;
    TextFunction text;
    ReadFunction read;
};

constexpr Conversion kConversions[] = {
    {Kind::twoDecimals, textOf<kTwoDecimals>, readOf<kTwoDecimals>},
    {Kind::bipolar, textOf<kBipolar>, readOf<kBipolar>},
    {Kind::decibel, textOf<kDecibel>, readOf<kDecibel>},
    {Kind::semitone, textOf<kSemitone>, readOf<kSemitone>},
    {Kind::voiceCount, textOf<kVoiceCount>, readOf<kVoiceCount>},
    {Kind::unisonVoices, textOf<kUnisonVoices>, readOf<kUnisonVoices>},
    {Kind::waveform, waveformText, readWaveform},
    {Kind::fmAmount, textOf<kFmAmount>, readOf<kFmAmount>},
    {Kind::cutoff, textOf<kCutoff>, readOf<kCutoff>},
    {Kind::lfo1Rate, syncedText<kLfo1Rate>, syncedRead<kLfo1Rate>},
    {Kind::lfo2Rate, syncedText<kLfo2Rate>, syncedRead<kLfo2Rate>},
    {Kind::lfoDelay, textOf<kLfoDelay>, readOf<kLfoDelay>},
    {Kind::highPass, textOf<kHighPass>, readOf<kHighPass>},
    {Kind::eqAmount, textOf<kEqAmount>, readOf<kEqAmount>},
    {Kind::eqFreq, textOf<kEqFreq>, readOf<kEqFreq>},
    {Kind::eqQ, textOf<kEqQ>, readOf<kEqQ>},
    {Kind::reverbDelay, textOf<kReverbDelay>, readOf<kReverbDelay>},
    {Kind::delayTime, syncedText<kDelayTime>, syncedRead<kDelayTime>},
    {Kind::arpSeqTempo, syncedText<kArpSeqTempo>, syncedRead<kArpSeqTempo>},
    {Kind::shuffle, textOf<kShuffle>, readOf<kShuffle>},
    {Kind::seqSteps, textOf<kSeqSteps>, readOf<kSeqSteps>},
};

constexpr bool inKindOrder()
{
    for (size_t i = 0; i < std::size(kConversions); ++i)
        if (static_cast<size_t>(kConversions[i].kind) != i)
            return false;
    return std::size(kConversions) == static_cast<size_t>(Kind::seqSteps) + 1;
}
static_assert(inKindOrder(), "one row per kind, in the order of Kind");

const Conversion& conversion(Kind kind)
{
    return kConversions[static_cast<size_t>(kind)];
}
} // namespace

float coarseExp2(float x)
{
    const float p = std::max(x, -126.0f);
    const float t = (p + 126.942696f) * 8388608.0f;
    const auto bits = static_cast<uint32_t>(static_cast<int64_t>(t));
    float result;
    std::memcpy(&result, &bits, sizeof result);
    return result;
}

double coarseLog2(float y)
{
    uint32_t bits;
    std::memcpy(&bits, &y, sizeof bits);
    return static_cast<double>(bits) / 8388608.0 - static_cast<double>(126.942696f);
}

juce::String text(Kind kind, float v, const Params& params)
{
    return conversion(kind).text(v, params);
}

std::optional<float> read(Kind kind, const juce::String& typed, float maximum, const Params& params)
{
    return conversion(kind).read(typed, maximum, params);
}

} // namespace ValueTexts
