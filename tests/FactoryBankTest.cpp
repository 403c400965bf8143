// Installing the factory bank into the presets folder, and the bank's sounds themselves.
#include "BinaryData.h"
#include "processor/FolderListing.h"
#include "processor/InstallLock.h"
#include "processor/QuibProperties.h"
#include "support/FatImageFolder.h"
#include "support/PresetTestProcessor.h"
#include "support/ShortWrites.h"
#include "support/SoundCheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <map>
#include <string>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
// The files below folder that a user sees: hidden ones (the install's lock, what a killed write
// left) aside.
juce::Array<juce::File> presetFilesIn(const juce::File& folder)
{
    auto files = folder.findChildFiles(juce::File::findFiles, true, "*");
    files.removeIf([](const juce::File& file) { return file.getFileName().startsWithChar('.'); });
    files.sort();
    return files;
}

// Every file below folder that the user sees (hidden ones aside), by its path, with its bytes.
std::map<std::string, std::string> visibleFiles(const juce::File& folder)
{
    std::map<std::string, std::string> files;
    std::error_code error;
    const std::filesystem::path root(folder.getFullPathName().toStdString());
    for (auto entry = std::filesystem::recursive_directory_iterator(root, error);
         !error && entry != std::filesystem::recursive_directory_iterator(); entry.increment(error))
    {
        if (entry->path().filename().string().front() == '.' || !entry->is_regular_file())
            continue;
        juce::MemoryBlock bytes;
        juce::File(entry->path().string()).loadFileAsData(bytes);
        files[std::filesystem::relative(entry->path(), root).string()] = bytes.toString().toStdString();
    }
    return files;
}

size_t visibleFileCount(const juce::File& folder)
{
    size_t count = 0;
    std::error_code error;
    for (auto entry = std::filesystem::recursive_directory_iterator(folder.getFullPathName().toStdString(), error);
         !error && entry != std::filesystem::recursive_directory_iterator(); entry.increment(error))
        count += entry->path().filename().string().front() != '.' && entry->is_regular_file();
    return count;
}

// The hidden files below folder but the lock every install takes, which stays.
juce::StringArray hiddenFiles(const juce::File& folder)
{
    juce::StringArray names;
    for (const auto& file : folder.findChildFiles(juce::File::findFiles, true, ".*"))
        names.add(file.getFileName());
    names.removeString(InstallLock::kFileName);
    return names;
}

// Installs the embedded bank as a start does, into the folder the settings name.
bool installTheBank()
{
    QuibPropertiesBase properties(BinaryData::factory_brenor_brenorAll,
                                  static_cast<size_t>(BinaryData::factory_brenor_brenorAllSize));
    properties.installFactoryPresets();
    return true;
}

void usePresetsFolder(const juce::File& folder)
{
    ASSERT_TRUE(folder.createDirectory());
    QuibPropertiesBase settings(nullptr, 0);
    settings.setValue(settings.specialPresetsDirectoryKey, folder.getFullPathName());
}

juce::StringArray bankPaths()
{
    juce::StringArray paths;
    const auto bank = juce::parseXML(
        juce::String::fromUTF8(BinaryData::factory_brenor_brenorAll, BinaryData::factory_brenor_brenorAllSize));
    for (const auto* preset : bank->getChildIterator())
        paths.add(preset->getStringAttribute("path"));
    return paths;
}
} // namespace

TEST(FactoryBank, FirstStartInstallsEveryPresetAndASecondStartWritesNothing)
{
    const auto folder = presetfolders::fallbackPresetsFolder();
    ASSERT_FALSE(folder.exists());
    QuibProperties first;

    const auto paths = bankPaths();
    EXPECT_EQ(paths[0], "default.brenor");
    EXPECT_TRUE(folder.getChildFile("default.brenor").existsAsFile());
    const auto files = presetFilesIn(folder);
    EXPECT_EQ(files.size(), paths.size());
    for (const auto& path : paths)
        EXPECT_TRUE(folder.getChildFile(path).existsAsFile()) << path;

    // A user edit survives, and a removed factory file stays removed: the folder counts as installed.
    folder.getChildFile("default.brenor").replaceWithText("mine");
    ASSERT_TRUE(folder.getChildFile(paths[1]).deleteFile());
    const auto before = folder.getChildFile("default.brenor").getLastModificationTime();
    QuibProperties second;
    EXPECT_EQ(folder.getChildFile("default.brenor").loadFileAsString(), "mine");
    EXPECT_EQ(folder.getChildFile("default.brenor").getLastModificationTime(), before);
    EXPECT_FALSE(folder.getChildFile(paths[1]).exists());
}

