// The MTS-ESP client against a stand-in master library loaded at run time: registration
// for the client's lifetime, the retuning a master reports, and equal temperament without
// a master or without a library.
#include "engine/tuning/MtsClient.h"
#include "engine/ParamListener.h"
#include "support/FakeMtsMaster.h"
#include "support/ParameterFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

namespace
{
class MtsClientTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(fake.loaded()) << "stand-in master not found at " << MtsClient::libraryPath(); }

    FakeMaster fake;
};

// Semitones between two frequencies, computed independently of the client.
double semitonesBetween(double hz, double referenceHz)
{
    return 12.0 * std::log2(hz / referenceHz);
}

TEST_F(MtsClientTest, RegistersForItsLifetime)
{
    EXPECT_EQ(fake.numClients(), 0);
    {
        MtsClient first;
        EXPECT_TRUE(first.isBound());
        EXPECT_EQ(fake.numClients(), 1);
        {
            MtsClient second;
            EXPECT_EQ(fake.numClients(), 2);
        }
        EXPECT_EQ(fake.numClients(), 1);
    }
    EXPECT_EQ(fake.numClients(), 0);
}

TEST_F(MtsClientTest, TheParameterListenerOwnsOneRegisteredClient)
{
    {
        ParameterOnlyProcessor processor;
        ParamListener listener{processor.state(), processor.params.legacyMode};
        EXPECT_EQ(fake.numClients(), 1);
    }
    EXPECT_EQ(fake.numClients(), 0);
}

TEST_F(MtsClientTest, AMasterRetunesNotesFromTheNextRefresh)
{
    MtsClient client;
    EXPECT_FALSE(client.hasMaster());
    EXPECT_EQ(client.getScaleName(), "");

    fake.setFrequency(69, 450.0);
    fake.setFrequency(60, 440.0 * std::exp2(-9.0 / 12.0) * std::exp2(0.5 / 12.0)); // a quarter tone up
    fake.setMaster(true, "Quarter test");
    EXPECT_TRUE(client.hasMaster());
    EXPECT_EQ(client.getScaleName(), "Quarter test");
    EXPECT_EQ(client.retuning(69), 0.0f) << "taken over only at a refresh (once per block)";

    client.refresh();
    // 450 Hz against 440 Hz is +0.389 semitones; single precision after a double log.
    EXPECT_NEAR(client.retuning(69), semitonesBetween(450.0, 440.0), 1e-5);
    EXPECT_NEAR(client.retuning(69), 0.389, 5e-4);
    EXPECT_NEAR(client.retuning(60), 0.5, 1e-5);
    EXPECT_NEAR(client.retuning(69 + 128), client.retuning(69), 0.0) << "notes are masked to 0..127";
    EXPECT_NEAR(client.retuning(70), 0.0, 1e-5) << "an equal-tempered entry";

    fake.setFrequency(69, 440.0);
    client.refresh();
    EXPECT_NEAR(client.retuning(69), 0.0, 1e-6);
}

// The name is read only when it is UTF-8; bytes that are not read as no name.
TEST_F(MtsClientTest, TheScaleNameIsReadOnlyWhenItIsUtf8)
{
    MtsClient client;
    struct Case
    {
        std::string given, read;
    };
    const Case cases[] = {
        {"Bohlen\xe2\x80\x93Pierce", "Bohlen\xe2\x80\x93Pierce"},
        {"\xc0\x80" + std::string(240, 'A'), ""}, // an overlong NUL
        {"Pad d\xe9j\xe0 vu", ""},                // Latin-1
    };
    for (const auto& c : cases)
    {
        fake.setMaster(true, c.given.c_str());
        EXPECT_EQ(client.getScaleName().toStdString(), c.read);
    }
}

TEST_F(MtsClientTest, LosingTheMasterReturnsToEqualTemperament)
{
    MtsClient client;
    fake.setFrequency(69, 450.0);
    fake.setMaster(true, "x");
    client.refresh();
    ASSERT_GT(client.retuning(69), 0.3f);

    fake.setMaster(false, "");
    client.refresh();
    EXPECT_FALSE(client.hasMaster());
    EXPECT_EQ(client.retuning(69), 0.0f);
    EXPECT_EQ(client.getScaleName(), "");

    // A master coming back with the same table is taken over again in full.
    fake.setMaster(true, "x");
    client.refresh();
    EXPECT_NEAR(client.retuning(69), semitonesBetween(450.0, 440.0), 1e-5);
}

TEST_F(MtsClientTest, NonsenseFromTheMasterBecomesEqualTemperament)
{
    MtsClient client;
    fake.setFrequency(10, 0.0);
    fake.setFrequency(11, -5.0);
    fake.setFrequency(12, std::nan(""));
    fake.setMaster(true, "");
    client.refresh();
    for (int note : {10, 11, 12})
        EXPECT_EQ(client.retuning(note), 0.0f) << note;
}

// Without a usable library the client plays equal temperament and registers nowhere.
TEST_F(MtsClientTest, WithoutALibraryEveryNoteIsEqualTempered)
{
    const std::string saved = std::getenv("BRENOR_MTS_LIBRARY");
    const std::string paths[] = {
        "/nonexistent/libMTS.so",                        // not installed
        "libm.so.6",                                     // a bare name is never searched for
        "/lib/x86_64-linux-gnu/libm.so.6",               // a library without the client entry points
        "/tmp/\xc0\x80" + std::string(240, 'A') + ".so", // not UTF-8: no library, not the default one
    };
    for (const auto& path : paths)
    {
        SCOPED_TRACE(path);
        setenv("BRENOR_MTS_LIBRARY", path.c_str(), 1);
        MtsClient client;
        client.refresh();
        EXPECT_FALSE(client.isBound());
        EXPECT_FALSE(client.hasMaster());
        EXPECT_EQ(client.getScaleName(), "");
        for (int note = 0; note < MtsClient::numNotes; ++note)
            EXPECT_EQ(client.retuning(note), 0.0f);
    }
    setenv("BRENOR_MTS_LIBRARY", saved.c_str(), 1);
    EXPECT_EQ(fake.numClients(), 0);
}
} // namespace
