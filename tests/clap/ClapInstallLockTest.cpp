// The factory bank's install lock in a host process that loads more than our CLAP library: another
// copy of the plug-in's code holding the lock (the VST3 or VST2 file in the same host), and forks
// after the library is gone.
#include "ClapTestSupport.h"

#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
namespace fs = std::filesystem;

fs::path presetsFolder()
{
    return fs::path(std::getenv("HOME")) / ".config/Marnwell/Brenor/presets";
}

bool holdsASubFolder(const fs::path& folder)
{
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.is_directory())
            return true;
    return false;
}

// Another copy of the plug-in's code takes the lock through an open of its own, as this does.
TEST(ClapInstallLock, ALockHeldByAnotherCopyInTheProcessKeepsAnInstanceFromInstalling)
{
    const auto folder = presetsFolder();
    ASSERT_TRUE(fs::create_directories(folder));
    const int other = open((folder / ".factory-bank-lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(other, 0);
    ASSERT_EQ(flock(other, LOCK_EX | LOCK_NB), 0);

    ASSERT_NE(claptest::makePlugin(), nullptr) << "the instance starts without the bank";
    EXPECT_FALSE(holdsASubFolder(folder));
    EXPECT_FALSE(fs::exists(folder / ".factory-bank-unfinished")) << "no install began";

    close(other);
    ASSERT_NE(claptest::makePlugin(), nullptr);
    EXPECT_TRUE(fs::is_directory(folder / "Quib"));
    EXPECT_FALSE(fs::exists(folder / ".factory-bank-unfinished"));
}

// The plug-in registers fork handlers the first time it takes the lock. Unloading the library must
// take them away with its code, or the host's next fork calls into memory that is gone.
TEST(ClapInstallLock, AForkAfterTheLibraryIsUnloadedRunsNoneOfItsCode)
{
    {
        std::string error;
        auto library = clapHost::Library::open(BRENOR_CLAP_FILE, error);
        ASSERT_NE(library, nullptr) << error;
        auto plugin = clapHost::HostedPlugin::create(*library, "ch.marnwell.brenor", error);
        ASSERT_NE(plugin, nullptr) << error;
    }
    ASSERT_TRUE(fs::exists(presetsFolder() / ".factory-bank-lock")) << "the instance took the lock to install";
    ASSERT_EQ(dlopen(BRENOR_CLAP_FILE, RTLD_NOW | RTLD_NOLOAD), nullptr) << "the library is unloaded";

    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0)
        _exit(0);
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}
} // namespace
