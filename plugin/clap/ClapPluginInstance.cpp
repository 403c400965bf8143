/*
 * Wraps the JUCE processor made by createPluginFilter as one CLAP plug-in instance. create builds
 * an Instance whose plugin record forwards each host call to a member function, and the constant
 * extension records reach the same Instance through from(). An atomic Lifecycle gates every call:
 * init fetches host extensions and wires parameter callbacks, activate prepares processor,
 * renderer and scratch, and process renders through ClapBlockRenderer before reporting note ends
 * and parameter changes back. Work the audio thread cannot do is flagged and collected by one
 * requestCallback, then carried out in onMainThread; state is the processor's block passed
 * unchanged through the host's streams.
 */
#include "plugin/clap/ClapPluginInstance.h"

#include "plugin/clap/ClapAudioThread.h"
#include "plugin/clap/ClapBlockRenderer.h"
#include "plugin/clap/ClapCapabilities.h"
#include "plugin/clap/ClapEditorHost.h"
#include "plugin/clap/ClapMessageLoop.h"
#include "plugin/clap/ClapParameters.h"
#include "processor/BoundedRead.h"
#include "processor/PresetText.h"

#include <atomic>
#include <cmath>
#include <cstring>
#include <juce_audio_processors/juce_audio_processors.h>
#include <optional>
#include <vector>

namespace
{
// The list ends in nullptr, which is how a reader of the descriptor finds its end.
const char* const kFeatures[] = {clap::kFeatureInstrument, clap::kFeatureSynthesizer, nullptr};

const clap::PluginDescriptor kDescriptor{clap::kVersion,
                                         "ch.marnwell.brenor",
                                         JucePlugin_Name,
                                         JucePlugin_Manufacturer,
                                         "",
                                         "",
                                         "",
                                         JucePlugin_VersionString,
                                         "",
                                         kFeatures};

// For a processor that offers the wrapper nothing of its own.
ClapCapabilities noCapabilities;

// Moves forward one step at a time (init, activate, startProcessing) and back the same way
// (stopProcessing, deactivate); each transition checks the state it starts from.
enum class Lifecycle
{
    created,
    initialised,
    active,
    processing
};

class Instance
{
public:
    explicit Instance(const clap::Host& hostToUse);
    ~Instance();

    // Valid for any record this file made, because the constructor stores this in pluginData.
    static Instance* from(const clap::Plugin* p) { return static_cast<Instance*>(p->pluginData); }

    bool init();
    bool activate(double sampleRate, uint32_t minFrames, uint32_t maxFrames);
    void deactivate();
    bool startProcessing();
    void stopProcessing();
    void reset();
    int32_t process(const clap::Process* process);
    const void* getExtension(const char* id) const;
    void onMainThread();

    void flush(const clap::InputEvents* in, const clap::OutputEvents* out);
    bool saveState(const clap::OutputStream* stream);
    bool loadState(const clap::InputStream* stream);

    // The host only ever holds the address of this member; create returns it and plugin.destroy
    // deletes the Instance around it.
    clap::Plugin plugin{};

    // The thread inside process, or inside flush while active: changes made there reach the
    // host at the end of that call.
    ClapAudioThread audioThread;

    // JUCE and its message thread come first and go last.
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    ClapMessageLoop messageLoop;

    std::unique_ptr<juce::AudioProcessor> processor;
    // Stays on noCapabilities unless the processor also derives from ClapCapabilities.
    ClapCapabilities* capabilities = &noCapabilities;
    std::unique_ptr<ClapParameters> parameters;
    std::unique_ptr<ClapBlockRenderer> renderer;
    std::unique_ptr<ClapEditorHost> editor;

private:
    // host.getExtension is known to be non-null, since create refuses a host record without it.
    // The result may still be null; every caller checks it.
    template <typename Extension> const Extension* hostExtension(const char* id) const
    {
        return static_cast<const Extension*>(host.getExtension(&host, id));
    }

    // hostLog is fetched only in init, so misuse reported before init is dropped silently.
    void misbehaving(const char* what) const
    {
        if (hostLog != nullptr && hostLog->log != nullptr)
            hostLog->log(&host, clap::kLogHostMisbehaving, what);
    }

    // Without the host's thread-check extension every thread is taken at its word.
    bool isMainThread() const
    {
        // A host without the extension, or without this entry, makes the check pass.
        return threadCheck == nullptr || threadCheck->isMainThread == nullptr || threadCheck->isMainThread(&host);
    }
    bool isAudioThread() const
    {
        return threadCheck == nullptr || threadCheck->isAudioThread == nullptr || threadCheck->isAudioThread(&host);
    }

