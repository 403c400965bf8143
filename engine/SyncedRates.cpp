#include "engine/SyncedRates.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace SyncedRates
{
namespace
{
// A dotted value is its plain value of twice the length times this (the decimal, not 4/3);
// a triplet value is its plain value times 1.5.
constexpr double dotted = 1.3333333333;
constexpr double triplet = 1.5;

struct LfoRow
{
    const char* text;
    double divisor;    // sixteenth notes per cycle, before the factor
    double multiplier; // 1, dotted or triplet
};

// Rate = sixteenths per second / divisor * multiplier.
constexpr LfoRow kLfoRows[] = {
    {"16/1", 256.0, 1.0},       {"15/1", 16.0 * 15.0, 1.0}, {"14/1", 16.0 * 14.0, 1.0}, {"13/1", 16.0 * 13.0, 1.0},
    {"12/1", 16.0 * 12.0, 1.0}, {"11/1", 16.0 * 11.0, 1.0}, {"10/1", 16.0 * 10.0, 1.0}, {"9/1", 16.0 * 9.0, 1.0},
    {"8/1", 128.0, 1.0},        {"7/1", 16.0 * 7.0, 1.0},   {"6/1", 16.0 * 6.0, 1.0},   {"5/1", 16.0 * 5.0, 1.0},
    {"4/1", 64.0, 1.0},         {"3/1", 16.0 * 3.0, 1.0},   {"2/1", 32.0, 1.0},         {"1/1.", 32.0, dotted},
    {"2/1T", 32.0, triplet},    {"1/1", 16.0, 1.0},         {"1/2.", 16.0, dotted},     {"1/1T", 16.0, triplet},
    {"1/2", 8.0, 1.0},          {"1/4.", 8.0, dotted},      {"1/2T", 8.0, triplet},     {"1/4", 4.0, 1.0},
    {"1/8.", 4.0, dotted},      {"1/4T", 4.0, triplet},     {"1/8", 2.0, 1.0},          {"1/16.", 2.0, dotted},
    {"1/8T", 2.0, triplet},     {"1/16", 1.0, 1.0},         {"1/32.", 1.0, dotted},     {"1/16T", 1.0, triplet},
};

struct DelayRow
{
    const char* text;
    float value; // divided by the tempo: fraction of the delay buffer
};

// The order is part of the stored sounds: dotted values sit between plain and triplet ones,
// and the last two are "8/1." then "4/1T".
constexpr DelayRow kDelayRows[] = {
    {"1/8", 7.5f},        {"1/8T", 4.9999995f}, {"1/4.", 11.25f},     {"1/4", 15.0f},      {"1/4T", 9.999999f},
    {"1/2.", 22.5f},      {"1/2", 30.0f},       {"1/2T", 19.999998f}, {"1/1.", 45.0f},     {"1/1", 60.0f},
    {"1/1T", 39.999996f}, {"2/1.", 90.0f},      {"2/1", 120.0f},      {"2/1T", 79.99999f}, {"4/1.", 180.0f},
    {"4/1", 240.0f},      {"8/1.", 360.0f},     {"4/1T", 159.99998f},
};

static_assert(std::size(kLfoRows) == numSyncedLfoRates);
static_assert(std::size(kDelayRows) == numSyncedDelayTimes);

// The curve of the free delay time: e^(ln 20 x) runs from 1 to 20.
constexpr double kDelayCurve = 2.995732273553991;

int arpSyncIndex(float x)
{
    return static_cast<int>(std::floor(3.0 * static_cast<double>(x) + 0.5));
}

} // namespace

const char* getSyncedLfoRate(float& value, float bpm)
{
    const float scaled = static_cast<float>(static_cast<double>(value) * 31.0 + 0.5);
    if (!(scaled >= 0.0f && scaled < 32.0f))
        return "";

    const auto index = static_cast<int>(scaled);
    const auto sixteenthsPerSecond = static_cast<float>(static_cast<double>(bpm) * 4.0 / 60.0);
    const auto& row = kLfoRows[index];
    value = static_cast<float>(static_cast<double>(sixteenthsPerSecond) / row.divisor * row.multiplier);
    return row.text;
}

float syncedLfoRateValue(int index)
{
    // The index is round(31 v): index / 31 sits in the middle of its step.
    return static_cast<float>(index) / static_cast<float>(numSyncedLfoRates - 1);
}

const char* getSyncedDelayTime(float& value)
{
    const double scaled = std::floor(17.0 * static_cast<double>(value));
    if (!(scaled >= 0.0 && scaled <= 17.0))
        return "";

    const auto& row = kDelayRows[static_cast<int>(scaled)];
    value = row.value;
    return row.text;
}

float syncedDelayTimeValue(int index)
{
    // The index is floor(17 v): the middle of each step, and 1 for the last row, which only
    // the very top of the range selects.
    const auto steps = static_cast<float>(numSyncedDelayTimes - 1);
    return index >= numSyncedDelayTimes - 1 ? 1.0f : (static_cast<float>(index) + 0.5f) / steps;
}

float freeDelayTime(float x)
{
    const double curve = (std::exp(kDelayCurve * static_cast<double>(x)) - 1.0) / 19.0;
    return static_cast<float>(curve * 0.9900000095367432 + 0.009999999776482582);
}

float freeDelayTimeValue(float fraction)
{
    const double curve = (static_cast<double>(fraction) - 0.009999999776482582) / 0.9900000095367432;
    return static_cast<float>(std::log(std::max(0.0, curve) * 19.0 + 1.0) / kDelayCurve);
}

float arpSyncFactor(float x)
{
    switch (arpSyncIndex(x))
    {
        case 1:
            return 1.0f;
        case 2:
            return 2.0f;
        case 3:
            return 3.0f;
        default:
            return 0.5f;
    }
}

float arpSyncValue(int index)
{
    // The index is round(3 x).
    return static_cast<float>(index) / static_cast<float>(numArpSyncRates - 1);
}

const char* arpSyncLabel(float x)
{
    // Four steps per beat times the factor: eighths, sixteenths, thirty-seconds, and
    // twelve per beat, which is the thirty-second triplet.
    switch (arpSyncIndex(x))
    {
        case 1:
            return "1/16";
        case 2:
            return "1/32";
        case 3:
            return "1/32T";
        default:
            return "1/8";
    }
}

} // namespace SyncedRates