namespace
{
// The bank as a single first start writes it, made once per test process.
const std::map<std::string, std::string>& singleStartBank()
{
    static const auto bank = [] {
        const auto folder = juce::File::getSpecialLocation(juce::File::userHomeDirectory).getChildFile("single");
        usePresetsFolder(folder);
        installTheBank();
        return visibleFiles(folder);
    }();
    return bank;
}

// What every set of starts must leave, once one more start has run: the bank whole, as a single
// first start writes it, no mark, and hidden only what a killed write left.
void expectTheWholeBank(const juce::File& folder)
{
    EXPECT_TRUE(visibleFiles(folder) == singleStartBank()) << "the bank as a single first start writes it";
    EXPECT_FALSE(folder.getChildFile(QuibPropertiesBase::kUnfinishedInstallMark).exists());
    for (const auto& name : hiddenFiles(folder))
        EXPECT_TRUE(name.endsWith(".tmp")) << name << ": only what a killed write left, never a preset";
}

// Each bank file's size, in the bank's order.
std::vector<size_t> bankFileSizes()
{
    std::vector<size_t> sizes;
    for (const auto& path : bankPaths())
        sizes.push_back(singleStartBank().at(path.toStdString()).size());
    return sizes;
}
} // namespace

// A first start killed part-way (a host killed, the power gone, a hung scan ended) leaves a mark;
// the next start completes the bank, byte for byte as a normal first start writes it, whatever
// folders the stopped one made. What a killed write left is hidden and never a preset.
TEST(FactoryBank, AFirstStartKilledPartWayIsCompletedByTheNext)
{
    const auto home = juce::File::getSpecialLocation(juce::File::userHomeDirectory);
    const auto& expected = singleStartBank();
    ASSERT_EQ(expected.size(), static_cast<size_t>(bankPaths().size()));

    // Sizes in the bank's order: a file-size limit as large as the first k files kills the
    // install at the first later file that is larger.
    const auto sizes = bankFileSizes();
    const auto limitPast = [&](size_t k) { return *std::max_element(sizes.begin(), sizes.begin() + long(k)); };

    struct Case
    {
        std::string what;
        rlim_t limit;          // 0: no limit, killed by SIGKILL instead
        size_t killAfterFiles; // with SIGKILL: once this many files are there
    };
    std::vector<Case> cases{{"the size limit, at the first file", 1, 0},
                            {"SIGKILL after the first file", 0, 1},
                            {"SIGKILL after a quarter of the bank", 0, sizes.size() / 4}};
    for (const size_t k : {sizes.size() / 3, sizes.size() / 2})
        if (std::any_of(sizes.begin() + long(k), sizes.end(), [&](size_t s) { return s > limitPast(k); }))
            cases.push_back({"the size limit, after " + std::to_string(k) + " files", limitPast(k), 0});

    for (size_t i = 0; i < cases.size(); ++i)
    {
        const auto& c = cases[i];
        SCOPED_TRACE(c.what);
        const auto folder = home.getChildFile("stopped-" + std::to_string(i));
        usePresetsFolder(folder);
        const auto end =
            c.limit != 0
                ? shortwrites::inChild(c.limit, shortwrites::AtTheLimit::processDies, installTheBank)
                : shortwrites::killedWhen([&] { return visibleFileCount(folder) >= c.killAfterFiles; }, installTheBank);
        ASSERT_EQ(end.signal, c.limit != 0 ? SIGXFSZ : SIGKILL);
        EXPECT_TRUE(folder.getChildFile(QuibPropertiesBase::kUnfinishedInstallMark).existsAsFile());
        EXPECT_LT(visibleFiles(folder).size(), expected.size());

        installTheBank();
        expectTheWholeBank(folder);
    }
}

namespace
{
// A start in a child process that stops itself (SIGSTOP) at a chosen step of its install, as a
// preempted process or a slow disk holds it there, and first tells the parent where it stands.
class HeldStart : public QuibPropertiesBase
{
public:
    using Step = InstallStep;

