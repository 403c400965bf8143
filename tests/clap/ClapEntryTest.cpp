// The library as a host finds it: one exported entry, a factory that describes and makes the
// one plug-in, and refusals for hosts and ids it cannot serve.
#include "ClapTestSupport.h"

#include <dlfcn.h>
#include <set>
#include <string>

namespace
{
using claptest::library;

TEST(ClapEntry, ExportsOnlyTheEntryAndSpeaksVersionOne)
{
    const auto& entry = library().entry();
    // RTLD_NOLOAD hands back a handle only if the library is already mapped, so this loads no
    // second copy and fails if the fixture has not loaded it. The handle raises the library's
    // reference count, which the dlclose below gives back.
    void* handle = dlopen(BRENOR_CLAP_FILE, RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
    ASSERT_NE(handle, nullptr) << "the library is loaded by the fixture";
    EXPECT_NE(dlsym(handle, "clap_entry"), nullptr);
    // The program's own symbols stay inside: two plug-ins built on JUCE must not share them.
    EXPECT_EQ(dlsym(handle, "createPluginFilter"), nullptr);
    // This drops only the reference taken above; the fixture's own load keeps the library mapped
    // for later tests.
    dlclose(handle);

    EXPECT_EQ(entry.clapVersion.major, 1u);
    // Any minor version from 2 up passes, so a newer version-one entry still satisfies the test.
    EXPECT_GE(entry.clapVersion.minor, 2u);
}

TEST(ClapEntry, InitAndDeinitMayComeMoreThanOnce)
{
    const auto& entry = library().entry();
    // Each init here is paired with a deinit below, so the library must stay usable as long as an
    // unpaired init, the fixture's, remains.
    EXPECT_TRUE(entry.init(BRENOR_CLAP_FILE));
    EXPECT_TRUE(entry.init(BRENOR_CLAP_FILE));
    entry.deinit();
    entry.deinit();
    // The fixture's own init still holds: plug-ins can still be made.
    EXPECT_NE(claptest::makePlugin(), nullptr);
}

TEST(ClapEntry, TheFactoryDescribesBrenor)
{
    const auto& entry = library().entry();
    EXPECT_EQ(entry.getFactory("clap.no-such-factory"), nullptr);
    // A null id must be answered with null rather than read as a string.
    EXPECT_EQ(entry.getFactory(nullptr), nullptr);

    const auto* factory = library().factory();
    ASSERT_NE(factory, nullptr);
    ASSERT_EQ(factory->getPluginCount(factory), 1u);
    // Index 1 is one past the only plug-in, so the lookup must check its bound and return null.
    EXPECT_EQ(factory->getPluginDescriptor(factory, 1), nullptr);

    const auto* descriptor = factory->getPluginDescriptor(factory, 0);
    ASSERT_NE(descriptor, nullptr);
    EXPECT_EQ(descriptor->clapVersion.major, 1u);
    EXPECT_STREQ(descriptor->id, "ch.marnwell.brenor");
    EXPECT_STREQ(descriptor->name, "Brenor");
    EXPECT_STREQ(descriptor->vendor, "Quib-Marnwell");
    EXPECT_STREQ(descriptor->version, "1.9.7");

    std::set<std::string> features;
    // The features list ends at a null pointer; a set makes the comparison ignore order.
    for (auto* feature = descriptor->features; *feature != nullptr; ++feature)
        features.insert(*feature);
    EXPECT_EQ(features, (std::set<std::string>{"instrument", "synthesizer"}));
}

TEST(ClapEntry, TheFactoryRefusesWhatItCannotServe)
{
    const auto* factory = library().factory();
    ASSERT_NE(factory, nullptr);

    auto valid = claptest::makePlugin();
    ASSERT_NE(valid, nullptr);
    // Each refusal case below copies this working host and spoils one field, so only that field
    // can explain the null.
    const clap::Host& goodHost = valid->host();

    clap::Host oldHost = goodHost;
    oldHost.clapVersion = {0, 16, 0};
    clap::Host noExtensions = goodHost;
    noExtensions.getExtension = nullptr;

    struct Case
    {
        const char* what;
        const clap::Host* host;
        const char* id;
    };
    const Case cases[] = {
        {"unknown id", &goodHost, "ch.marnwell.other"},
        {"no id", &goodHost, nullptr},
        {"no host", nullptr, "ch.marnwell.brenor"},
        {"development-version host", &oldHost, "ch.marnwell.brenor"},
        {"host without get_extension", &noExtensions, "ch.marnwell.brenor"},
    };
    // The streamed text names the case that failed.
    for (const auto& c : cases)
        EXPECT_EQ(factory->createPlugin(factory, c.host, c.id), nullptr) << c.what;
}
} // namespace
