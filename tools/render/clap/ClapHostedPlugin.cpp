/*
 * Loads a CLAP library with dlopen, keeps its entry initialised while the Library lives, and runs
 * one plug-in instance from its factory. HostedPlugin gives the plug-in a host record whose
 * hostData points back to itself. HostCallbacks answer the plug-in's calls through that record:
 * they count requests in asked, check which thread each call comes from, and keep descriptors,
 * timers, log lines and problems under one mutex. Audio-thread calls run inside AudioThreadScope
 * so these checks can tell the threads apart. pump plays the main-thread loop that services
 * callback requests, due timers and ready descriptors.
 */
#include "ClapHostedPlugin.h"

#include <algorithm>
#include <cstring>
#include <dlfcn.h>
#include <poll.h>

namespace clapHost
{
namespace
{
// Unknown severities read as "log" rather than failing.
const char* severityName(int32_t severity)
{
    switch (severity)
    {
        case clap::kLogDebug:
            return "debug";
        case clap::kLogInfo:
            return "info";
        case clap::kLogWarning:
            return "warning";
        case clap::kLogError:
            return "error";
        case clap::kLogFatal:
            return "fatal";
        case clap::kLogHostMisbehaving:
            return "host misbehaving";
        case clap::kLogPluginMisbehaving:
            return "plug-in misbehaving";
        default:
            return "log";
    }
}

// Streams over a byte vector that move at most `chunk` bytes per call.
struct ReadContext
{
    // position counts the bytes already handed out; chunk is at least 1, as set by loadState.
    const std::vector<uint8_t>* bytes;
    size_t position, chunk;
};

struct WriteContext
{
    // Each write appends to *bytes, taking at most chunk bytes per call.
    std::vector<uint8_t>* bytes;
    size_t chunk;
};
} // namespace

//==============================================================================
std::unique_ptr<Library> Library::open(const std::string& path, std::string& error)
{
    std::unique_ptr<Library> library(new Library());
    // RTLD_NOW resolves every symbol at load, so a library with unresolved symbols fails here
    // instead of on a later call; RTLD_LOCAL keeps its symbols away from libraries loaded later.
    library->handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library->handle == nullptr)
    {
        const char* reason = dlerror();
        error = "cannot load " + path + ": " + (reason != nullptr ? reason : "unknown reason");
        // Returning nullptr destroys the half-built Library, and its destructor closes the handle
        // that was opened.
        return nullptr;
    }
    library->entryPoint = static_cast<const clap::PluginEntry*>(dlsym(library->handle, clap::kEntrySymbol));
    if (library->entryPoint == nullptr)
    {
        error = path + " has no " + clap::kEntrySymbol;
        return nullptr;
    }
    // init runs only on a compatible version, because || stops at the first failing test.
    if (!clap::isCompatible(library->entryPoint->clapVersion) || !library->entryPoint->init(path.c_str()))
    {
        error = path + ": incompatible interface version, or its entry failed to initialise";
        // Cleared so that the destructor skips deinit for an entry whose init failed or never ran;
        // the handle is still closed.
        library->entryPoint = nullptr;
        return nullptr;
    }
    return library;
}

Library::~Library()
{
    // deinit comes before dlclose, since the entry's code may be unmapped once the handle closes.
    if (entryPoint != nullptr)
        entryPoint->deinit();
    if (handle != nullptr)
        dlclose(handle);
}

const clap::PluginFactory* Library::factory() const
{
    // May be null when the library offers no factory with this id; create checks for that.
    return static_cast<const clap::PluginFactory*>(entryPoint->getFactory(clap::kPluginFactoryId));
}

//==============================================================================
// The host's side of the interface: the host record's functions and extension records.
struct HostCallbacks
{
    // Recovers the HostedPlugin from hostData, which its constructor sets; every callback starts
    // here.
    static HostedPlugin& of(const clap::Host* host) { return *static_cast<HostedPlugin*>(host->hostData); }

    // Thread-check, descriptor and timer support are offered only when the feature switches ask
    // for them, so a plug-in can be run with and without them. The other listed extensions are
    // always offered, and null or unknown ids get nullptr.
    static const void* getExtension(const clap::Host* host, const char* id)
    {
        auto& self = of(host);
        if (id == nullptr)
            return nullptr;
        const std::string name = id;
        if (name == clap::kExtThreadCheck)
            return self.features.threadCheck ? &threadCheck : nullptr;
        if (name == clap::kExtPosixFdSupport)
            return self.features.posixFdSupport ? &fdSupport : nullptr;
        if (name == clap::kExtTimerSupport)
            return self.features.timerSupport ? &timerSupport : nullptr;
        if (name == clap::kExtLog)
            return &log;
        if (name == clap::kExtParams)
            return &params;
        if (name == clap::kExtState)
            return &state;
        if (name == clap::kExtLatency)
            return &latency;
        if (name == clap::kExtGui)
            return &gui;
        return nullptr;
    }

