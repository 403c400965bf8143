// Tempo-synced LFO rates: every note value of the table gives one cycle per note length at
// the host's tempo. The expected rate is worked out from the text itself.
#include "engine/SyncedRates.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Length in whole notes of a note-value text such as "3/1", "1/4.", "1/8T".
double wholeNotes(const std::string& text)
{
    const auto slash = text.find('/');
    double length = std::stod(text.substr(0, slash)) / std::stod(text.substr(slash + 1));
    if (text.back() == '.')
        length *= 1.5;
    else if (text.back() == 'T')
        length *= 2.0 / 3.0;
    return length;
}

const int kIndexCount = 32;

TEST(SyncedLfoRateTest, EachNoteValueIsOneCyclePerNoteAtTwoTempos)
{
    for (float bpm : {120.0f, 87.0f})
    {
        double previous = 0.0;
        for (int i = 0; i < kIndexCount; ++i)
        {
            float value = static_cast<float>(i) / 31.0f;
            const std::string text = SyncedRates::getSyncedLfoRate(value, bpm);
            SCOPED_TRACE(testing::Message() << bpm << " BPM, index " << i << " " << text);
            ASSERT_FALSE(text.empty());

            const double secondsPerWhole = 4.0 * 60.0 / bpm;
            const double expected = 1.0 / (wholeNotes(text) * secondsPerWhole);
            // The table's dotted factor is the decimal 1.3333333333, not 4/3; single precision.
            EXPECT_NEAR(value, expected, expected * 1e-6);
            EXPECT_GT(value, previous) << "slowest to fastest";
            previous = value;
        }
    }
}

TEST(SyncedLfoRateTest, TheEndsAndOutOfRangeValues)
{
    float value = 0.0f;
    EXPECT_STREQ(SyncedRates::getSyncedLfoRate(value, 120.0f), "16/1");
    value = 1.0f;
    EXPECT_STREQ(SyncedRates::getSyncedLfoRate(value, 120.0f), "1/16T");
    EXPECT_NEAR(value, 12.0f, 1e-5f); // 1.5 x eight sixteenths per second
    value = 17.0f / 31.0f;
    EXPECT_STREQ(SyncedRates::getSyncedLfoRate(value, 120.0f), "1/1");
    EXPECT_NEAR(value, 0.5f, 1e-6f);

    for (float outside : {1.5f, -0.5f})
    {
        value = outside;
        EXPECT_STREQ(SyncedRates::getSyncedLfoRate(value, 120.0f), "");
        EXPECT_EQ(value, outside) << "left unchanged";
    }
}
} // namespace
