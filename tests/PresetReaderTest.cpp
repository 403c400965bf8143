// Reading a preset document: reset, lock groups, version conversions, legacy mode, and the
// checks on values that come from outside.
#include "engine/modulation/ModMatrix.h"
#include "processor/PresetLocks.h"
#include "support/PresetTestProcessor.h"
#include "support/ProcessorInternals.h"

namespace
{
// Wraps attributes and child elements in a root element with the plugin's tag, so each test writes
// only the part it varies.
juce::String document(const juce::String& attributes, const juce::String& children = {})
{
    return "<Quib-One " + attributes + ">" + children + "</Quib-One>";
}
} // namespace

// A null element acts as an empty load: every parameter except the session-only ones goes back to
// its default, while the preset name and tuning name set beforehand stay.
TEST_F(PresetTest, NullElementResetsEveryUnlockedParameterAndNothingElse)
{
    for (const auto& id : ids())
        set(id, 0.77f);
    processor->currentPresetName = "Kept";
    engineOf(*processor).paramListener->tuningName = "Kept tuning";

    processor->loadPresetXml(nullptr);

    for (const auto& id : ids())
        EXPECT_EQ(value(id), isSessionOnlyParameter(id) ? 0.77f : defaultOf(id)) << id;
    EXPECT_EQ(processor->currentPresetName.get(), "Kept");
    EXPECT_EQ(engineOf(*processor).paramListener->tuningName.get(), "Kept tuning");
}

// A root written in lower case loads normally. A root with any other tag loads none of its values
// and keeps the previous preset name, yet the parameters still fall back to their defaults.
TEST_F(PresetTest, RootTagIsComparedIgnoringCaseAndForeignRootsOnlyReset)
{
    set("volume", 0.1f);
    load(document("version=\"6\" presetName=\"lower\" volume=\"0.25\"").replace("Quib-One", "quib-one"));
    EXPECT_EQ(value("volume"), 0.25f);
    EXPECT_EQ(processor->currentPresetName.get(), "lower");

    load("<Other presetName=\"x\" volume=\"0.9\"/>");
    EXPECT_EQ(value("volume"), defaultOf("volume"));
    EXPECT_EQ(processor->currentPresetName.get(), "lower");
}

// Without presetName the name becomes Default, while an empty presetName stays empty. An absent
// legacymode reads as off, and the text yes turns it on both in the parameters and in the engine's
// listener.
TEST_F(PresetTest, NameVersionAndLegacyFlagDefaults)
{
    load(document("volume=\"0.25\""));
    EXPECT_EQ(processor->currentPresetName.get(), "Default");
    EXPECT_FALSE(processor->params->legacyMode.load());

    load(document("version=\"6\" presetName=\"\" legacymode=\"yes\""));
    EXPECT_EQ(processor->currentPresetName.get(), "");
    EXPECT_TRUE(processor->params->legacyMode.load());
    EXPECT_TRUE(engineOf(*processor).paramListener->legacyMode.load()) << "the engine maps with the same flag";
}

// Each lock keeps exactly its group through reset and values; everything else loads.
TEST_F(PresetTest, LockGroupsKeepTheirParameters)
{
    struct Case
    {
        const char* lock;
        int groupSize;
    };
    // Each case turns on one lock alone and gives the number of non-session parameters that lock
    // must keep.
    const Case cases[] = {{"fxLock", 23}, {"arpSeqLock", 9}, {"freeEnvelopeLock", 7}, {"tuningLock", 1}};

    // Every parameter id gets 0.25 in the document, so any parameter still at the 0.75 set before
    // the load was kept by a lock.
    juce::String attributes = "version=\"6\"";
    for (const auto& id : ids())
        attributes << " " << id << "=\"0.25\"";

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.lock);
        PresetLockFlags flags;
        flags.fxLock = juce::String(c.lock) == "fxLock";
        flags.arpSeqLock = juce::String(c.lock) == "arpSeqLock";
        flags.freeEnvelopeLock = juce::String(c.lock) == "freeEnvelopeLock";
        flags.tuningLock = juce::String(c.lock) == "tuningLock";
        processor->fxLock = flags.fxLock;
        processor->arpSeqLock = flags.arpSeqLock;
        processor->freeEnvelopeLock = flags.freeEnvelopeLock;
        engineOf(*processor).paramListener->tuningLock = flags.tuningLock;

        for (const auto& id : ids())
            set(id, 0.75f);
        load(document(attributes));

        int kept = 0;
        for (const auto& id : ids())
        {
            // Session-only parameters are left out of the count, since they keep 0.75 whatever the
            // locks are.
            if (isSessionOnlyParameter(id))
                continue;
            if (isParameterLocked(id, flags))
            {
                ++kept;
                EXPECT_EQ(value(id), 0.75f) << id;
            }
            else
                EXPECT_EQ(value(id), 0.25f) << id;
        }
        EXPECT_EQ(kept, c.groupSize);
    }
    // Even with all four flags on, these three ids stay outside every lock group.
    EXPECT_FALSE(isParameterLocked("arpSeqTempoSyncSpecial", true, true, true, true));
    EXPECT_FALSE(isParameterLocked("freeEnvelopeTimeSpecial", true, true, true, true));
    EXPECT_FALSE(isParameterLocked("DelayOn", true, true, true, true));
}