    static inline const clap::HostThreadCheck threadCheck{[](const clap::Host* h) { return of(h).onMainThread(); },
                                                          [](const clap::Host* h) { return of(h).onAudioThread(); }};

    static inline const clap::HostLog log{[](const clap::Host* h, int32_t severity, const char* message) {
        auto& self = of(h);
        // The plug-in may log from any thread, so lines are appended under the mutex.
        const std::lock_guard<std::mutex> lock(self.mutex);
        self.logList.push_back(std::string(severityName(severity)) + ": " + (message != nullptr ? message : ""));
    }};

    static inline const clap::HostParams params{
        [](const clap::Host* h, uint32_t flags) {
            auto& self = of(h);
            self.requireMainThread("params rescan");
            // Every rescan is counted, and the values and text flags each add to their own counter
            // as well.
            ++self.asked.rescan;
            if ((flags & clap::kParamRescanValues) != 0)
                ++self.asked.rescanValues;
            if ((flags & clap::kParamRescanText) != 0)
                ++self.asked.rescanText;
        },
        [](const clap::Host* h, clap::Id, uint32_t) { of(h).requireMainThread("params clear"); },
        [](const clap::Host* h) {
            auto& self = of(h);
            // A flush requested from the audio thread is recorded as a problem, and it is still
            // counted.
            if (self.onAudioThread())
                self.problem("request_flush from the audio thread");
            ++self.asked.flush;
        }};

    static inline const clap::HostState state{[](const clap::Host* h) {
        auto& self = of(h);
        self.requireMainThread("state mark_dirty");
        ++self.asked.markDirty;
    }};

    static inline const clap::HostLatency latency{[](const clap::Host* h) {
        auto& self = of(h);
        self.requireMainThread("latency changed");
        ++self.asked.latencyChanged;
    }};

    // Resize requests are counted, their size is kept, and they are accepted with true; the other
    // window requests are refused or ignored.
    static inline const clap::HostGui gui{[](const clap::Host*) {},
                                          [](const clap::Host* h, uint32_t width, uint32_t height) {
                                              auto& self = of(h);
                                              ++self.asked.resize;
                                              self.asked.lastResizeWidth = width;
                                              self.asked.lastResizeHeight = height;
                                              return true;
                                          },
                                          [](const clap::Host*) { return false; },
                                          [](const clap::Host*) { return false; }, [](const clap::Host*, bool) {}};

    static bool registerFd(const clap::Host* h, int fd, uint32_t flags)
    {
        auto& self = of(h);
        self.requireMainThread("register_fd");
        const std::lock_guard<std::mutex> lock(self.mutex);
        // Fails when descriptors are switched off or the fd is already registered; emplace leaves
        // an existing entry's flags unchanged.
        return self.features.acceptsFds && self.fds.emplace(fd, flags).second;
    }

    static bool modifyFd(const clap::Host* h, int fd, uint32_t flags)
    {
        auto& self = of(h);
        self.requireMainThread("modify_fd");
        const std::lock_guard<std::mutex> lock(self.mutex);
        const auto at = self.fds.find(fd);
        // Only a registered fd can have its flags changed.
        if (at == self.fds.end())
            return false;
        at->second = flags;
        return true;
    }

    static bool unregisterFd(const clap::Host* h, int fd)
    {
        auto& self = of(h);
        self.requireMainThread("unregister_fd");
        const std::lock_guard<std::mutex> lock(self.mutex);
        // True only when the fd was registered.
        return self.fds.erase(fd) == 1;
    }

    static inline const clap::HostPosixFdSupport fdSupport{registerFd, modifyFd, unregisterFd};

    static inline const clap::HostTimerSupport timerSupport{
        [](const clap::Host* h, uint32_t periodMs, clap::Id* id) {
            auto& self = of(h);
            self.requireMainThread("register_timer");
            if (id == nullptr)
                return false;
            const std::lock_guard<std::mutex> lock(self.mutex);
            *id = self.nextTimerId++;
            // A zero period becomes 1 ms. The first firing comes one period after registration, so
            // 0 ms gives a due time of now + 1 ms.
            const auto period = std::max<uint32_t>(periodMs, 1);
            self.timers[*id] = {period, std::chrono::steady_clock::now() + std::chrono::milliseconds(period)};
            return true;
        },
        [](const clap::Host* h, clap::Id id) {
            auto& self = of(h);
            self.requireMainThread("unregister_timer");
            const std::lock_guard<std::mutex> lock(self.mutex);
            return self.timers.erase(id) == 1;
        }};
};

