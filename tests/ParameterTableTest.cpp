// The host sees the 170 parameters in a fixed order with fixed IDs, names, ranges and
// defaults; projects store them. The expected rows (support/ExpectedParameters.h) are the
// documented table, entered by hand.
#include "processor/ParameterIds.h"
#include "processor/QuibAudioProcessor.h"
#include "support/ExpectedParameters.h"
#include "support/PresetFolders.h"

#include <gtest/gtest.h>

namespace
{
using namespace expected;

TEST(ParameterTable, HostOrderNamesRangesDefaultsAndFlags)
{
    presetfolders::useFolderWithoutDefaultPreset();
    QuibAudioProcessor processor;
    const auto& parameters = processor.getParameters();
    // The host sees 170 parameters; each expected row names its own host index.
    ASSERT_EQ(parameters.size(), 170);

    int automatable = 0;
    for (const auto& expected : kParameters)
    {
        SCOPED_TRACE(expected.id);
        // A null result means the parameter at that index is not a float parameter, and the row's
        // checks stop there.
        auto* parameter = dynamic_cast<juce::AudioParameterFloat*>(parameters[expected.hostIndex]);
        ASSERT_NE(parameter, nullptr);
        EXPECT_EQ(parameter->getParameterID(), expected.id);
        EXPECT_EQ(parameter->getName(100), expected.name);
        EXPECT_EQ(parameter->getVersionHint(), 1);
        // Every range starts at 0, is linear (skew 1) and has no step (interval 0).
        EXPECT_FLOAT_EQ(parameter->range.start, 0.0f);
        EXPECT_FLOAT_EQ(parameter->range.end, expected.maximum);
        EXPECT_FLOAT_EQ(parameter->range.interval, 0.0f);
        EXPECT_FLOAT_EQ(parameter->range.skew, 1.0f);
        // The default is checked two ways: as the fresh processor's current plain value, and as
        // the normalised default from the base interface converted back.
        EXPECT_FLOAT_EQ(parameter->get(), expected.defaultValue);
        EXPECT_FLOAT_EQ(
            parameter->convertFrom0to1(static_cast<juce::AudioProcessorParameter*>(parameter)->getDefaultValue()),
            expected.defaultValue);
        // Meta and NotAutomatable are bits in the row's flags.
        EXPECT_EQ(parameter->isMetaParameter(), (expected.flags & Meta) != 0);
        EXPECT_EQ(parameter->isAutomatable(), (expected.flags & NotAutomatable) == 0);
        // idIndex must point at the same ID text in ParameterIds::all.
        EXPECT_STREQ(ParameterIds::all[static_cast<size_t>(expected.idIndex)], expected.id);
        automatable += parameter->isAutomatable() ? 1 : 0;
    }
    // Counted over the rows of kParameters: 166 of them must be automatable.
    EXPECT_EQ(automatable, 166);
}

TEST(ParameterTable, IdTableHasTheParametersThenTheKeys)
{
    // 183 entries: the 170 parameter IDs at 0..169, then 13 keys at 170..182.
    EXPECT_EQ(ParameterIds::all.size(), 183u);
    EXPECT_STREQ(ParameterIds::all[0], "volume");
    EXPECT_STREQ(ParameterIds::all[169], "mtsEnabled");
    const char* keys[] = {
        "brenor",  "tuningDirectory", "backgroundcolour", "textcolour", "bordercolour", "sliderarccolour", "cablealpha",
        "default", "author",          "soundbank",        "tags",       "description",  "BrowserScale"};
    for (size_t i = 0; i < std::size(keys); ++i)
        EXPECT_STREQ(ParameterIds::all[170 + i], keys[i]);

    // IDs match by text, case-sensitively; a typed ID is its position in the table.
    for (int i = 0; i < ParameterIds::numParameters; ++i)
    {
        // Round trip: each ID text finds a typed ID whose table position and text match the entry
        // it came from.
        const auto id = ParameterIds::find(juce::String(ParameterIds::all[static_cast<size_t>(i)]));
        ASSERT_TRUE(id.has_value()) << ParameterIds::all[static_cast<size_t>(i)];
        EXPECT_EQ(ParameterIds::tableIndex(*id), i);
        EXPECT_STREQ(ParameterIds::text(*id), ParameterIds::all[static_cast<size_t>(i)]);
    }
    EXPECT_EQ(ParameterIds::find("filterTrigger"), ParamId::filterTrigger);
    EXPECT_EQ(ParameterIds::tableIndex(ParamId::filterTrigger), 31);
    // find matches exact text only, so wrong case, a trailing space, an empty string and the key
    // entries after the parameters all find nothing.
    for (const char* notAParameter : {"FilterTrigger", "filterTrigger ", "", "browserScale", "BrowserScale", "brenor"})
        EXPECT_FALSE(ParameterIds::find(notAParameter).has_value()) << '"' << notAParameter << '"';
}

TEST(ParameterTable, NormalisedValuesByIdIncludingUnknownIds)
{
    presetfolders::useFolderWithoutDefaultPreset();
    QuibAudioProcessor processor;
    auto& params = *processor.params;
    EXPECT_FLOAT_EQ(params.getParameterValue("volume"), 0.5f);
    EXPECT_FLOAT_EQ(params.getParameterValue("numberOfVoices"), 0.2f);
    EXPECT_FLOAT_EQ(params.getParameterValue("reverbSize"), 0.8f);
    EXPECT_FLOAT_EQ(params.getParameterValue("voiceStealingMode"), 1.0f);
    EXPECT_FLOAT_EQ(params.getParameterValue("filter1Mode"), 0.0f);

    auto* mode = params.getParameter("filter1Mode");
    // The range is linear from 0 to 8, so plain 4 is normalised 0.5, shown with two decimals.
    mode->setValueNotifyingHost(mode->convertTo0to1(4.0f));
    EXPECT_FLOAT_EQ(params.getParameterValue("filter1Mode"), 0.5f);
    EXPECT_EQ(mode->getCurrentValueAsText(), "4.00");

    // An unknown or empty ID reads as 0 instead of failing.
    EXPECT_EQ(params.getParameterValue("noSuchParameter"), 0.0f);
    EXPECT_EQ(params.getParameterValue(""), 0.0f);
}

// A typed text is read as the parameter's own value text: pan shows -1 .. 1, so "0.70" is the
// plain value 0.85 (the full table is in ParameterTypedTextTest).
TEST(ParameterTable, TypedTextIsReadAsTheValueText)
{
    presetfolders::useFolderWithoutDefaultPreset();
    QuibAudioProcessor processor;
    auto* pan = processor.params->getParameter("pan");
    // Pan's text is the plain value mapped onto -1 .. 1, so "0.70" reads as (0.70 + 1) / 2 = 0.85.
    pan->setValueNotifyingHost(static_cast<juce::AudioProcessorParameter*>(pan)->getValueForText("0.70"));
    EXPECT_NEAR(pan->get(), 0.85f, 1e-6f);
    EXPECT_EQ(pan->getCurrentValueAsText(), "0.70");
}

} // namespace