TEST_F(PresetTest, SessionControlsAreNeitherResetNorLoaded)
{
    // All five controls are set to 1, and two of them appear in the document with 0, yet all keep
    // 1 through the reset and the load.
    for (auto* id : {"presetup", "presetdown", "midilearn", "midiclear", "midilock"})
        set(id, 1.0f);
    load(document("version=\"6\" midilearn=\"0.0\" presetup=\"0.0\""));
    for (auto* id : {"presetup", "presetdown", "midilearn", "midiclear", "midilock"})
        EXPECT_EQ(value(id), 1.0f) << id;
}

// The conversion fixture holds the documented example values; each version gets the rows
// of the table that apply to it.
TEST_F(PresetTest, VersionConversions)
{
    const auto source = juce::parseXML(presetfolders::fixture("conversion-source.brenor"));
    ASSERT_NE(source, nullptr);

    const float keyFollowConverted = 0.75f, arpConverted = 0.1f, cutoffConverted = 0.96153843f;
    // Versions 5 and 6 read the times back as 0.6. The value for versions 3 and below equals the
    // curve's output at 0.8 checked in EnvelopeCurveConversionPoints, so the rescale takes 0.6 to
    // 0.8 before the curve.
    const float timeRescaledAndCurved = 5328.0f / 6000.0f, timeCurvedOnly = 0.0f;
    struct Case
    {
        int version;
        float keyFollow, arpMode, attack, cutoff;
    };
    const float key = 0.5f, arp = 1.0f / 6.0f, time = 0.6f;
    // Versions 0 and -3 expect the same row as version 2: key follow unconverted, with the
    // arpeggiator mode, envelope times and cutoffs converted. Only version 1 converts key follow.
    const Case cases[] = {
        {1, keyFollowConverted, arpConverted, timeRescaledAndCurved, cutoffConverted},
        {2, key, arpConverted, timeRescaledAndCurved, cutoffConverted},
        {3, key, arp, timeRescaledAndCurved, cutoffConverted},
        {4, key, arp, timeCurvedOnly, cutoffConverted},
        {5, key, arp, time, cutoffConverted},
        {6, key, arp, time, 1.0f},
        {0, key, arpConverted, timeRescaledAndCurved, cutoffConverted},
        {-3, key, arpConverted, timeRescaledAndCurved, cutoffConverted},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.version);
        // Each case works on a fresh copy of the fixture with only its version attribute changed.
        auto element = std::make_unique<juce::XmlElement>(*source);
        element->setAttribute("version", c.version);
        processor->loadPresetXml(element.get());

        EXPECT_FLOAT_EQ(value("filter1KeyFollow"), c.keyFollow);
        EXPECT_FLOAT_EQ(value("filter2KeyFollow"), c.keyFollow);
        EXPECT_NEAR(value("arpMode"), c.arpMode, 1e-6f);
        // Version 4 only converts the curve: 0.6 on the old curve.
        const float attack = c.version == 4 ? Params::convertEnvelopeTimeCurve(0.6f) : c.attack;
        for (auto* id : {"ampAttack", "adsr1Decay", "adsr2Release"})
            EXPECT_NEAR(value(id), attack, 1e-6f) << id;
        EXPECT_FLOAT_EQ(value("filter1Cutoff"), c.cutoff);
        EXPECT_FLOAT_EQ(value("filter2Cutoff"), c.cutoff);
    }
    (void)timeCurvedOnly;
}

TEST_F(PresetTest, EnvelopeCurveConversionPoints)
{
    // 0 stays 0, 1 ends short of 1 at 5950/6000, and 0.8 maps to 5328/6000, the value
    // VersionConversions expects for versions 3 and below.
    const struct
    {
        float in, out;
    } cases[] = {{0.0f, 0.0f}, {0.5f, 2818.0f / 6000.0f}, {1.0f, 5950.0f / 6000.0f}, {0.8f, 5328.0f / 6000.0f}};
    for (const auto& c : cases)
        EXPECT_NEAR(Params::convertEnvelopeTimeCurve(c.in), c.out, 1e-6f) << c.in;
}