// Marks the calling thread as the one audio thread for the duration of an audio-thread call.
struct HostedPlugin::AudioThreadScope
{
    explicit AudioThreadScope(HostedPlugin& pluginToUse) : owner(pluginToUse)
    {
        // exchange claims the role and reads the previous holder in one step, so two threads
        // entering together see each other.
        const auto previous = owner.audioThread.exchange(std::this_thread::get_id());
        // A nested scope on the same thread passes; only a different thread still marked as audio
        // counts as a problem.
        if (previous != std::thread::id() && previous != std::this_thread::get_id())
            owner.problem("two audio threads at once");
    }
    // The empty id means that no thread is the audio thread between calls.
    ~AudioThreadScope() { owner.audioThread = std::thread::id(); }
    HostedPlugin& owner;
};

//==============================================================================
HostedPlugin::HostedPlugin(HostFeatures featuresToUse) : features(featuresToUse), mainThread(std::this_thread::get_id())
{
    // mainThread was taken in the initialiser list, so the thread checks treat the constructing
    // thread as the main one.
    hostRecord.clapVersion = clap::kVersion;
    hostRecord.hostData = this;
    hostRecord.name = "Brenor render host";
    hostRecord.vendor = "Quib-Marnwell";
    hostRecord.url = "";
    hostRecord.version = "1.0";
    hostRecord.getExtension = HostCallbacks::getExtension;
    // Restart and process requests are only counted; callback requests are counted here and
    // serviced by pump.
    hostRecord.requestRestart = [](const clap::Host* h) { ++HostCallbacks::of(h).asked.restart; };
    hostRecord.requestProcess = [](const clap::Host* h) { ++HostCallbacks::of(h).asked.process; };
    hostRecord.requestCallback = [](const clap::Host* h) { ++HostCallbacks::of(h).asked.callback; };
}

std::unique_ptr<HostedPlugin> HostedPlugin::create(const Library& library, const std::string& pluginId,
                                                   std::string& error, HostFeatures features)
{
    const auto* factory = library.factory();
    if (factory == nullptr || factory->getPluginCount(factory) == 0)
    {
        error = "the library offers no plug-in factory";
        return nullptr;
    }
    std::string id = pluginId;
    // An empty id selects the factory's first plug-in.
    if (id.empty())
    {
        const auto* descriptor = factory->getPluginDescriptor(factory, 0);
        if (descriptor == nullptr || descriptor->id == nullptr)
        {
            error = "the factory's first plug-in has no descriptor";
            return nullptr;
        }
        id = descriptor->id;
    }

    std::unique_ptr<HostedPlugin> hosted(new HostedPlugin(features));
    hosted->instance = factory->createPlugin(factory, &hosted->hostRecord, id.c_str());
    if (hosted->instance == nullptr)
    {
        error = "the factory made no plug-in " + id;
        // Returning nullptr destroys hosted, and with instance still null its destructor does
        // nothing.
        return nullptr;
    }
    if (!hosted->instance->init(hosted->instance))
    {
        // A plug-in whose init failed is destroyed here and its pointer cleared, so the destructor
        // does not destroy it a second time.
        hosted->instance->destroy(hosted->instance);
        hosted->instance = nullptr;
        error = "plug-in " + id + " failed to initialise";
        return nullptr;
    }
    return hosted;
}

HostedPlugin::~HostedPlugin()
{
    if (instance == nullptr)
        return;
    // Teardown runs in reverse order: stop processing, deactivate, then destroy, each step only if
    // its earlier state was reached.
    if (processing)
        stopProcessing();
    if (active)
        deactivate();
    instance->destroy(instance);
}

void HostedPlugin::problem(const std::string& what) const
{
    // Reports can come from any thread, so the list is guarded by the mutex.
    const std::lock_guard<std::mutex> lock(mutex);
    problemList.push_back(what);
}

void HostedPlugin::requireMainThread(const char* call) const
{
    if (!onMainThread())
        problem(std::string(call) + " off the main thread");
}

bool HostedPlugin::activate(double sampleRate, uint32_t minFrames, uint32_t maxFrames)
{
    // active holds the plug-in's answer, so a refused activation gives the destructor nothing to
    // deactivate and sends flush down the main-thread path.
    active = instance->activate(instance, sampleRate, minFrames, maxFrames);
    return active;
}