    // forkedWaitsOn: when not -1, the start first forks a child that does not exec (as a host
    // starts a helper) and lives until that descriptor reads end of file.
    HeldStart(Step stepToHold, int occurrence, int toParent, int forkedWaitsOn)
        : QuibPropertiesBase(BinaryData::factory_brenor_brenorAll,
                             static_cast<size_t>(BinaryData::factory_brenor_brenorAllSize)),
          step(stepToHold), remaining(occurrence), parent(toParent), keepAlive(forkedWaitsOn)
    {}

protected:
    void installReached(Step reached, const juce::File& where) override
    {
        if (reached != step || --remaining != 0)
            return;
        pid_t forked = -1;
        // The child tells when its fork has returned, so that it has dropped what it should
        // before this start reports: a child not yet scheduled still holds copies of everything.
        int started[2] = {-1, -1};
        if (keepAlive >= 0 && (pipe(started) != 0 || (forked = fork()) < 0))
            _exit(5);
        if (forked == 0)
        {
            close(started[0]);
            char c = 'x';
            if (write(started[1], &c, 1) != 1)
                _exit(6);
            close(started[1]);
            while (read(keepAlive, &c, 1) < 0 && errno == EINTR)
            {}
            _exit(0);
        }
        if (forked > 0)
        {
            close(started[1]);
            char c;
            while (read(started[0], &c, 1) < 0 && errno == EINTR)
            {}
            close(started[0]);
        }
        const auto line = where.getFullPathName().toStdString() + "\t" + std::to_string(forked) + "\n";
        if (write(parent, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
            _exit(4);
        raise(SIGSTOP);
    }

private:
    const Step step;
    int remaining;
    const int parent, keepAlive;
};

struct HeldChild
{
    pid_t pid = -1;
    bool stopped = false; // false: it ended without reaching the step
    juce::File place;     // the folder or file it was about to make, or the presets folder
    pid_t forked = -1;    // the child it forked, if asked to
    int keepForkedAlive = -1;
};

// Starts a child that installs the bank and waits until it holds itself at the step. With a file
// size limit its writes past it fail, as on a full disk. With forkAChild, it forks a child of its
// own there, which lives until endForked.
HeldChild holdAt(HeldStart::Step step, int occurrence, rlim_t sizeLimit = RLIM_INFINITY, bool forkAChild = false)
{
    int fds[2], keep[2] = {-1, -1};
    if (pipe(fds) != 0 || (forkAChild && pipe(keep) != 0))
        return {};
    std::fflush(nullptr);
    HeldChild held;
    held.pid = fork();
    if (held.pid == 0)
    {
        close(fds[0]);
        if (forkAChild)
            close(keep[1]);
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limits{};
        getrlimit(RLIMIT_FSIZE, &limits);
        limits.rlim_cur = sizeLimit;
        if (setrlimit(RLIMIT_FSIZE, &limits) != 0)
            _exit(3);
        HeldStart(step, occurrence, fds[1], keep[0]).installFactoryPresets();
        _exit(0);
    }
    close(fds[1]);
    if (forkAChild)
    {
        close(keep[0]);
        held.keepForkedAlive = keep[1];
    }
    int status = 0;
    if (held.pid > 0 && waitpid(held.pid, &status, WUNTRACED) == held.pid && WIFSTOPPED(status))
    {
        held.stopped = true;
        std::string line;
        char c = 0;
        while (read(fds[0], &c, 1) == 1 && c != '\n')
            line += c;
        const auto tab = line.rfind('\t');
        held.place = juce::File(line.substr(0, tab));
        held.forked = static_cast<pid_t>(std::stoi(line.substr(tab + 1)));
    }
    close(fds[0]);
    return held;
}

// Lets the child go on; true when it then ended normally.
bool release(const HeldChild& held)
{
    int status = 0;
    kill(held.pid, SIGCONT);
    return waitpid(held.pid, &status, 0) == held.pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void killHeld(const HeldChild& held)
{
    int status = 0;
    kill(held.pid, SIGKILL);
    waitpid(held.pid, &status, 0);
}

// Whether the child that the held start forked still runs; the test process must be its
// subreaper, as it is not its parent.
bool forkedRuns(const HeldChild& held)
{
    int status = 0;
    return waitpid(held.forked, &status, WNOHANG) == 0;
}

// Lets the forked child end; true when it ended normally.
bool endForked(const HeldChild& held)
{
    int status = 0;
    close(held.keepForkedAlive);
    return waitpid(held.forked, &status, 0) == held.forked && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A start whose waits for another's install draw on the given budget.
class StartWithBudget : public QuibPropertiesBase
{
public:
    explicit StartWithBudget(InstallWaitBudget& waits)
        : QuibPropertiesBase(BinaryData::factory_brenor_brenorAll,
                             static_cast<size_t>(BinaryData::factory_brenor_brenorAllSize)),
          budget(waits)
    {}

protected:
    InstallWaitBudget& installWaitBudget() override { return budget; }

private:
    InstallWaitBudget& budget;
};

// A budget whose waits take no time: each sleep moves the calling thread's own clock on and is
// counted, so a test sees what the starts spent without waiting for it.
class CountingBudget : public InstallWaitBudget
{
public:
    using InstallWaitBudget::InstallWaitBudget;

    std::chrono::nanoseconds slept() const { return std::chrono::nanoseconds(total.load()); }

protected:
    std::chrono::steady_clock::time_point now() const override
    {
        return std::chrono::steady_clock::time_point(threadClock());
    }
    void sleepFor(std::chrono::nanoseconds duration) override
    {
        threadClock() += duration;
        total += duration.count();
    }

private:
    static std::chrono::nanoseconds& threadClock()
    {
        thread_local std::chrono::nanoseconds clock{};
        return clock;
    }

    std::atomic<std::int64_t> total{0};
};
} // namespace

// Two starts at once (two instances, or two formats a host scans side by side) under a home where
// the plug-in never ran, one of them held up at each step of its install while the other runs:
// one installs at a time, the other waits a bounded time and leaves the bank to it, and after one
// more start the bank is whole. A start killed while it installs blocks no later one.
TEST(FactoryBank, TwoStartsAtOnceMakeOneWholeBank)
{
    using Step = HeldStart::Step;
    const auto home = juce::File::getSpecialLocation(juce::File::userHomeDirectory);
    struct Case
    {
        const char* what;
        Step step;
        int occurrence;
        bool killed; // ended there instead of going on
    };
    const Case cases[] = {
        {"held before it asks for the lock", Step::lockWanted, 1, false},
        {"held with the lock, before its first sub-folder", Step::folderToMake, 1, false},
        {"held with the lock, before a file is put in place", Step::fileToPlace, 10, false},
        {"killed with the lock, before a file is put in place", Step::fileToPlace, 10, true},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        const auto& c = cases[i];
        SCOPED_TRACE(c.what);
        const auto folder = home.getChildFile("together-" + std::to_string(i));
        usePresetsFolder(folder);
        const auto mark = folder.getChildFile(QuibPropertiesBase::kUnfinishedInstallMark);
        const auto held = holdAt(c.step, c.occurrence);
        ASSERT_TRUE(held.stopped);

        if (c.killed)
        {
            killHeld(held);
            ASSERT_TRUE(mark.existsAsFile());
            installTheBank();
            expectTheWholeBank(folder); // the lock died with its holder
            continue;
        }
        // The other start returns while the first is held, whatever it holds.
        installTheBank();
        if (c.step == Step::lockWanted)
            expectTheWholeBank(folder);
        else
            EXPECT_TRUE(mark.existsAsFile()) << "the other start left the install, and its mark, to the first";
        EXPECT_TRUE(release(held));
        installTheBank();
        expectTheWholeBank(folder);
    }
}

// A child that the installing process forks without exec (a host starting a helper) shares the
// lock's open file with it: the lock must still end with the install, whether its holder is
// killed or finishes, while that child lives on. The next start then gets the lock at its first
// try and completes the bank.
TEST(FactoryBank, AChildForkedDuringAnInstallDoesNotKeepTheLock)
{
    using Step = HeldStart::Step;
    // The forked child outlives its parent; as its subreaper the test sees whether it runs.
    ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    const auto home = juce::File::getSpecialLocation(juce::File::userHomeDirectory);
    for (const bool killed : {true, false})
    {
        SCOPED_TRACE(killed ? "the holder killed" : "the holder finishing its install");
        const auto folder = home.getChildFile(killed ? "forked-killed" : "forked-finished");
        usePresetsFolder(folder);
        const auto held = holdAt(Step::fileToPlace, 10, RLIM_INFINITY, true);
        ASSERT_TRUE(held.stopped);
        ASSERT_GT(held.forked, 0);
        if (killed)
            killHeld(held);
        else
            EXPECT_TRUE(release(held));

        InstallWaitBudget none(std::chrono::milliseconds(0));
        EXPECT_TRUE(InstallLock(folder, none).held()) << "no wait: the lock is free";
        StartWithBudget(none).installFactoryPresets();
        expectTheWholeBank(folder);
        EXPECT_TRUE(forkedRuns(held));
        EXPECT_TRUE(endForked(held));
    }
}

// Locks taken through separate opens in one process (two instances, or the copies of the library
// that two formats bring) exclude each other, and a fork leaves the parent's lock held.
TEST(FactoryBank, LocksInOneProcessExcludeEachOtherAndSurviveAFork)
{
    const auto folder = presetfolders::fallbackPresetsFolder();
    ASSERT_TRUE(folder.createDirectory());
    InstallWaitBudget none(std::chrono::milliseconds(0));
    {
        const InstallLock first(folder, none);
        ASSERT_TRUE(first.held());
        EXPECT_FALSE(InstallLock(folder, none).held());

        std::fflush(nullptr);
        const pid_t child = fork();
        if (child == 0)
            _exit(InstallLock(folder, none).held() ? 1 : 0);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child cannot take the parent's lock";
        EXPECT_FALSE(InstallLock(folder, none).held()) << "the parent still holds it";
    }
    EXPECT_TRUE(InstallLock(folder, none).held());
}

// Instances that one process makes while another process installs (a host's scan and then the
// instance it plays, several tracks at once) wait for that install kLongestInstallWait in all:
// the first waits it, later ones try once and go on, and starts on several threads at once spend
// the one budget between them. A spent budget still gets its one try.
TEST(FactoryBank, StartsInOneProcessWaitForAnothersInstallOnceInAll)
{
    using Step = HeldStart::Step;
    using std::chrono::nanoseconds;
    constexpr auto kBound = QuibPropertiesBase::kLongestInstallWait;
    const auto folder = presetfolders::fallbackPresetsFolder();
    ASSERT_TRUE(folder.createDirectory());
    const auto mark = folder.getChildFile(QuibPropertiesBase::kUnfinishedInstallMark);
    const auto held = holdAt(Step::fileToPlace, 10);
    ASSERT_TRUE(held.stopped);

    CountingBudget budget(kBound);
    StartWithBudget(budget).installFactoryPresets();
    EXPECT_EQ(budget.slept(), kBound) << "the first start waits the whole bound";
    EXPECT_EQ(budget.left(), nanoseconds::zero());
    for (int i = 0; i < 3; ++i)
        StartWithBudget(budget).installFactoryPresets();
    EXPECT_EQ(budget.slept(), kBound) << "later starts wait no more";

    constexpr int kThreads = 4;
    CountingBudget shared(kBound);
    std::vector<std::thread> starts;
    for (int i = 0; i < kThreads; ++i)
        starts.emplace_back([&shared] { StartWithBudget(shared).installFactoryPresets(); });
    for (auto& start : starts)
        start.join();
    // Each thread may ask for one poll more than is left at the moment it looks.
    EXPECT_GE(shared.slept(), kBound);
    EXPECT_LE(shared.slept(), kBound + kThreads * InstallLock::kPollInterval);
    EXPECT_EQ(shared.left(), nanoseconds::zero());
    EXPECT_TRUE(mark.existsAsFile()) << "every start left the install to its holder";

    killHeld(held);
    StartWithBudget(budget).installFactoryPresets();
    expectTheWholeBank(folder);
    EXPECT_EQ(budget.slept(), kBound);
}

// A folder that someone else makes between this start's look and its own mkdir serves as made;
// should the install then fail (a full disk), it removes what it made itself and leaves that
// folder to whoever made it.
TEST(FactoryBank, AFolderMadeByAnotherCountsAsMadeAndIsNeverUndone)
{
    using Step = HeldStart::Step;
    const auto home = juce::File::getSpecialLocation(juce::File::userHomeDirectory);
    const auto sizes = bankFileSizes();
    // Room for the files up to the first sub-folder's, then a later, larger one fails.
    const auto roomForTwo = static_cast<rlim_t>(std::max(sizes[0], sizes[1]));
    ASSERT_TRUE(std::any_of(sizes.begin() + 2, sizes.end(), [&](size_t s) { return s > roomForTwo; }));

    for (const bool diskFills : {false, true})
    {
        SCOPED_TRACE(diskFills ? "the disk fills up later" : "room for the whole bank");
        const auto folder = home.getChildFile(diskFills ? "other-full" : "other-room");
        usePresetsFolder(folder);
        const auto held = holdAt(Step::folderToMake, 1, diskFills ? roomForTwo : RLIM_INFINITY);
        ASSERT_TRUE(held.stopped);
        ASSERT_EQ(held.place.getParentDirectory(), folder);
        ASSERT_TRUE(held.place.createDirectory());
        EXPECT_TRUE(release(held));
        if (!diskFills)
        {
            expectTheWholeBank(folder);
            continue;
        }
        EXPECT_TRUE(held.place.isDirectory()) << "the other's folder stays";
        EXPECT_TRUE(visibleFiles(folder).empty()) << "every file this start wrote is gone";
        EXPECT_FALSE(folder.getChildFile(QuibPropertiesBase::kUnfinishedInstallMark).exists());
        for (const auto& sub : FolderListing::children(folder, FolderListing::Kind::folders))
            EXPECT_EQ(sub, held.place) << "every folder this start made is gone";
    }
}

// Several starts at once, released together, in a few rounds: after each round and one more start
// the bank is whole.
TEST(FactoryBank, ManyStartsAtOnceMakeOneWholeBank)
{
    constexpr int kStarts = 6, kRounds = 3;
    const auto home = juce::File::getSpecialLocation(juce::File::userHomeDirectory);
    singleStartBank();
    for (int round = 0; round < kRounds; ++round)
    {
        SCOPED_TRACE("round " + std::to_string(round));
        const auto folder = home.getChildFile("race-" + std::to_string(round));
        usePresetsFolder(folder);
        int go[2];
        ASSERT_EQ(pipe(go), 0);
        std::fflush(nullptr);
        std::vector<pid_t> starts;
        for (int i = 0; i < kStarts; ++i)
        {
            const pid_t child = fork();
            if (child == 0)
            {
                close(go[1]);
                char c;
                // Every start waits here until the parent closes the pipe: they leave together.
                const bool released = read(go[0], &c, 1) == 0;
                _exit(released && installTheBank() ? 0 : 1);
            }
            starts.push_back(child);
        }
        close(go[0]);
        close(go[1]);
        for (const auto child : starts)
        {
            int status = 0;
            EXPECT_EQ(waitpid(child, &status, 0), child);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        }
        installTheBank();
        expectTheWholeBank(folder);
    }
}

// A disk that fills up part-way through the first start (the bank is a few hundred kilobytes): no
// file is left cut and "installed"; what was written is removed, and a start with room installs
// the whole bank.
TEST(FactoryBank, ADiskThatFillsUpPartWayLeavesNoCutFile)
{
    fatimage::Folder fat;
    if (fat.problem().isNotEmpty())
        GTEST_SKIP() << fat.problem();
    const auto folder = fat.folder().getChildFile("presets");
    usePresetsFolder(folder);
    juce::int64 bankBytes = 0;
    for (const auto& path : bankPaths())
        bankBytes += presetfolders::factoryPresetSources().getChildFile(path).getSize();

    // Filled to the last cluster, then room for half the bank left.
    const auto filler = fat.folder().getChildFile("filler");
    {
        juce::FileOutputStream out(filler);
        const std::string block(4096, 'f');
        for (int i = 0; i < 4096 && out.write(block.data(), block.size()); ++i)
            out.flush();
    }
    std::filesystem::resize_file(filler.getFullPathName().toStdString(),
                                 static_cast<uintmax_t>(filler.getSize() - bankBytes / 2));
    installTheBank();
    EXPECT_TRUE(visibleFiles(folder).empty());
    EXPECT_EQ(folder.findChildFiles(juce::File::findFilesAndDirectories, true, "*"),
              juce::Array<juce::File>{folder.getChildFile(InstallLock::kFileName)})
        << "every folder it made is removed too, so the next start installs again";

    ASSERT_TRUE(filler.deleteFile());
    installTheBank();
    EXPECT_EQ(visibleFiles(folder).size(), static_cast<size_t>(bankPaths().size()));
}

// Completing a stopped install writes what is missing and what a write cut short (an older
// build's install, a power loss before the bank reached the disk) left as the first bytes of its
// file; a file the user changed stays as it is.
TEST(FactoryBank, ACompletedInstallRewritesOnlyCutCopies)
{
    const auto folder = presetfolders::fallbackPresetsFolder();
    ASSERT_TRUE(folder.getChildFile("Quib").createDirectory());
    ASSERT_TRUE(folder.getChildFile(QuibPropertiesBase::kUnfinishedInstallMark).create());
    const auto paths = bankPaths();
    const auto source = [&](int i) { return presetfolders::factoryPresetSources().getChildFile(paths[i]); };
    const auto cut = folder.getChildFile(paths[1]), empty = folder.getChildFile(paths[2]),
               changed = folder.getChildFile(paths[3]);
    const auto whole = source(1).loadFileAsString();
    ASSERT_TRUE(cut.getParentDirectory().createDirectory());
    ASSERT_TRUE(cut.replaceWithText(whole.substring(0, whole.length() / 2)));
    ASSERT_TRUE(empty.getParentDirectory().createDirectory() && empty.create());
    ASSERT_TRUE(changed.getParentDirectory().createDirectory());
    ASSERT_TRUE(changed.replaceWithText(source(3).loadFileAsString().replace("</Quib-One>", "<mine/></Quib-One>")));
    const auto mine = changed.loadFileAsString();

    QuibProperties properties;
    EXPECT_EQ(cut.loadFileAsString(), whole);
    EXPECT_EQ(empty.loadFileAsString(), source(2).loadFileAsString());
    EXPECT_EQ(changed.loadFileAsString(), mine);
    EXPECT_EQ(presetFilesIn(folder).size(), paths.size());
}

TEST(FactoryBank, AnySubFolderMeansInstalled)
{
    const auto folder = presetfolders::fallbackPresetsFolder();
    folder.getChildFile(".hidden").createDirectory();
    QuibProperties properties;
    EXPECT_EQ(presetFilesIn(folder).size(), 0);
}

TEST(FactoryBank, AFolderOfFilesOnlyGetsTheMissingOnes)
{
    const auto folder = presetfolders::fallbackPresetsFolder();
    folder.createDirectory();
    folder.getChildFile("default.brenor").replaceWithText("kept");
    QuibProperties properties;
    EXPECT_EQ(folder.getChildFile("default.brenor").loadFileAsString(), "kept");
    EXPECT_EQ(presetFilesIn(folder).size(), bankPaths().size());
}

TEST(FactoryBank, PathsLeavingTheFolderAreSkippedAndAMissingPathIsNotSaved)
{
    const std::string bank = "<programs>"
                             "<Quib-One path=\"../escape.brenor\"/>"
                             "<Quib-One path=\"A/../../escape2.brenor\"/>"
                             "<Quib-One path=\"/tmp/absolute.brenor\"/>"
                             "<Quib-One path=\"Bank/Cat/ok.brenor\"/>"
                             "<Quib-One presetName=\"nameless\"/>"
                             "</programs>";
    const auto folder = presetfolders::fallbackPresetsFolder();
    QuibProperties properties(bank.data(), bank.size());

    EXPECT_TRUE(folder.getChildFile("Bank/Cat/ok.brenor").existsAsFile());
    EXPECT_TRUE(folder.getChildFile("Not Saved").existsAsFile());
    EXPECT_FALSE(folder.getParentDirectory().getChildFile("escape.brenor").exists());
    EXPECT_FALSE(folder.getParentDirectory().getChildFile("escape2.brenor").exists());
    EXPECT_FALSE(juce::File("/tmp/absolute.brenor").exists());
}

TEST(FactoryBank, BankThatDoesNotParseInstallsNothing)
{
    for (const std::string bank :
         {"<programs><Quib-One path=\"a.brenor\"", "<Other><Quib-One path=\"a.brenor\"/></Other>",
          "<programs><Quib-One path=\"a.brenor\" presetName=\"\xe2\x82\"/></programs>"})
    {
        QuibProperties properties(bank.data(), bank.size());
        EXPECT_EQ(presetFilesIn(presetfolders::fallbackPresetsFolder()).size(), 0) << bank;
    }
}

// The committed preset files are the bank's source; installed files must be what the
// program's own writer makes of them, so a file written by hand or by the generator that
// drifts from the text form shows up here.
TEST(FactoryBank, InstalledFilesMatchTheirSourcesAndTheTextForm)
{
    QuibProperties properties;
    const auto folder = presetfolders::fallbackPresetsFolder();
    for (const auto& path : bankPaths())
    {
        const auto installed = folder.getChildFile(path);
        const auto source = presetfolders::factoryPresetSources().getChildFile(path);
        juce::MemoryBlock installedBytes, sourceBytes;
        installed.loadFileAsData(installedBytes);
        source.loadFileAsData(sourceBytes);
        EXPECT_EQ(installedBytes, sourceBytes) << path;

        const auto element = juce::parseXML(installed);
        ASSERT_NE(element, nullptr) << path;
        EXPECT_EQ(element->getStringAttribute("presetName"), installed.getFileNameWithoutExtension()) << path;
        EXPECT_EQ(element->getStringAttribute("path"), path);
    }
}

TEST(FactoryBank, BankUsesEveryKindOfSection)
{
    int versions[7] = {}, withMatrix = 0, withEnvelope = 0, withArp = 0, withSeq = 0, withMidiMap = 0, withTuning = 0;
    const auto bank = juce::parseXML(
        juce::String::fromUTF8(BinaryData::factory_brenor_brenorAll, BinaryData::factory_brenor_brenorAllSize));
    for (const auto* preset : bank->getChildIterator())
    {
        versions[juce::jlimit(0, 6, preset->getIntAttribute("version"))]++;
        withMatrix += preset->getChildByName("matrix")->getNumChildElements() > 0;
        withEnvelope += preset->getChildByName("envelope")->getNumChildElements() != 2;
        withArp += preset->getDoubleAttribute("arpOn") > 0.5;
        withSeq += preset->getDoubleAttribute("seqOn") > 0.5;
        withMidiMap += preset->getChildByName("midimap")->getNumChildElements() > 0;
        withTuning += preset->getChildByName("tuningtable")->getStringAttribute("name").isNotEmpty();
    }
    EXPECT_GE(bank->getNumChildElements(), 65);
    EXPECT_GT(versions[1], 0);
    EXPECT_GT(versions[2], 0);
    EXPECT_GT(versions[6], 0);
    EXPECT_GT(withMatrix, 0);
    EXPECT_GT(withEnvelope, 0);
    EXPECT_GT(withArp, 0);
    EXPECT_GT(withSeq, 0);
    EXPECT_GT(withMidiMap, 0);
    EXPECT_GT(withTuning, 0);
}

// A new processor on a fresh HOME installs the bank and starts with the default preset.
TEST(FactoryBank, FirstStartLoadsTheDefaultPreset)
{
    QuibAudioProcessor processor;
    EXPECT_EQ(processor.getCurrentPresetName(), "default");
    EXPECT_TRUE(processor.getCurrentPresetPath().endsWith("/default.brenor"));
}

// Every factory sound played through the processor, as a single note and as a chord held for
// 1.3 s, then released: the slowest attack in the bank ("ampAttack" 0.7, time constant about 0.95 s)
// reaches about 75 % of its top by then, which is enough to tell silence and to see the peak
// coming; longer takes would cost the Debug run more than they find (the bank-levels tool
// measures the full swell). Arpeggio and sequence sounds run on the processor's own clock
// (120 BPM without a host). One case per sound, so a run names each sound that fails and
// ctest spreads them over the cores.
namespace
{
// Below this over the whole take a sound counts as silent: a broken design (a filter closed
// on its source, a source at zero), not a quiet one.
constexpr double kSilenceFloorDb = -50.0;
// Full scale minus the headroom the effects (chorus, delay, reverb) and livelier playing than
// these takes need on top of a sound's dry level.
constexpr double kPeakCeilingDb = -1.0;

std::vector<std::string> factorySoundPaths()
{
    std::vector<std::string> paths;
    const std::filesystem::path root(BRENOR_FACTORY_PRESETS);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
        if (entry.is_regular_file() && entry.path().extension() == ".brenor")
            paths.push_back(entry.path().lexically_relative(root).generic_string());
    std::sort(paths.begin(), paths.end());
    return paths;
}

std::string caseName(const testing::TestParamInfo<std::string>& info)
{
    std::string name;
    for (const char c : info.param.substr(0, info.param.size() - std::string(".brenor").size()))
        if (std::isalnum(static_cast<unsigned char>(c)))
            name += c;
    return name;
}

class FactorySound : public testing::TestWithParam<std::string>
{};
} // namespace

TEST_P(FactorySound, PlaysFiniteAudibleAndBelowFullScale)
{
    const auto preset = presetfolders::factoryPresetSources().getChildFile(GetParam());
    const std::pair<const char*, soundcheck::Take> takes[] = {
        {"single note", {{60}, 0.9f, 0.4, 0.1}},
        {"chord", {{48, 55, 60, 64}, 0.9f, 1.3, 0.2}},
    };
    for (const auto& [what, take] : takes)
    {
        const auto levels = soundcheck::play(preset, take);
        ASSERT_TRUE(levels.loaded) << what;
        EXPECT_TRUE(levels.finite) << what;
        EXPECT_GT(soundcheck::toDb(levels.rms), kSilenceFloorDb) << what;
        EXPECT_LT(soundcheck::toDb(levels.peak), kPeakCeilingDb) << what;
    }
}

INSTANTIATE_TEST_SUITE_P(FactoryBank, FactorySound, testing::ValuesIn(factorySoundPaths()), caseName);