TEST_F(PresetTest, ConversionLeavesALockedParameterAlone)
{
    processor->arpSeqLock = true;
    set("arpMode", 0.5f);
    // Version 1 converts arpMode, but with the arpeggiator/sequencer lock on, the value set before
    // the load survives, so the lock also stops the conversion.
    load(document("version=\"1\" arpMode=\"0.1666667\""));
    EXPECT_EQ(value("arpMode"), 0.5f);
}

TEST_F(PresetTest, NumbersThatAreNotFiniteCountAsMissing)
{
    // Non-finite or overflowing text counts as missing and leaves the default. Text that is not a
    // number reads as 0. The values 7 and -2 are clamped to 1 and 0.
    const struct
    {
        const char* text;
        float expected; // as a share of the default, or a value
        bool isDefault;
    } cases[] = {{"nan", 0, true},     {"inf", 0, true},       {"-inf", 0, true},  {"1e999", 0, true},
                 {"abc", 0.0f, false}, {"0.25", 0.25f, false}, {"7", 1.0f, false}, {"-2", 0.0f, false}};
    for (const auto& c : cases)
    {
        set("volume", 0.9f);
        load(document(juce::String("version=\"6\" volume=\"") + c.text + "\""));
        EXPECT_EQ(value("volume"), c.isDefault ? defaultOf("volume") : c.expected) << c.text;
    }
}

TEST_F(PresetTest, MidiMapIsMergedAndBadControllersSkipped)
{
    auto& map = engineOf(*processor).paramListener->midiLearnMap;
    map.set(1, "volume");
    map.set(7, "pan");
    const auto mapping = document("version=\"6\"", "<midimap><map param=\"filter1Cutoff\" controllernumber=\"7\"/>"
                                                   "<map param=\"pan\" controllernumber=\"300\"/>"
                                                   "<map param=\"pan\" controllernumber=\"-1\"/>"
                                                   "<other param=\"eqQ\" controllernumber=\"255\"/></midimap>");

    // "midilock" belongs to the session: a load keeps it, so it protects the map.
    set("midilock", 1.0f);
    // With midilock on, the map is left as it was: controller 7 keeps pan and 255 is not added.
    load(mapping);
    EXPECT_EQ(value("midilock"), 1.0f);
    EXPECT_EQ(map.get(7), "pan");
    EXPECT_EQ(map.get(255), "");

    set("midilock", 0.0f);
    // With midilock off, the document is merged in. Controller 1, absent from the document, keeps
    // volume, and 7 is overwritten. The element named other still adds 255, and controllers 300
    // and -1 are skipped.
    load(mapping);
    EXPECT_EQ(map.get(1), "volume");
    EXPECT_EQ(map.get(7), "filter1Cutoff");
    EXPECT_EQ(map.get(255), "eqQ");
}

TEST_F(PresetTest, TuningTableIsFilledClampedAndNamed)
{
    juce::String entries;
    // The 130 entries give note i the value i + 0.5, except entry 5, which is not a number, and
    // entries 10 and 11, which are replaced by values far out of range.
    for (int i = 0; i < 130; ++i)
        entries << "<entry tuning=\"" << (i == 5 ? juce::String("nan") : juce::String(i + 0.5)) << "\"/>";
    entries = entries.replace("<entry tuning=\"10.5\"/>", "<entry tuning=\"100000\"/>")
                  .replace("<entry tuning=\"11.5\"/>", "<entry tuning=\"-100000\"/>");
    load(document("version=\"6\"", "<tuningtable name=\"Half up\">" + entries + "</tuningtable>"));

    auto& listener = *engineOf(*processor).paramListener;
    EXPECT_EQ(listener.tuningName.get(), "Half up");
    EXPECT_FLOAT_EQ(listener.tuningTable[0], 0.5f);
    EXPECT_FLOAT_EQ(listener.tuningTable[5], 5.0f); // missing: its own index
    // The extreme entries are bounded; the test only requires at most 140 and at least -12.
    EXPECT_LE(listener.tuningTable[10], 140.0f);
    EXPECT_GE(listener.tuningTable[11], -12.0f);
    EXPECT_FLOAT_EQ(listener.tuningTable[127], 127.5f);

    // A document without a tuning table clears the name and resets the table, so note 0 goes back
    // to 0.
    load(document("version=\"6\""));
    EXPECT_EQ(listener.tuningName.get(), "");
    EXPECT_FLOAT_EQ(listener.tuningTable[0], 0.0f);

    // Under the tuning lock neither the name nor the table changes, though the document carries
    // both.
    listener.tuningLock = true;
    listener.tuningName = "Locked";
    load(document("version=\"6\"", "<tuningtable name=\"x\"><entry tuning=\"3\"/></tuningtable>"));
    EXPECT_EQ(listener.tuningName.get(), "Locked");
    EXPECT_FLOAT_EQ(listener.tuningTable[0], 0.0f);
}