    // Any thread: one on_main_thread call for whatever waits for the main thread.
    void requestMainThreadCallback()
    {
        // Only the first request since the last onMainThread reaches the host; later ones see the
        // flag already set. onMainThread clears the flag before its work, so a request made during
        // that work asks again.
        if (!callbackRequested.exchange(true) && host.requestCallback != nullptr)
            host.requestCallback(&host);
    }

    const clap::Host& host;
    const clap::HostLog* hostLog = nullptr;
    const clap::HostThreadCheck* threadCheck = nullptr;
    const clap::HostParams* hostParams = nullptr;
    const clap::HostState* hostState = nullptr;

    // Left and right channels back to back, frames long each, sized by activate.
    std::vector<float> scratch;
    // Atomic because process and flush read it on the audio thread while the main thread moves it.
    std::atomic<Lifecycle> lifecycle{Lifecycle::created};
    // Set by the parameters' non-parameter-state callback, taken by onMainThread, which calls
    // markDirty once for any number of changes.
    std::atomic<bool> markDirtyPending{false};
    std::atomic<bool> callbackRequested{false};
};

//==============================================================================
// The extension records. Each forwards to the instance behind the plug-in record.

const clap::PluginAudioPorts kAudioPorts{
    [](const clap::Plugin*, bool isInput) -> uint32_t { return isInput ? 0u : 1u; },
    [](const clap::Plugin*, uint32_t index, bool isInput, clap::AudioPortInfo* info) {
        // The instance has a single stereo output port and no inputs.
        if (isInput || index != 0 || info == nullptr)
            return false;
        *info = {};
        info->id = 0;
        // The struct was zeroed just above, so copying at most size - 1 bytes leaves the
        // terminator in place.
        std::strncpy(info->name, "Output", sizeof(info->name) - 1);
        info->flags = clap::kAudioPortIsMain;
        info->channelCount = 2;
        info->portType = clap::kPortStereo;
        // There are no input ports, so the output pairs with none for in-place processing.
        info->inPlacePair = clap::kInvalidId;
        return true;
    }};

// One input note port, index 0, and no output note ports.
const clap::PluginNotePorts kNotePorts{[](const clap::Plugin*, bool isInput) -> uint32_t { return isInput ? 1u : 0u; },
                                       [](const clap::Plugin*, uint32_t index, bool isInput, clap::NotePortInfo* info) {
                                           if (!isInput || index != 0 || info == nullptr)
                                               return false;
                                           *info = {};
                                           info->id = 0;
                                           info->supportedDialects =
                                               clap::kDialectClap | clap::kDialectMidi | clap::kDialectMidiMpe;
                                           info->preferredDialect = clap::kDialectClap;
                                           std::strncpy(info->name, "Notes", sizeof(info->name) - 1);
                                           return true;
                                       }};

// parameters exists from the constructor on, so these entries work even before init.
const clap::PluginParams kParams{[](const clap::Plugin* p) { return Instance::from(p)->parameters->count(); },
                                 [](const clap::Plugin* p, uint32_t index, clap::ParamInfo* info) {
                                     return info != nullptr && Instance::from(p)->parameters->getInfo(index, *info);
                                 },
                                 [](const clap::Plugin* p, clap::Id id, double* value) {
                                     return value != nullptr && Instance::from(p)->parameters->getValue(id, *value);
                                 },
                                 [](const clap::Plugin* p, clap::Id id, double value, char* text, uint32_t capacity) {
                                     return Instance::from(p)->parameters->valueToText(id, value, text, capacity);
                                 },
                                 [](const clap::Plugin* p, clap::Id id, const char* text, double* value) {
                                     return value != nullptr &&
                                            Instance::from(p)->parameters->textToValue(id, text, *value);
                                 },
                                 [](const clap::Plugin* p, const clap::InputEvents* in, const clap::OutputEvents* out) {
                                     Instance::from(p)->flush(in, out);
                                 }};

const clap::PluginState kState{
    [](const clap::Plugin* p, const clap::OutputStream* stream) { return Instance::from(p)->saveState(stream); },
    [](const clap::Plugin* p, const clap::InputStream* stream) { return Instance::from(p)->loadState(stream); }};

const clap::PluginLatency kLatency{[](const clap::Plugin* p) {
    // A negative latency from the processor is reported as 0.
    return static_cast<uint32_t>(std::max(0, Instance::from(p)->processor->getLatencySamples()));
}};

// Offline, controller changes apply at once instead of through the hand-over queue's timer.
const clap::PluginRender kRender{[](const clap::Plugin*) { return false; },
                                 [](const clap::Plugin* p, int32_t mode) {
                                     // Any other mode is refused and leaves the processor's
                                     // setting as it was.
                                     if (mode != clap::kRenderRealtime && mode != clap::kRenderOffline)
                                         return false;
                                     Instance::from(p)->processor->setNonRealtime(mode == clap::kRenderOffline);
                                     return true;
                                 }};

const clap::PluginTimerSupport kTimerSupport{
    [](const clap::Plugin* p, clap::Id id) { Instance::from(p)->messageLoop.onTimer(id); }};

const clap::PluginPosixFdSupport kFdSupport{
    [](const clap::Plugin* p, int fd, uint32_t) { Instance::from(p)->messageLoop.onFd(fd); }};

// editor is made in the constructor and reset only in the destructor, so the dereference holds for
// the instance's life.
ClapEditorHost& editorOf(const clap::Plugin* p)
{
    return *Instance::from(p)->editor;
}

const clap::PluginGui kGui{
    [](const clap::Plugin* p, const char* api, bool isFloating) {
        return ClapEditorHost::isApiSupported(*Instance::from(p)->processor, api, isFloating);
    },
    [](const clap::Plugin*, const char** api, bool* isFloating) {
        // The preferred API is X11, embedded.
        if (api == nullptr || isFloating == nullptr)
            return false;
        *api = clap::kWindowApiX11;
        *isFloating = false;
        return true;
    },
    [](const clap::Plugin* p, const char* api, bool isFloating) { return editorOf(p).create(api, isFloating); },
    [](const clap::Plugin* p) { editorOf(p).destroy(); },
    [](const clap::Plugin* p, double scale) { return editorOf(p).setScale(scale); },
    [](const clap::Plugin* p, uint32_t* width, uint32_t* height) {
        return width != nullptr && height != nullptr && editorOf(p).getSize(*width, *height);
    },
    [](const clap::Plugin* p) { return editorOf(p).canResize(); },
    [](const clap::Plugin* p, clap::GuiResizeHints* hints) {
        return hints != nullptr && editorOf(p).getResizeHints(*hints);
    },
    [](const clap::Plugin* p, uint32_t* width, uint32_t* height) {
        return width != nullptr && height != nullptr && editorOf(p).adjustSize(*width, *height);
    },
    [](const clap::Plugin* p, uint32_t width, uint32_t height) { return editorOf(p).setSize(width, height); },
    [](const clap::Plugin* p, const clap::Window* window) {
        return window != nullptr && editorOf(p).setParent(*window);
    },
    [](const clap::Plugin*, const clap::Window*) { return false; }, // embedded only, never floating
    [](const clap::Plugin*, const char*) {},
    [](const clap::Plugin* p) { return editorOf(p).show(); },
    [](const clap::Plugin* p) { return editorOf(p).hide(); }};

//==============================================================================
Instance::Instance(const clap::Host& hostToUse) : host(hostToUse)
{
    plugin.desc = &kDescriptor;
    plugin.pluginData = this;
    plugin.init = [](const clap::Plugin* p) { return from(p)->init(); };
    plugin.destroy = [](const clap::Plugin* p) { delete from(p); };
    plugin.activate = [](const clap::Plugin* p, double rate, uint32_t minFrames, uint32_t maxFrames) {
        return from(p)->activate(rate, minFrames, maxFrames);
    };
    plugin.deactivate = [](const clap::Plugin* p) { from(p)->deactivate(); };
    plugin.startProcessing = [](const clap::Plugin* p) { return from(p)->startProcessing(); };
    plugin.stopProcessing = [](const clap::Plugin* p) { from(p)->stopProcessing(); };
    plugin.reset = [](const clap::Plugin* p) { from(p)->reset(); };
    plugin.process = [](const clap::Plugin* p, const clap::Process* block) { return from(p)->process(block); };
    plugin.getExtension = [](const clap::Plugin* p, const char* id) { return from(p)->getExtension(id); };
    plugin.onMainThread = [](const clap::Plugin* p) { from(p)->onMainThread(); };

    // Construction order matters: parameters needs the processor and its capabilities, the
    // renderer needs the parameters, and the editor needs the processor and host.
    processor.reset(createPluginFilter());
    // A processor that implements ClapCapabilities supplies its own behaviour; otherwise the empty
    // default stays.
    if (auto* offered = dynamic_cast<ClapCapabilities*>(processor.get()))
        capabilities = offered;
    parameters = std::make_unique<ClapParameters>(*processor, *capabilities, audioThread);
    renderer = std::make_unique<ClapBlockRenderer>(*processor, *capabilities, *parameters);
    editor = std::make_unique<ClapEditorHost>(*processor, host);
}

Instance::~Instance()
{
    // A host that destroys an active instance still gets the processor released through the normal
    // deactivate path, after the report.
    if (const auto state = lifecycle.load(); state == Lifecycle::active || state == Lifecycle::processing)
    {
        misbehaving("destroy while active");
        deactivate();
    }
    // The editor goes first, while the processor it shows still exists.
    editor.reset();
    {
        // JUCE's message thread stands still while the processor and its listeners go, as
        // JUCE's own Linux wrappers delete them; no parameter callback is then in flight.
        const juce::MessageManagerLock lock;
        // The play head is detached before the renderer and parameters are torn down, and the
        // processor goes last of the four.
        processor->setPlayHead(nullptr);
        renderer.reset();
        parameters.reset();
        processor.reset();
    }
    // The message loop is detached after everything that could post to it is gone.
    messageLoop.detach();
}

bool Instance::init()
{
    if (lifecycle.load() != Lifecycle::created)
    {
        misbehaving("init called twice");
        return false;
    }
    // Each of these may be null; every later use checks before calling.
    hostLog = hostExtension<clap::HostLog>(clap::kExtLog);
    threadCheck = hostExtension<clap::HostThreadCheck>(clap::kExtThreadCheck);
    hostParams = hostExtension<clap::HostParams>(clap::kExtParams);
    hostState = hostExtension<clap::HostState>(clap::kExtState);

    messageLoop.attach(host);

    // These callbacks capture this; the parameters object they live in is destroyed before the
    // instance, in the destructor.
    parameters->onFlushWanted = [this] {
        if (hostParams != nullptr && hostParams->requestFlush != nullptr)
            hostParams->requestFlush(&host);
    };
    parameters->onMainThreadWorkWaiting = [this] { requestMainThreadCallback(); };
    // The dirty mark cannot be sent from here, so it is flagged and delivered by onMainThread.
    parameters->onNonParameterStateChanged = [this] {
        markDirtyPending = true;
        requestMainThreadCallback();
    };

    lifecycle = Lifecycle::initialised;
    return true;
}

bool Instance::activate(double sampleRate, uint32_t minFrames, uint32_t maxFrames)
{
    if (lifecycle.load() != Lifecycle::initialised)
    {
        misbehaving(lifecycle.load() == Lifecycle::created ? "activate before init" : "activate while active");
        return false;
    }
    if (!isMainThread())
        misbehaving("activate off the main thread");
    // The negated comparison also rejects NaN, which fails every comparison; isfinite rejects
    // infinity. Refusing here leaves the lifecycle at initialised.
    if (!(sampleRate > 0.0) || !std::isfinite(sampleRate) || maxFrames == 0 || minFrames > maxFrames)
        return false;

    // JUCE takes the block size as int, so it is capped at 1 << 20 (1048576). For maxFrames 4096
    // the processor gets 4096 and scratch 8192 floats; the renderer is given the uncapped
    // maxFrames.
    const auto frames = static_cast<int>(std::min<uint32_t>(maxFrames, 1u << 20));
    processor->setRateAndBufferSizeDetails(sampleRate, frames);
    processor->prepareToPlay(sampleRate, frames);
    renderer->prepare(sampleRate, maxFrames);
    scratch.assign(static_cast<size_t>(frames) * 2, 0.0f);
    lifecycle = Lifecycle::active;
    return true;
}

void Instance::deactivate()
{
    const auto state = lifecycle.load();
    // Deactivating while processing is reported but still carried out, which ends processing as
    // well.
    if (state == Lifecycle::processing)
        misbehaving("deactivate while processing");
    else if (state != Lifecycle::active)
    {
        misbehaving("deactivate while inactive");
        return;
    }
    // The state moves first, so a process call from here on is refused.
    lifecycle = Lifecycle::initialised;
    // The voices stop with processing; the host is owed the end of every note it still
    // knows, which the next block after activation sends.
    renderer->notes().endAll();
    processor->releaseResources();
}

bool Instance::startProcessing()
{
    if (lifecycle.load() != Lifecycle::active)
    {
        misbehaving("start_processing while inactive or already processing");
        return false;
    }
    lifecycle = Lifecycle::processing;
    return true;
}

void Instance::stopProcessing()
{
    if (lifecycle.load() != Lifecycle::processing)
    {
        misbehaving("stop_processing while not processing");
        return;
    }
    lifecycle = Lifecycle::active;
}

void Instance::reset()
{
    if (const auto state = lifecycle.load(); state != Lifecycle::active && state != Lifecycle::processing)
    {
        misbehaving("reset while inactive");
        return;
    }
    // The processor silences everything at the start of the next block; the host's notes
    // are over now.
    processor->reset();
    renderer->notes().endAll();
}

int32_t Instance::process(const clap::Process* block)
{
    // A null block is reported with the same message as a call out of state.
    if (lifecycle.load() != Lifecycle::processing || block == nullptr)
    {
        misbehaving("process while not processing");
        return clap::kProcessError;
    }
    // For the duration of this call the audio-thread scope is open, so parameter changes made here
    // are gathered for the host at the end.
    const ClapAudioThread::Scope audioCall(audioThread);
    const uint32_t n = block->framesCount;

    float* left = nullptr;
    float* right = nullptr;
    clap::AudioBuffer* output = block->audioOutputsCount > 0 ? block->audioOutputs : nullptr;
    // Both of the first two channels must exist to render in place; anything less renders into
    // scratch.
    if (output != nullptr && output->data32 != nullptr && output->channelCount >= 2 && output->data32[0] != nullptr &&
        output->data32[1] != nullptr)
    {
        left = output->data32[0];
        right = output->data32[1];
    }
    else
    {
        // Without a stereo buffer the events still play; the sound goes to the scratch
        // buffer, and from there to whatever channel the host did give.
        if (static_cast<size_t>(n) * 2 > scratch.size())
            return clap::kProcessError;
        left = scratch.data();
        right = scratch.data() + n;
    }

    // The renderer cuts the block at events and advances the transport for each piece.
    renderer->render(left, right, n, block->transport, block->inEvents);

    if (output != nullptr && output->data32 != nullptr)
    {
        // Channels rendered in place are skipped; channels 0 and 1 otherwise receive a copy from
        // scratch, and any further channel gets silence. A mono buffer thus gets the left signal
        // in channel 0.
        for (uint32_t c = 0; c < output->channelCount; ++c)
        {
            auto* channel = output->data32[c];
            if (channel == nullptr || channel == left || channel == right)
                continue;
            if (c < 2)
                std::memcpy(channel, c == 0 ? left : right, n * sizeof(float));
            else
                std::memset(channel, 0, n * sizeof(float));
        }
        // No channel is reported as constant, since each was written above.
        output->constantMask = 0;
    }

    if (block->outEvents != nullptr)
    {
        // In time order: ends owed from before this block, the plug-in's parameter changes,
        // then the notes whose voices ended in it.
        renderer->notes().pushOwedEnds(*block->outEvents, 0);
        parameters->pushChangesToHost(*block->outEvents);
        // Ended notes are stamped at the block's last sample; an empty block uses 0 so the time
        // does not wrap below zero.
        renderer->notes().pushEndedNotes(*block->outEvents, n > 0 ? n - 1 : 0, *capabilities);
    }
    // Checked after pushing changes so that work queued during this block is requested within it.
    if (parameters->hasMainThreadWork())
        requestMainThreadCallback();
    return clap::kProcessContinue;
}

const void* Instance::getExtension(const char* id) const
{
    if (id == nullptr)
        return nullptr;
    struct Row
    {
        const char* id;
        const void* extension;
    };
    // With no editor the gui row holds null, so the host is told the extension is absent.
    const Row rows[] = {
        {clap::kExtAudioPorts, &kAudioPorts},
        {clap::kExtNotePorts, &kNotePorts},
        {clap::kExtParams, &kParams},
        {clap::kExtState, &kState},
        {clap::kExtLatency, &kLatency},
        {clap::kExtRender, &kRender},
        {clap::kExtTimerSupport, &kTimerSupport},
        {clap::kExtPosixFdSupport, &kFdSupport},
        {clap::kExtGui, processor->hasEditor() ? &kGui : nullptr},
    };
    // A linear search over a few fixed ids; an unknown id gives null.
    for (const auto& row : rows)
        if (std::strcmp(id, row.id) == 0)
            return row.extension;
    return nullptr;
}

void Instance::onMainThread()
{
    // Cleared first, so a request made while this runs triggers another callback instead of being
    // lost.
    callbackRequested = false;
    if (markDirtyPending.exchange(false) && hostState != nullptr && hostState->markDirty != nullptr)
        hostState->markDirty(&host);
    // Sends the host the values that only the main thread can announce.
    parameters->announceHostValues();
    // A switch moved that changes how other parameters' values read.
    if (parameters->takeTextRescan() && hostParams != nullptr && hostParams->rescan != nullptr)
        hostParams->rescan(&host, clap::kParamRescanText);
}

void Instance::flush(const clap::InputEvents* in, const clap::OutputEvents* out)
{
    const auto state = lifecycle.load();
    // Before init the parameter callbacks are not wired, so the events are ignored.
    if (state == Lifecycle::created)
        return;
    // Active covers both active and processing; only then is this the audio thread's call.
    const bool active = state != Lifecycle::initialised;
    if (!(active ? isAudioThread() : isMainThread()))
        misbehaving("params flush on the wrong thread");

    // The audio-thread scope opens only while active; while inactive the flush runs on the main
    // thread without it.
    std::optional<ClapAudioThread::Scope> audioCall;
    if (active)
        audioCall.emplace(audioThread);
    renderer->applyParameterEvents(in);
    if (out != nullptr)
        parameters->pushChangesToHost(*out);
    if (parameters->hasMainThreadWork())
        requestMainThreadCallback();
}

bool Instance::saveState(const clap::OutputStream* stream)
{
    if (stream == nullptr || stream->write == nullptr)
        return false;
    juce::MemoryBlock bytes;
    processor->getStateInformation(bytes);
    const auto* data = static_cast<const char*>(bytes.getData());
    size_t written = 0;
    // The host may write in pieces; the loop resumes after the bytes already taken.
    while (written < bytes.getSize())
    {
        const auto result = stream->write(stream, data + written, bytes.getSize() - written);
        // Zero, an error, or a count larger than what was offered all stop the save.
        if (result <= 0 || static_cast<uint64_t>(result) > bytes.getSize() - written)
            return false;
        written += static_cast<size_t>(result);
    }
    return true;
}

bool Instance::loadState(const clap::InputStream* stream)
{
    if (stream == nullptr || stream->read == nullptr)
        return false;
    // Growing by doubling, and asking for one byte past the limit at most, so a state larger
    // than the limit is refused without reading the rest. The stream holds the processor's block
    // and nothing of ours around it (saveState), so the largest text decides.
    juce::MemoryBlock bytes;
    // The first buffer is 64 KiB and doubles up to the state limit.
    const auto outcome =
        BoundedRead::read(bytes, 64 * 1024, PresetText::kLargestStateBlock,
                          [stream](char* into, size_t room) { return stream->read(stream, into, room); });
    if (outcome != BoundedRead::Outcome::complete)
        return false;
    bool applied = true;
    {
        // The host restores this state: its values are not changes to report back.
        const ClapParameters::HostChangeScope restoring;
        const auto size = static_cast<int>(bytes.getSize());
        // A processor offering its own loader either applies or refuses the block; without one the
        // block goes to setStateInformation.
        switch (capabilities->loadState(bytes.getData(), size))
        {
            case ClapCapabilities::StateLoad::notOffered:
                processor->setStateInformation(bytes.getData(), size);
                break;
            case ClapCapabilities::StateLoad::applied:
                break;
            case ClapCapabilities::StateLoad::refused:
                applied = false;
                break;
        }
    }
    // A refused state is not announced, so the host keeps its view of the values.
    if (!applied)
        return false;
    // The values changed, and texts that follow a switch or the legacy mode may read
    // differently.
    if (hostParams != nullptr && hostParams->rescan != nullptr)
        hostParams->rescan(&host, clap::kParamRescanValues | clap::kParamRescanText);
    return true;
}
} // namespace

namespace ClapPluginInstance
{
const clap::Plugin* create(const clap::Host* host)
{
    // A null host, an incompatible version, or a missing getExtension yields no instance.
    if (host == nullptr || !clap::isCompatible(host->clapVersion) || host->getExtension == nullptr)
        return nullptr;
    // The host owns the instance from here; its plugin.destroy call deletes it.
    auto* instance = new Instance(*host);
    return &instance->plugin;
}

const clap::PluginDescriptor& descriptor()
{
    return kDescriptor;
}
} // namespace ClapPluginInstance