void HostedPlugin::deactivate()
{
    instance->deactivate(instance);
    active = false;
}

bool HostedPlugin::startProcessing()
{
    const AudioThreadScope audio(*this);
    // processing records the answer, so the destructor stops only a plug-in that actually started.
    processing = instance->startProcessing(instance);
    return processing;
}

void HostedPlugin::stopProcessing()
{
    const AudioThreadScope audio(*this);
    instance->stopProcessing(instance);
    processing = false;
}

void HostedPlugin::reset()
{
    const AudioThreadScope audio(*this);
    instance->reset(instance);
}

int32_t HostedPlugin::process(uint32_t frames, float* left, float* right, const EventList& in, EventList& out,
                              const clap::TransportEvent* transport)
{
    const AudioThreadScope audio(*this);
    // Two output channels from the caller's buffers and no audio input; out collects what the
    // plug-in pushes and is checked for time order afterwards.
    float* channels[] = {left, right};
    clap::AudioBuffer output{channels, nullptr, 2, 0, 0};
    // The block carries steadyTime from before it advances, so blocks of 512, 256 and 256 frames
    // start at 0, 512 and 768.
    const clap::Process block{steadyTime, frames, transport, nullptr, &output, 0, 1, in.input(), out.output()};
    steadyTime += frames;
    const auto status = instance->process(instance, &block);
    // Out-of-order output is recorded as a problem, and the plug-in's status is returned either
    // way.
    if (!out.isSorted())
        problem("output events out of time order");
    return status;
}

std::vector<clap::ParamInfo> HostedPlugin::parameters() const
{
    std::vector<clap::ParamInfo> result;
    const auto* params = extension<clap::PluginParams>(clap::kExtParams);
    if (params == nullptr)
        return result;
    const auto count = params->count(instance);
    // Indices whose getInfo fails are skipped, so a position in the result need not match the
    // plug-in's own index.
    for (uint32_t i = 0; i < count; ++i)
    {
        clap::ParamInfo info{};
        if (params->getInfo(instance, i, &info))
            result.push_back(info);
    }
    return result;
}

std::optional<clap::ParamInfo> HostedPlugin::parameterNamed(const std::string& name) const
{
    // Exact, case-sensitive match that returns the first parameter with this name; each call
    // queries every parameter again.
    for (const auto& info : parameters())
        if (name == info.name)
            return info;
    return std::nullopt;
}

std::optional<double> HostedPlugin::value(clap::Id id) const
{
    const auto* params = extension<clap::PluginParams>(clap::kExtParams);
    double result = 0.0;
    // Empty when the plug-in has no parameters extension or refuses the id.
    if (params == nullptr || !params->getValue(instance, id, &result))
        return std::nullopt;
    return result;
}

std::string HostedPlugin::valueText(clap::Id id, double plainValue) const
{
    const auto* params = extension<clap::PluginParams>(clap::kExtParams);
    // Zero-filled, so a plug-in that writes nothing yields an empty string.
    char text[clap::kNameSize] = {};
    if (params == nullptr || !params->valueToText(instance, id, plainValue, text, sizeof(text)))
        return {};
    return text;
}

void HostedPlugin::flush(const EventList& in, EventList& out)
{
    const auto* params = extension<clap::PluginParams>(clap::kExtParams);
    if (params == nullptr)
        return;
    // While the plug-in is active, a flush counts as an audio-thread call, so the scope marks this
    // thread; while inactive, it runs as a main-thread call.
    if (active)
    {
        const AudioThreadScope audio(*this);
        params->flush(instance, in.input(), out.output());
    }
    else
        params->flush(instance, in.input(), out.output());
}

bool HostedPlugin::saveState(std::vector<uint8_t>& bytes, size_t chunkSize)
{
    const auto* state = extension<clap::PluginState>(clap::kExtState);
    if (state == nullptr)
        return false;
    // Cleared first, so the result holds only this save.
    bytes.clear();
    // A chunk of 0 is raised to 1 byte so writes keep making progress. With chunk 3, a 10-byte
    // write is taken 3 bytes at a time, and the plug-in must call again for the rest.
    WriteContext context{&bytes, std::max<size_t>(1, chunkSize)};
    const clap::OutputStream stream{&context,
                                    [](const clap::OutputStream* s, const void* data, uint64_t size) -> int64_t {
                                        auto& c = *static_cast<WriteContext*>(s->context);
                                        const auto n = std::min<uint64_t>(size, c.chunk);
                                        const auto* bytesIn = static_cast<const uint8_t*>(data);
                                        c.bytes->insert(c.bytes->end(), bytesIn, bytesIn + n);
                                        return static_cast<int64_t>(n);
                                    }};
    return state->save(instance, &stream);
}

