// The preset document the writer produces: root attributes, number forms, the six children,
// and an exact round trip through the reader.
#include "engine/modulation/FreeEnvelope.h"
#include "engine/modulation/ModMatrix.h"
#include "engine/sequencing/StepSequencer.h"
#include "processor/PresetLocks.h"
#include "support/PresetTestProcessor.h"
#include "support/ProcessorInternals.h"

namespace
{
// The five session controls, which a preset must never carry; the first test sets each to 1 so
// that any that leaked into the document would show up as an attribute.
const char* const kSessionOnly[] = {"presetup", "presetdown", "midilearn", "midiclear", "midilock"};
} // namespace

TEST_F(PresetTest, RootCarriesVersionLegacyNameAndEverySoundParameterOnce)
{
    for (auto* id : kSessionOnly)
        set(id, 1.0f);
    // Assigned straight to the member, so the name reaches the document without going through a
    // load or a save.
    processor->currentPresetName = "Warm Pad";

    // A fresh document from the current state, with no file involved.
    const auto document = processor->createPresetXml();
    ASSERT_EQ(document->getTagName(), "Quib-One");
    // Three fixed attributes followed by one attribute per sound parameter, 165 of them; the five
    // session controls add nothing to the count.
    EXPECT_EQ(document->getNumAttributes(), 3 + 165);
    EXPECT_EQ(document->getAttributeName(0), "version");
    // The version is written as the text "6", not as a number form.
    EXPECT_EQ(document->getAttributeValue(0), "6");
    EXPECT_EQ(document->getAttributeName(1), "legacymode");
    EXPECT_EQ(document->getAttributeValue(1), "0");
    EXPECT_EQ(document->getAttributeName(2), "presetName");
    EXPECT_EQ(document->getAttributeValue(2), "Warm Pad");

    // The parameters follow in host order, the five session controls left out.
    int next = 3;
    // ids() gives host order, and next only moves on for a written parameter, so the sound
    // parameters must sit one after another from index 3 with no gaps where session controls were
    // skipped.
    for (const auto& id : ids())
    {
        if (isSessionOnlyParameter(id))
        {
            EXPECT_FALSE(document->hasAttribute(id)) << id;
            continue;
        }
        EXPECT_EQ(document->getAttributeName(next++), id);
    }
}

TEST_F(PresetTest, FloatsAreWidenedAndWrittenInTheDoubleForm)
{
    const struct
    {
        float value;
        const char* text;
    } cases[] = {
        {0.0f, "0.0"}, {1.0f, "1.0"}, {0.5f, "0.5"}, {0.3f, "0.300000011920929"}, {0.000001f, "9.999999974752427e-7"}};

    for (const auto& c : cases)
    {
        set("volume", c.value);
        // A new document is made for every case, so each text comes from the value set just before
        // it.
        EXPECT_EQ(processor->createPresetXml()->getStringAttribute("volume"), c.text) << c.value;
    }
}