// Switching legacy mode on takes 0.5 to 0.52 while 1.0 stays at the top, and a second switch-on
// changes nothing. Switching off returns 0.52 to 0.5 but takes 1.0 to 0.96153843, so a cutoff at
// the top does not survive the round trip.
TEST_F(PresetTest, LegacySwitchRescalesCutoffsOnce)
{
    set("filter1Cutoff", 0.5f);
    set("filter2Cutoff", 1.0f);
    processor->setLegacyMode(true);
    processor->setLegacyMode(true);
    EXPECT_FLOAT_EQ(value("filter1Cutoff"), 0.52f);
    EXPECT_FLOAT_EQ(value("filter2Cutoff"), 1.0f);
    processor->setLegacyMode(false);
    EXPECT_NEAR(value("filter1Cutoff"), 0.5f, 1e-6f);
    EXPECT_FLOAT_EQ(value("filter2Cutoff"), 0.96153843f);
}

// The engine's sections follow their locks: the envelope's curve and steps stay under the
// free-envelope lock, the sequencer steps under the arpeggiator/sequencer lock; the
// connections have no lock and are always replaced.
TEST_F(PresetTest, EngineSectionsFollowTheirLocks)
{
    const juce::String sections = "<matrix><connection source=\"3\" target=\"15\" modIntensity=\"1\"/></matrix>"
                                  "<envelope><splinePoint isStartPoint=\"1\"/><splinePoint centerPointX=\"0.5\"/>"
                                  "<splinePoint isEndPoint=\"1\" centerPointX=\"1\"/></envelope>"
                                  "<steps><step value=\"0.5\"/></steps>"
                                  "<sequencer><step noteoffset=\"12\"/></sequencer>";
    const struct
    {
        bool freeEnvelopeLock, arpSeqLock;
    } cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};

    // References are taken once. Each case rebuilds a known state: a matrix with one connection
    // from 1 to 2, reset envelope points with step 0 at -0.5, and reset sequencer steps.
    auto& engine = engineOf(*processor);
    auto& matrix = *engine.voiceManager->modMatrix;
    auto& envelope = *engine.freeEnvelope;
    auto& sequencer = *engine.arpSeqController->stepSequencer;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "envelope lock " << c.freeEnvelopeLock << ", sequencer lock "
                                        << c.arpSeqLock);
        matrix.setConnections({});
        matrix.addConnection(1, 2);
        envelope.resetPoints();
        envelope.steps[0] = -0.5f;
        sequencer.resetSteps();
        processor->freeEnvelopeLock = c.freeEnvelopeLock;
        processor->arpSeqLock = c.arpSeqLock;

        load(document("version=\"6\"", sections));

        // The matrix always ends with only the document's connection, whatever the locks.
        const auto connections = matrix.getConnections();
        ASSERT_EQ(connections.size(), 1);
        EXPECT_EQ(connections[0].source, 3);
        // A locked envelope keeps the two points left by resetPoints instead of the document's
        // three, and a locked sequencer keeps note offset 0.
        EXPECT_EQ(envelope.getPoints().size(), c.freeEnvelopeLock ? 2u : 3u);
        EXPECT_EQ(envelope.steps[0].load(), c.freeEnvelopeLock ? -0.5f : 0.5f);
        EXPECT_EQ(sequencer.steps[0].noteoffset.load(), c.arpSeqLock ? 0 : 12);
    }
}

// The host state carries the engine's sections as a preset file does.
TEST_F(PresetTest, HostStateRestoresTheEngineSections)
{
    auto& engine = engineOf(*processor);
    engine.voiceManager->modMatrix->addConnection(4, 7);
    engine.freeEnvelope->steps[3] = 0.25f;
    engine.arpSeqController->stepSequencer->steps[5].noteoffset = -3;
    juce::MemoryBlock state;
    // The state is captured after changing one item in each section.
    processor->getStateInformation(state);

    // Parameters are reset and each section is cleared by hand, so only the restore can bring the
    // values back.
    processor->loadPresetXml(nullptr);
    engine.voiceManager->modMatrix->setConnections({});
    engine.freeEnvelope->resetPoints();
    engine.arpSeqController->stepSequencer->resetSteps();

    processor->setStateInformation(state.getData(), static_cast<int>(state.getSize()));
    const auto connections = engine.voiceManager->modMatrix->getConnections();
    ASSERT_EQ(connections.size(), 1);
    EXPECT_EQ(connections[0].source, 4);
    EXPECT_EQ(connections[0].target, 7);
    EXPECT_EQ(engine.freeEnvelope->steps[3].load(), 0.25f);
    EXPECT_EQ(engine.arpSeqController->stepSequencer->steps[5].noteoffset.load(), -3);
}
