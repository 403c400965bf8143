// A CLAP plug-in hosted the way the interface's documentation asks of a host: the library's
// entry initialised while it is loaded, one plug-in instance created through the factory and
// initialised, activated and processed in order, with the host's extensions a plug-in may use
// (thread check, log, parameters, state, latency, gui, posix-fd and timer support for the
// plug-in's message loop). Plain C++, for the render host and the tests.
//
// The host also watches the plug-in: calls that break the interface's thread rules (a flush
// request from the audio thread, a main-thread call from anywhere else) are recorded as
// problems.
#pragma once

#include "ClapEvents.h"
#include "plugin/clap/ClapInterface.h"

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace clapHost
{

class Library
{
public:
    // Loads the file and initialises its entry; null with a message on failure.
    static std::unique_ptr<Library> open(const std::string& path, std::string& error);
    ~Library();

    const clap::PluginEntry& entry() const { return *entryPoint; }
    const clap::PluginFactory* factory() const;

private:
    Library() = default;
    void* handle = nullptr;
    const clap::PluginEntry* entryPoint = nullptr;
};

// Which optional host extensions the host offers.
struct HostFeatures
{
    bool posixFdSupport = true;
    bool timerSupport = true;
    bool threadCheck = true;
    bool acceptsFds = true; // false: a host whose register_fd refuses every descriptor
};

class HostedPlugin
{
public:
    // Creates and initialises the plug-in with this id (empty: the factory's first one).
    static std::unique_ptr<HostedPlugin> create(const Library& library, const std::string& pluginId, std::string& error,
                                                HostFeatures features = {});
    // Stops processing, deactivates and destroys the plug-in, in that order.
    ~HostedPlugin();

    const clap::Plugin& plugin() const { return *instance; }
    const clap::Host& host() const { return hostRecord; }

    template <typename Extension> const Extension* extension(const char* id) const
    {
        return static_cast<const Extension*>(instance->getExtension(instance, id));
    }

    // Lifecycle, called as the interface assigns them to threads: the main-thread calls from
    // the thread that created this object, the audio-thread calls from any one thread at a time.
    bool activate(double sampleRate, uint32_t minFrames, uint32_t maxFrames);
    void deactivate();
    bool startProcessing();
    void stopProcessing();
    // The plug-in's reset, from the audio thread between blocks.
    void reset();
    bool isActive() const { return active; }
    bool isProcessing() const { return processing; }

    // One block into left and right. Input events must lie within the block.
    int32_t process(uint32_t frames, float* left, float* right, const EventList& in, EventList& out,
                    const clap::TransportEvent* transport = nullptr);

    // Parameters.
    std::vector<clap::ParamInfo> parameters() const;
    std::optional<clap::ParamInfo> parameterNamed(const std::string& name) const;
    std::optional<double> value(clap::Id id) const;
    std::string valueText(clap::Id id, double value) const;
    void flush(const EventList& in, EventList& out);

    // State through streams that move at most chunkSize bytes per call, as hosts may.
    bool saveState(std::vector<uint8_t>& bytes, size_t chunkSize = 1u << 20);
    bool loadState(const std::vector<uint8_t>& bytes, size_t chunkSize = 1u << 20);

    // Runs the host's main loop for a while: the plug-in's file descriptors and timers, and
    // its main-thread callback requests.
    void pump(std::chrono::milliseconds duration);

    // What the plug-in asked of the host.
    struct Requests
    {
        std::atomic<int> flush{0}, rescan{0}, rescanValues{0}, rescanText{0}, callback{0}, restart{0}, process{0},
            markDirty{0}, resize{0}, latencyChanged{0};
        std::atomic<uint32_t> lastResizeWidth{0}, lastResizeHeight{0};
    };
    const Requests& requests() const { return asked; }
    int registeredFds() const;
    int registeredTimers() const;

    // Breaches of the interface's rules the host noticed, and the plug-in's log lines.
    std::vector<std::string> problems() const;
    std::vector<std::string> logLines() const;

private:
    friend struct HostCallbacks;
    explicit HostedPlugin(HostFeatures features);
    void problem(const std::string& what) const;
    bool onMainThread() const { return std::this_thread::get_id() == mainThread; }
    bool onAudioThread() const { return audioThread.load() == std::this_thread::get_id(); }
    void requireMainThread(const char* call) const;

    struct AudioThreadScope;

    HostFeatures features;
    clap::Host hostRecord{};
    const clap::Plugin* instance = nullptr;
    std::thread::id mainThread;
    std::atomic<std::thread::id> audioThread{};
    bool active = false, processing = false;
    int64_t steadyTime = 0;

    Requests asked;
    mutable std::mutex mutex; // guards the lists below
    std::map<int, uint32_t> fds;
    struct Timer
    {
        uint32_t periodMs;
        std::chrono::steady_clock::time_point due;
    };
    std::map<clap::Id, Timer> timers;
    clap::Id nextTimerId = 1;
    mutable std::vector<std::string> problemList;
    std::vector<std::string> logList;
};

} // namespace clapHost