bool HostedPlugin::loadState(const std::vector<uint8_t>& bytes, size_t chunkSize)
{
    const auto* state = extension<clap::PluginState>(clap::kExtState);
    if (state == nullptr)
        return false;
    ReadContext context{&bytes, 0, std::max<size_t>(1, chunkSize)};
    const clap::InputStream stream{&context, [](const clap::InputStream* s, void* data, uint64_t size) -> int64_t {
                                       auto& c = *static_cast<ReadContext*>(s->context);
                                       // Never more than the bytes left, so a read at the end of
                                       // the vector returns 0, marking the end of the data.
                                       const auto n = std::min<uint64_t>({size, c.chunk, c.bytes->size() - c.position});
                                       if (n == 0)
                                           return 0;
                                       std::memcpy(data, c.bytes->data() + c.position, n);
                                       c.position += n;
                                       return static_cast<int64_t>(n);
                                   }};
    return state->load(instance, &stream);
}

void HostedPlugin::pump(std::chrono::milliseconds duration)
{
    // The loop body runs at least once, even for a zero duration.
    const auto end = std::chrono::steady_clock::now() + duration;
    const auto* fdExtension = extension<clap::PluginPosixFdSupport>(clap::kExtPosixFdSupport);
    const auto* timerExtension = extension<clap::PluginTimerSupport>(clap::kExtTimerSupport);
    do
    {
        // exchange resets the counter, so several requests since the last pass lead to one
        // onMainThread call.
        if (asked.callback.exchange(0) > 0)
            instance->onMainThread(instance);

        std::vector<pollfd> watched;
        std::vector<clap::Id> dueTimers;
        const auto now = std::chrono::steady_clock::now();
        {
            // Descriptors and due timers are copied out under the lock, and the plug-in is called
            // only after the lock is released, since its callbacks such as register_timer take the
            // same mutex.
            const std::lock_guard<std::mutex> lock(mutex);
            for (const auto& [fd, flags] : fds)
                watched.push_back({fd,
                                   static_cast<short>(((flags & clap::kFdRead) != 0 ? POLLIN : 0) |
                                                      ((flags & clap::kFdWrite) != 0 ? POLLOUT : 0)),
                                   0});
            for (auto& [id, timer] : timers)
                if (timer.due <= now)
                {
                    dueTimers.push_back(id);
                    // Rescheduled from now rather than from the old due time, so a timer late by
                    // several periods fires once.
                    timer.due = now + std::chrono::milliseconds(timer.periodMs);
                }
        }
        for (const auto id : dueTimers)
            if (timerExtension != nullptr)
                timerExtension->onTimer(instance, id);

        // Waits at most 1 ms for a descriptor; with none registered, the pass sleeps 1 ms instead
        // of polling.
        if (!watched.empty() && poll(watched.data(), watched.size(), 1) > 0 && fdExtension != nullptr)
        {
            for (const auto& entry : watched)
            {
                uint32_t happened = 0;
                if ((entry.revents & POLLIN) != 0)
                    happened |= clap::kFdRead;
                if ((entry.revents & POLLOUT) != 0)
                    happened |= clap::kFdWrite;
                // Errors and hang-ups are both reported as kFdError, together with any read or
                // write readiness.
                if ((entry.revents & (POLLERR | POLLHUP)) != 0)
                    happened |= clap::kFdError;
                if (happened != 0)
                    fdExtension->onFd(instance, entry.fd, happened);
            }
        }
        else if (watched.empty())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    } while (std::chrono::steady_clock::now() < end);
}

int HostedPlugin::registeredFds() const
{
    // Read under the mutex that the registration callbacks write under.
    const std::lock_guard<std::mutex> lock(mutex);
    return static_cast<int>(fds.size());
}

int HostedPlugin::registeredTimers() const
{
    const std::lock_guard<std::mutex> lock(mutex);
    return static_cast<int>(timers.size());
}

std::vector<std::string> HostedPlugin::problems() const
{
    // Returns a copy taken under the mutex, so the caller can read it while the plug-in keeps
    // reporting.
    const std::lock_guard<std::mutex> lock(mutex);
    return problemList;
}

std::vector<std::string> HostedPlugin::logLines() const
{
    const std::lock_guard<std::mutex> lock(mutex);
    return logList;
}

} // namespace clapHost