// With a default state, midimap and matrix are written empty, yet they are still present in their
// fixed places among the six children.
TEST_F(PresetTest, ChildrenComeInOrderWithFixedCounts)
{
    const auto document = processor->createPresetXml();
    const char* const expected[] = {"midimap", "matrix", "envelope", "steps", "sequencer", "tuningtable"};
    ASSERT_EQ(document->getNumChildElements(), 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(document->getChildElement(i)->getTagName(), expected[i]);

    EXPECT_EQ(document->getChildByName("midimap")->getNumChildElements(), 0);
    EXPECT_EQ(document->getChildByName("matrix")->getNumChildElements(), 0);
    // Both step sections always hold 16 entries, whatever the step values are.
    EXPECT_EQ(document->getChildByName("steps")->getNumChildElements(), 16);
    EXPECT_EQ(document->getChildByName("sequencer")->getNumChildElements(), 16);
    const auto* tuning = document->getChildByName("tuningtable");
    EXPECT_EQ(tuning->getNumChildElements(), 128);
    EXPECT_EQ(tuning->getAttributeName(0), "name");
    // By default note 69 is tuned to 69.0, so the table starts as the plain note numbers at least
    // at that index.
    EXPECT_EQ(tuning->getChildElement(69)->getStringAttribute("tuning"), "69.0");
}

// Entries are added as 74, 1, 200 and must come out sorted by controller as 1, 74, 200. Controller
// 200 is still written even though it lies outside the 0–127 range.
TEST_F(PresetTest, MidiMapIsWrittenInControllerOrder)
{
    auto& map = engineOf(*processor).paramListener->midiLearnMap;
    map.set(74, "filter1Cutoff");
    map.set(1, "volume");
    map.set(200, "pan");

    const auto document = processor->createPresetXml();
    const auto* midimap = document->getChildByName("midimap");
    ASSERT_EQ(midimap->getNumChildElements(), 3);
    const int controllers[] = {1, 74, 200};
    const char* params[] = {"volume", "filter1Cutoff", "pan"};
    for (int i = 0; i < 3; ++i)
    {
        const auto* entry = midimap->getChildElement(i);
        // "param" is each entry's first attribute, ahead of "controllernumber".
        EXPECT_EQ(entry->getAttributeName(0), "param");
        EXPECT_EQ(entry->getStringAttribute("param"), params[i]);
        EXPECT_EQ(entry->getIntAttribute("controllernumber"), controllers[i]);
    }
}

// A version-6 document read and written again gives the same text, byte for byte.
TEST_F(PresetTest, VersionSixFixtureRoundTripsExactly)
{
    const auto file = presetfolders::fixture("version6-roundtrip.brenor");
    ASSERT_TRUE(file.existsAsFile());
    // The fixture is parsed by the framework and not by the processor's file loader, so the test
    // exercises only the document reader and writer.
    const auto element = juce::parseXML(file);
    ASSERT_NE(element, nullptr);

    // Every section must be present, or the round trip would prove nothing about it.
    const struct
    {
        const char* tag;
        int minimumChildren;
    } sections[] = {{"midimap", 2}, {"matrix", 4},     {"envelope", 4},
                    {"steps", 16},  {"sequencer", 16}, {"tuningtable", 128}};
    for (const auto& section : sections)
    {
        const auto* child = element->getChildByName(section.tag);
        ASSERT_NE(child, nullptr) << section.tag;
        // These are lower bounds: a fixture written with more entries still passes the check.
        EXPECT_GE(child->getNumChildElements(), section.minimumChildren) << section.tag;
    }

    // Loading and then writing must give back the file's text exactly, including attribute order,
    // number forms and escaping; any change to the writer's format therefore needs the fixture
    // rewritten.
    processor->loadPresetXml(element.get());
    EXPECT_EQ(processor->createPresetXml()->toString(), file.loadFileAsString());
}

// The fixture is the writer's document of a distinctive state in which every section holds
// something. After a deliberate change of the document format, rewrite it with
// BRENOR_REWRITE_FIXTURES=1 brenor_tests --gtest_filter=*VersionSixFixtureIsTheWriters*
TEST_F(PresetTest, VersionSixFixtureIsTheWritersDocument)
{
    // Every sound parameter gets its own value (i·37 mod 257)/256. For example, i = 10 gives 370
    // mod 257 = 113, so 113/256 ≈ 0.441. Because 257 is prime, no two of the first 257 indices
    // share a value.
    const auto all = ids();
    for (int i = 0; i < all.size(); ++i)
        if (!isSessionOnlyParameter(all[i]))
            set(all[i], static_cast<float>((i * 37) % 257) / 256.0f);
    set("volume", 0.3f);
    set("pan", 1.0f);
    set("fineTune", 0.0f);
    processor->setLegacyMode(true);
    // The ampersand and the quotes make the writer escape the attribute, and the reader unescape
    // it, in the round trip.
    processor->currentPresetName = "Round & \"Trip\"";

    auto& engine = engineOf(*processor);
    auto& listener = *engine.paramListener;
    listener.midiLearnMap.set(7, "volume");
    listener.midiLearnMap.set(74, "filter1Cutoff");
    // Each note is tuned to its own number, except every note with note mod 12 = 4, which is
    // lowered by 0.125; for example, note 64 becomes 63.875.
    for (int note = 0; note < TuningTable::size; ++note)
        listener.tuningTable.set(note, static_cast<float>(note) + (note % 12 == 4 ? -0.125f : 0.0f));
    listener.tuningName = "Lowered thirds";

    const struct
    {
        int source, target, amountsource;
        float modIntensity;
        bool snap;
    } connections[] = {
        {3, 15, 13, 0.75f, false}, {20, 2, 6, 0.3f, true}, {25, 30, 0, 0.0f, false}, {0, 0, 25, 1.0f, true}};
    juce::Array<MatrixConnection> list;
    for (const auto& c : connections)
        list.add({c.source, c.target, c.amountsource, MatrixConnection::depthForIntensity(c.modIntensity),
                  c.modIntensity, c.snap});
    // The call must accept all four connections, or the matrix section would hold fewer than the
    // fixture check requires.
    ASSERT_EQ(engine.voiceManager->modMatrix->setConnections(list), 4);

    // Start, three inner points (one with a sharp corner) and end, with handles in reach.
    const struct
    {
        float x, y, leftX, leftY, rightX, rightY;
        bool start, end;
    } points[] = {{0.0f, 0.0f, 0.0f, 0.0f, 0.05f, 0.6f, true, false},
                  {0.2f, 1.0f, 0.1f, 1.0f, 0.3f, 0.9f, false, false},
                  {0.45f, 0.3f, 0.45f, 0.3f, 0.45f, 0.3f, false, false},
                  {0.7f, 0.65f, 0.6f, 0.8f, 0.85f, 0.1f, false, false},
                  {1.0f, 0.25f, 0.9f, 0.25f, 1.0f, 0.25f, false, true}};
    std::vector<SplinePoint> curve;
    for (const auto& p : points)
    {
        SplinePoint point;
        point.centerPointX = p.x;
        point.centerPointY = p.y;
        point.controlPointLeftX = p.leftX;
        point.controlPointLeftY = p.leftY;
        point.controlPointRightX = p.rightX;
        point.controlPointRightY = p.rightY;
        point.isStartPoint = p.start;
        point.isEndPoint = p.end;
        curve.push_back(point);
    }
    engine.freeEnvelope->setPoints(curve);
    // Steps run from −1 upward in eighths: i = 0 gives −1 and i = 8 gives 0.
    for (int i = 0; i < FreeEnvelope::numSteps; ++i)
        engine.freeEnvelope->steps[static_cast<size_t>(i)] = static_cast<float>(i - 8) / 8.0f;

    auto& steps = engine.arpSeqController->stepSequencer->steps;
    for (int i = 0; i < StepSequencer::numSteps; ++i)
    {
        auto& step = steps[static_cast<size_t>(i)];
        // Note offsets cycle through −14, −7, 0, 7, 14, so i = 0 gives −14 and i = 3 gives 7. The
        // pause, slide and slide-envelope flags each repeat with their own period, so they come
        // together in varied combinations.
        step.noteoffset = (i % 5 - 2) * 7;
        step.pause = i % 4 == 3;
        step.slide = i % 3 == 1;
        step.slideadsr = i % 6 == 2;
        step.velocity = static_cast<float>(i) / 15.0f;
        step.length = i % 2 == 0 ? 1.0f : 0.7f;
    }

    const auto file = presetfolders::fixture("version6-roundtrip.brenor");
    const auto written = processor->createPresetXml()->toString();
    // Only when the variable is exactly "1" is the file replaced before the comparison, which then
    // passes trivially; otherwise the stored fixture must equal what the writer produces now.
    if (juce::SystemStats::getEnvironmentVariable("BRENOR_REWRITE_FIXTURES", {}) == "1")
    {
        ASSERT_TRUE(file.replaceWithText(written));
    }
    EXPECT_EQ(written, file.loadFileAsString());
}
