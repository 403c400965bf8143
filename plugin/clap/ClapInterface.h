// The CLAP 1.2 plug-in interface, as far as Brenor and its render host use it: our own
// declarations of the published C records, identifiers and constants. The records are shared
// with hosts written in C, so their layout is the contract: the static assertions at the end
// pin every size and field offset to the published x86_64 layout.
//
// Threads, as the interface defines them: "main" is the host's one main thread; "audio" is
// whichever thread the host currently processes on (never two at once). Each function pointer
// below notes which of them may call it.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(_WIN32)
#define BRENOR_CLAP_CALL __cdecl
#else
#define BRENOR_CLAP_CALL
#endif

namespace clap
{
// Plain records of the platform's C layout and calling convention; only the entry symbol
// itself needs C linkage (see kEntrySymbol).

using Id = uint32_t;
inline constexpr Id kInvalidId = UINT32_MAX;

// Capacities of the fixed text fields, terminator included.
inline constexpr std::size_t kNameSize = 256;
inline constexpr std::size_t kPathSize = 1024;

struct Version
{
    uint32_t major, minor, revision;
};

inline constexpr Version kVersion{1, 2, 0};

// Versions 0.x were development releases with another layout.
constexpr bool isCompatible(Version v)
{
    return v.major >= 1;
}

//==============================================================================
// Fixed-point times of the transport: value * 2^31.
using BeatTime = int64_t;
using SecondsTime = int64_t;
inline constexpr int64_t kBeatTimeFactor = int64_t{1} << 31;
inline constexpr int64_t kSecondsTimeFactor = int64_t{1} << 31;

//==============================================================================
// Events. Every event starts with this header; `size` covers the whole record so that a list
// can be copied without knowing its types.
struct EventHeader
{
    uint32_t size;
    uint32_t time; // sample offset within the block
    uint16_t spaceId;
    uint16_t type;
    uint32_t flags;
};

inline constexpr uint16_t kCoreEventSpace = 0;

enum EventFlags : uint32_t
{
    kEventIsLive = 1u << 0,
    kEventDontRecord = 1u << 1,
};

enum EventType : uint16_t
{
    kEventNoteOn = 0,
    kEventNoteOff = 1,
    kEventNoteChoke = 2,
    kEventNoteEnd = 3, // plug-in to host: a voice started by a note-on has finished
    kEventNoteExpression = 4,
    kEventParamValue = 5,
    kEventParamMod = 6,
    kEventParamGestureBegin = 7,
    kEventParamGestureEnd = 8,
    kEventTransport = 9,
    kEventMidi = 10,
    kEventMidiSysex = 11,
    kEventMidi2 = 12,
};

// Note on, off, choke and end. -1 in note id, port, channel or key is a wildcard.
struct NoteEvent
{
    EventHeader header;
    int32_t noteId;
    int16_t portIndex;
    int16_t channel; // 0..15
    int16_t key;     // 0..127
    double velocity; // 0..1
};

enum NoteExpressionId : int32_t
{
    kExpressionVolume = 0,     // gain, 0 < x <= 4
    kExpressionPan = 1,        // 0 left, 0.5 centre, 1 right
    kExpressionTuning = 2,     // semitones, -120..120
    kExpressionVibrato = 3,    // 0..1
    kExpressionExpression = 4, // 0..1
    kExpressionBrightness = 5, // 0..1
    kExpressionPressure = 6,   // 0..1
};

struct NoteExpressionEvent
{
    EventHeader header;
    int32_t expressionId;
    int32_t noteId;
    int16_t portIndex;
    int16_t channel;
    int16_t key;
    double value;
};

// Parameter value (plain units) and modulation amount; the same record shape.
struct ParamValueEvent
{
    EventHeader header;
    Id paramId;
    void* cookie;
    int32_t noteId;
    int16_t portIndex;
    int16_t channel;
    int16_t key;
    double value;
};

struct ParamModEvent
{
    EventHeader header;
    Id paramId;
    void* cookie;
    int32_t noteId;
    int16_t portIndex;
    int16_t channel;
    int16_t key;
    double amount;
};

struct ParamGestureEvent
{
    EventHeader header;
    Id paramId;
};

enum TransportFlags : uint32_t
{
    kTransportHasTempo = 1u << 0,
    kTransportHasBeatsTimeline = 1u << 1,
    kTransportHasSecondsTimeline = 1u << 2,
    kTransportHasTimeSignature = 1u << 3,
    kTransportIsPlaying = 1u << 4,
    kTransportIsRecording = 1u << 5,
    kTransportIsLoopActive = 1u << 6,
    kTransportIsWithinPreRoll = 1u << 7,
};

struct TransportEvent
{
    EventHeader header;
    uint32_t flags;
    BeatTime songPositionBeats;
    SecondsTime songPositionSeconds;
    double tempo;          // beats per minute
    double tempoIncrement; // per sample, until the next transport event
    BeatTime loopStartBeats;
    BeatTime loopEndBeats;
    SecondsTime loopStartSeconds;
    SecondsTime loopEndSeconds;
    BeatTime barStart;
    int32_t barNumber;
    uint16_t timeSignatureNumerator;
    uint16_t timeSignatureDenominator;
};

struct MidiEvent
{
    EventHeader header;
    uint16_t portIndex;
    uint8_t data[3];
};

// The bytes belong to the sender and live only for the call that carries them.
struct MidiSysexEvent
{
    EventHeader header;
    uint16_t portIndex;
    const uint8_t* buffer;
    uint32_t size;
};

// Sorted by time; valid during the call that hands them over.
struct InputEvents
{
    void* context;
    uint32_t(BRENOR_CLAP_CALL* size)(const InputEvents* list);
    const EventHeader*(BRENOR_CLAP_CALL* get)(const InputEvents* list, uint32_t index);
};

// The receiver copies each event; the sender pushes them in time order.
struct OutputEvents
{
    void* context;
    bool(BRENOR_CLAP_CALL* tryPush)(const OutputEvents* list, const EventHeader* event);
};

//==============================================================================
// Audio

struct AudioBuffer
{
    float** data32;
    double** data64;
    uint32_t channelCount;
    uint32_t latency;
    uint64_t constantMask; // bit n: channel n holds one value throughout
};

enum ProcessStatus : int32_t
{
    kProcessError = 0,
    kProcessContinue = 1,
    kProcessContinueIfNotQuiet = 2,
    kProcessTail = 3,
    kProcessSleep = 4,
};

struct Process
{
    int64_t steadyTime; // -1 when unknown
    uint32_t framesCount;
    const TransportEvent* transport; // at the block's first sample; null for a free-running host
    const AudioBuffer* audioInputs;
    AudioBuffer* audioOutputs;
    uint32_t audioInputsCount;
    uint32_t audioOutputsCount;
    const InputEvents* inEvents;
    const OutputEvents* outEvents;
};

//==============================================================================
// Host, plug-in, factory and entry

struct Host
{
    Version clapVersion;
    void* hostData;
    const char* name;
    const char* vendor;
    const char* url;
    const char* version;
    const void*(BRENOR_CLAP_CALL* getExtension)(const Host* host, const char* extensionId); // any thread
    void(BRENOR_CLAP_CALL* requestRestart)(const Host* host);                               // any thread
    void(BRENOR_CLAP_CALL* requestProcess)(const Host* host);                               // any thread
    void(BRENOR_CLAP_CALL* requestCallback)(const Host* host); // any thread; answered by onMainThread
};

struct PluginDescriptor
{
    Version clapVersion;
    const char* id;
    const char* name;
    const char* vendor;
    const char* url;
    const char* manualUrl;
    const char* supportUrl;
    const char* version;
    const char* description;
    const char* const* features; // null-terminated list
};

struct Plugin
{
    const PluginDescriptor* desc;
    void* pluginData;
    bool(BRENOR_CLAP_CALL* init)(const Plugin* plugin);    // main
    void(BRENOR_CLAP_CALL* destroy)(const Plugin* plugin); // main, inactive
    bool(BRENOR_CLAP_CALL* activate)(const Plugin* plugin, double sampleRate, uint32_t minFrames,
                                     uint32_t maxFrames);                              // main, inactive
    void(BRENOR_CLAP_CALL* deactivate)(const Plugin* plugin);                          // main, active
    bool(BRENOR_CLAP_CALL* startProcessing)(const Plugin* plugin);                     // audio, active, not processing
    void(BRENOR_CLAP_CALL* stopProcessing)(const Plugin* plugin);                      // audio, active, processing
    void(BRENOR_CLAP_CALL* reset)(const Plugin* plugin);                               // audio, active
    int32_t(BRENOR_CLAP_CALL* process)(const Plugin* plugin, const Process* process);  // audio, processing
    const void*(BRENOR_CLAP_CALL* getExtension)(const Plugin* plugin, const char* id); // any thread
    void(BRENOR_CLAP_CALL* onMainThread)(const Plugin* plugin);                        // main
};

struct PluginFactory
{
    uint32_t(BRENOR_CLAP_CALL* getPluginCount)(const PluginFactory* factory);
    const PluginDescriptor*(BRENOR_CLAP_CALL* getPluginDescriptor)(const PluginFactory* factory, uint32_t index);
    // The plug-in must not call the host before its init.
    const Plugin*(BRENOR_CLAP_CALL* createPlugin)(const PluginFactory* factory, const Host* host, const char* pluginId);
};

inline constexpr char kPluginFactoryId[] = "clap.plugin-factory";

// The one exported symbol. init and deinit come in pairs but may be called more than once.
struct PluginEntry
{
    Version clapVersion;
    bool(BRENOR_CLAP_CALL* init)(const char* pluginPath);
    void(BRENOR_CLAP_CALL* deinit)();
    const void*(BRENOR_CLAP_CALL* getFactory)(const char* factoryId); // any thread
};

inline constexpr char kEntrySymbol[] = "clap_entry";

inline constexpr char kFeatureInstrument[] = "instrument";
inline constexpr char kFeatureSynthesizer[] = "synthesizer";

//==============================================================================
// Streams of the state extension: both may move fewer bytes than asked.

struct InputStream
{
    void* context;
    int64_t(BRENOR_CLAP_CALL* read)(const InputStream* stream, void* buffer, uint64_t size); // 0 end, -1 error
};

struct OutputStream
{
    void* context;
    int64_t(BRENOR_CLAP_CALL* write)(const OutputStream* stream, const void* buffer, uint64_t size); // -1 error
};

//==============================================================================
// Extensions. Plug-in records are returned by Plugin::getExtension, host records by
// Host::getExtension; all functions run on the main thread unless noted.

inline constexpr char kExtAudioPorts[] = "clap.audio-ports";
inline constexpr char kPortStereo[] = "stereo";

enum AudioPortFlags : uint32_t
{
    kAudioPortIsMain = 1u << 0,
    kAudioPortSupports64Bits = 1u << 1,
    kAudioPortPrefers64Bits = 1u << 2,
    kAudioPortRequiresCommonSampleSize = 1u << 3,
};

struct AudioPortInfo
{
    Id id;
    char name[kNameSize];
    uint32_t flags;
    uint32_t channelCount;
    const char* portType;
    Id inPlacePair;
};

struct PluginAudioPorts
{
    uint32_t(BRENOR_CLAP_CALL* count)(const Plugin* plugin, bool isInput);
    bool(BRENOR_CLAP_CALL* get)(const Plugin* plugin, uint32_t index, bool isInput, AudioPortInfo* info);
};

inline constexpr char kExtNotePorts[] = "clap.note-ports";

enum NoteDialect : uint32_t
{
    kDialectClap = 1u << 0,
    kDialectMidi = 1u << 1,
    kDialectMidiMpe = 1u << 2,
    kDialectMidi2 = 1u << 3,
};

struct NotePortInfo
{
    Id id;
    uint32_t supportedDialects;
    uint32_t preferredDialect;
    char name[kNameSize];
};

struct PluginNotePorts
{
    uint32_t(BRENOR_CLAP_CALL* count)(const Plugin* plugin, bool isInput);
    bool(BRENOR_CLAP_CALL* get)(const Plugin* plugin, uint32_t index, bool isInput, NotePortInfo* info);
};

inline constexpr char kExtParams[] = "clap.params";

enum ParamInfoFlags : uint32_t
{
    kParamIsStepped = 1u << 0,
    kParamIsPeriodic = 1u << 1,
    kParamIsHidden = 1u << 2,
    kParamIsReadonly = 1u << 3,
    kParamIsBypass = 1u << 4,
    kParamIsAutomatable = 1u << 5,
    kParamIsAutomatablePerNoteId = 1u << 6,
    kParamIsAutomatablePerKey = 1u << 7,
    kParamIsAutomatablePerChannel = 1u << 8,
    kParamIsAutomatablePerPort = 1u << 9,
    kParamIsModulatable = 1u << 10,
    kParamIsModulatablePerNoteId = 1u << 11,
    kParamIsModulatablePerKey = 1u << 12,
    kParamIsModulatablePerChannel = 1u << 13,
    kParamIsModulatablePerPort = 1u << 14,
    kParamRequiresProcess = 1u << 15,
    kParamIsEnum = 1u << 16,
};

struct ParamInfo
{
    Id id;
    uint32_t flags;
    void* cookie; // handed back in events addressing the parameter, or null
    char name[kNameSize];
    char module[kPathSize];
    double minValue; // plain values
    double maxValue;
    double defaultValue;
};

struct PluginParams
{
    uint32_t(BRENOR_CLAP_CALL* count)(const Plugin* plugin);
    bool(BRENOR_CLAP_CALL* getInfo)(const Plugin* plugin, uint32_t index, ParamInfo* info);
    bool(BRENOR_CLAP_CALL* getValue)(const Plugin* plugin, Id paramId, double* value);
    bool(BRENOR_CLAP_CALL* valueToText)(const Plugin* plugin, Id paramId, double value, char* text, uint32_t capacity);
    bool(BRENOR_CLAP_CALL* textToValue)(const Plugin* plugin, Id paramId, const char* text, double* value);
    // Audio thread while active, main thread otherwise; never while process runs.
    void(BRENOR_CLAP_CALL* flush)(const Plugin* plugin, const InputEvents* in, const OutputEvents* out);
};

enum ParamRescanFlags : uint32_t
{
    kParamRescanValues = 1u << 0,
    kParamRescanText = 1u << 1,
    kParamRescanInfo = 1u << 2,
    kParamRescanAll = 1u << 3,
};

enum ParamClearFlags : uint32_t
{
    kParamClearAll = 1u << 0,
    kParamClearAutomations = 1u << 1,
    kParamClearModulations = 1u << 2,
};

struct HostParams
{
    void(BRENOR_CLAP_CALL* rescan)(const Host* host, uint32_t flags);
    void(BRENOR_CLAP_CALL* clear)(const Host* host, Id paramId, uint32_t flags);
    // Any thread but the audio thread: asks for a process or flush call soon.
    void(BRENOR_CLAP_CALL* requestFlush)(const Host* host);
};

inline constexpr char kExtState[] = "clap.state";

struct PluginState
{
    bool(BRENOR_CLAP_CALL* save)(const Plugin* plugin, const OutputStream* stream);
    bool(BRENOR_CLAP_CALL* load)(const Plugin* plugin, const InputStream* stream);
};

struct HostState
{
    void(BRENOR_CLAP_CALL* markDirty)(const Host* host);
};

inline constexpr char kExtLatency[] = "clap.latency";

struct PluginLatency
{
    uint32_t(BRENOR_CLAP_CALL* get)(const Plugin* plugin); // main, while being activated or active
};

struct HostLatency
{
    void(BRENOR_CLAP_CALL* changed)(const Host* host);
};

inline constexpr char kExtRender[] = "clap.render";

enum RenderMode : int32_t
{
    kRenderRealtime = 0,
    kRenderOffline = 1,
};

struct PluginRender
{
    bool(BRENOR_CLAP_CALL* hasHardRealtimeRequirement)(const Plugin* plugin);
    bool(BRENOR_CLAP_CALL* set)(const Plugin* plugin, int32_t mode);
};

inline constexpr char kExtGui[] = "clap.gui";
inline constexpr char kWindowApiX11[] = "x11"; // physical pixels; embedding by X11 window id

struct Window
{
    const char* api;
    union
    {
        void* cocoa;
        unsigned long x11;
        void* win32;
        void* ptr;
    };
};

struct GuiResizeHints
{
    bool canResizeHorizontally;
    bool canResizeVertically;
    bool preserveAspectRatio;
    uint32_t aspectRatioWidth;
    uint32_t aspectRatioHeight;
};

struct PluginGui
{
    bool(BRENOR_CLAP_CALL* isApiSupported)(const Plugin* plugin, const char* api, bool isFloating);
    bool(BRENOR_CLAP_CALL* getPreferredApi)(const Plugin* plugin, const char** api, bool* isFloating);
    bool(BRENOR_CLAP_CALL* create)(const Plugin* plugin, const char* api, bool isFloating);
    void(BRENOR_CLAP_CALL* destroy)(const Plugin* plugin);
    bool(BRENOR_CLAP_CALL* setScale)(const Plugin* plugin, double scale);
    bool(BRENOR_CLAP_CALL* getSize)(const Plugin* plugin, uint32_t* width, uint32_t* height);
    bool(BRENOR_CLAP_CALL* canResize)(const Plugin* plugin);
    bool(BRENOR_CLAP_CALL* getResizeHints)(const Plugin* plugin, GuiResizeHints* hints);
    bool(BRENOR_CLAP_CALL* adjustSize)(const Plugin* plugin, uint32_t* width, uint32_t* height);
    bool(BRENOR_CLAP_CALL* setSize)(const Plugin* plugin, uint32_t width, uint32_t height);
    bool(BRENOR_CLAP_CALL* setParent)(const Plugin* plugin, const Window* window);
    bool(BRENOR_CLAP_CALL* setTransient)(const Plugin* plugin, const Window* window);
    void(BRENOR_CLAP_CALL* suggestTitle)(const Plugin* plugin, const char* title);
    bool(BRENOR_CLAP_CALL* show)(const Plugin* plugin);
    bool(BRENOR_CLAP_CALL* hide)(const Plugin* plugin);
};

// All of these may be called from any thread.
struct HostGui
{
    void(BRENOR_CLAP_CALL* resizeHintsChanged)(const Host* host);
    bool(BRENOR_CLAP_CALL* requestResize)(const Host* host, uint32_t width, uint32_t height);
    bool(BRENOR_CLAP_CALL* requestShow)(const Host* host);
    bool(BRENOR_CLAP_CALL* requestHide)(const Host* host);
    void(BRENOR_CLAP_CALL* closed)(const Host* host, bool wasDestroyed);
};

inline constexpr char kExtTimerSupport[] = "clap.timer-support";

struct PluginTimerSupport
{
    void(BRENOR_CLAP_CALL* onTimer)(const Plugin* plugin, Id timerId);
};

struct HostTimerSupport
{
    bool(BRENOR_CLAP_CALL* registerTimer)(const Host* host, uint32_t periodMs, Id* timerId);
    bool(BRENOR_CLAP_CALL* unregisterTimer)(const Host* host, Id timerId);
};

inline constexpr char kExtPosixFdSupport[] = "clap.posix-fd-support";

enum PosixFdFlags : uint32_t
{
    kFdRead = 1u << 0,
    kFdWrite = 1u << 1,
    kFdError = 1u << 2,
};

// Level-triggered: the host calls onFd for as long as the condition holds.
struct PluginPosixFdSupport
{
    void(BRENOR_CLAP_CALL* onFd)(const Plugin* plugin, int fd, uint32_t flags);
};

struct HostPosixFdSupport
{
    bool(BRENOR_CLAP_CALL* registerFd)(const Host* host, int fd, uint32_t flags);
    bool(BRENOR_CLAP_CALL* modifyFd)(const Host* host, int fd, uint32_t flags);
    bool(BRENOR_CLAP_CALL* unregisterFd)(const Host* host, int fd);
};

inline constexpr char kExtThreadCheck[] = "clap.thread-check";

struct HostThreadCheck
{
    bool(BRENOR_CLAP_CALL* isMainThread)(const Host* host);  // any thread
    bool(BRENOR_CLAP_CALL* isAudioThread)(const Host* host); // any thread
};

inline constexpr char kExtLog[] = "clap.log";

enum LogSeverity : int32_t
{
    kLogDebug = 0,
    kLogInfo = 1,
    kLogWarning = 2,
    kLogError = 3,
    kLogFatal = 4,
    kLogHostMisbehaving = 5,
    kLogPluginMisbehaving = 6,
};

struct HostLog
{
    void(BRENOR_CLAP_CALL* log)(const Host* host, int32_t severity, const char* message); // any thread
};

//==============================================================================
// The published x86_64 layout: every record's size and field offsets. A host compiled from
// the published headers passes these records by pointer, so one wrong offset is a crash.
#if defined(__x86_64__) || defined(_M_X64)
namespace layout
{
template <typename T> constexpr bool is(std::size_t size, std::size_t alignment)
{
    return sizeof(T) == size && alignof(T) == alignment;
}

static_assert(is<Version>(12, 4));
static_assert(offsetof(Version, minor) == 4 && offsetof(Version, revision) == 8);

static_assert(is<EventHeader>(16, 4));
static_assert(offsetof(EventHeader, time) == 4 && offsetof(EventHeader, spaceId) == 8 &&
              offsetof(EventHeader, type) == 10 && offsetof(EventHeader, flags) == 12);

static_assert(is<NoteEvent>(40, 8));
static_assert(offsetof(NoteEvent, noteId) == 16 && offsetof(NoteEvent, portIndex) == 20 &&
              offsetof(NoteEvent, channel) == 22 && offsetof(NoteEvent, key) == 24 &&
              offsetof(NoteEvent, velocity) == 32);

static_assert(is<NoteExpressionEvent>(40, 8));
static_assert(offsetof(NoteExpressionEvent, expressionId) == 16 && offsetof(NoteExpressionEvent, noteId) == 20 &&
              offsetof(NoteExpressionEvent, portIndex) == 24 && offsetof(NoteExpressionEvent, channel) == 26 &&
              offsetof(NoteExpressionEvent, key) == 28 && offsetof(NoteExpressionEvent, value) == 32);

static_assert(is<ParamValueEvent>(56, 8));
static_assert(offsetof(ParamValueEvent, paramId) == 16 && offsetof(ParamValueEvent, cookie) == 24 &&
              offsetof(ParamValueEvent, noteId) == 32 && offsetof(ParamValueEvent, portIndex) == 36 &&
              offsetof(ParamValueEvent, channel) == 38 && offsetof(ParamValueEvent, key) == 40 &&
              offsetof(ParamValueEvent, value) == 48);

static_assert(is<ParamModEvent>(56, 8));
static_assert(offsetof(ParamModEvent, paramId) == 16 && offsetof(ParamModEvent, cookie) == 24 &&
              offsetof(ParamModEvent, noteId) == 32 && offsetof(ParamModEvent, key) == 40 &&
              offsetof(ParamModEvent, amount) == 48);

static_assert(is<ParamGestureEvent>(20, 4));
static_assert(offsetof(ParamGestureEvent, paramId) == 16);

static_assert(is<TransportEvent>(104, 8));
static_assert(offsetof(TransportEvent, flags) == 16 && offsetof(TransportEvent, songPositionBeats) == 24 &&
              offsetof(TransportEvent, songPositionSeconds) == 32 && offsetof(TransportEvent, tempo) == 40 &&
              offsetof(TransportEvent, tempoIncrement) == 48 && offsetof(TransportEvent, loopStartBeats) == 56 &&
              offsetof(TransportEvent, loopEndBeats) == 64 && offsetof(TransportEvent, loopStartSeconds) == 72 &&
              offsetof(TransportEvent, loopEndSeconds) == 80 && offsetof(TransportEvent, barStart) == 88 &&
              offsetof(TransportEvent, barNumber) == 96 && offsetof(TransportEvent, timeSignatureNumerator) == 100 &&
              offsetof(TransportEvent, timeSignatureDenominator) == 102);

static_assert(is<MidiEvent>(24, 4));
static_assert(offsetof(MidiEvent, portIndex) == 16 && offsetof(MidiEvent, data) == 18);

static_assert(is<MidiSysexEvent>(40, 8));
static_assert(offsetof(MidiSysexEvent, portIndex) == 16 && offsetof(MidiSysexEvent, buffer) == 24 &&
              offsetof(MidiSysexEvent, size) == 32);

static_assert(is<InputEvents>(24, 8));
static_assert(offsetof(InputEvents, size) == 8 && offsetof(InputEvents, get) == 16);
static_assert(is<OutputEvents>(16, 8));
static_assert(offsetof(OutputEvents, tryPush) == 8);

static_assert(is<AudioBuffer>(32, 8));
static_assert(offsetof(AudioBuffer, data64) == 8 && offsetof(AudioBuffer, channelCount) == 16 &&
              offsetof(AudioBuffer, latency) == 20 && offsetof(AudioBuffer, constantMask) == 24);

static_assert(is<Process>(64, 8));
static_assert(offsetof(Process, framesCount) == 8 && offsetof(Process, transport) == 16 &&
              offsetof(Process, audioInputs) == 24 && offsetof(Process, audioOutputs) == 32 &&
              offsetof(Process, audioInputsCount) == 40 && offsetof(Process, audioOutputsCount) == 44 &&
              offsetof(Process, inEvents) == 48 && offsetof(Process, outEvents) == 56);

static_assert(is<Host>(88, 8));
static_assert(offsetof(Host, hostData) == 16 && offsetof(Host, name) == 24 && offsetof(Host, vendor) == 32 &&
              offsetof(Host, url) == 40 && offsetof(Host, version) == 48 && offsetof(Host, getExtension) == 56 &&
              offsetof(Host, requestRestart) == 64 && offsetof(Host, requestProcess) == 72 &&
              offsetof(Host, requestCallback) == 80);

static_assert(is<PluginDescriptor>(88, 8));
static_assert(offsetof(PluginDescriptor, id) == 16 && offsetof(PluginDescriptor, name) == 24 &&
              offsetof(PluginDescriptor, vendor) == 32 && offsetof(PluginDescriptor, url) == 40 &&
              offsetof(PluginDescriptor, manualUrl) == 48 && offsetof(PluginDescriptor, supportUrl) == 56 &&
              offsetof(PluginDescriptor, version) == 64 && offsetof(PluginDescriptor, description) == 72 &&
              offsetof(PluginDescriptor, features) == 80);

static_assert(is<Plugin>(96, 8));
static_assert(offsetof(Plugin, pluginData) == 8 && offsetof(Plugin, init) == 16 && offsetof(Plugin, destroy) == 24 &&
              offsetof(Plugin, activate) == 32 && offsetof(Plugin, deactivate) == 40 &&
              offsetof(Plugin, startProcessing) == 48 && offsetof(Plugin, stopProcessing) == 56 &&
              offsetof(Plugin, reset) == 64 && offsetof(Plugin, process) == 72 &&
              offsetof(Plugin, getExtension) == 80 && offsetof(Plugin, onMainThread) == 88);

static_assert(is<PluginFactory>(24, 8));
static_assert(offsetof(PluginFactory, getPluginDescriptor) == 8 && offsetof(PluginFactory, createPlugin) == 16);

static_assert(is<PluginEntry>(40, 8));
static_assert(offsetof(PluginEntry, init) == 16 && offsetof(PluginEntry, deinit) == 24 &&
              offsetof(PluginEntry, getFactory) == 32);

static_assert(is<InputStream>(16, 8) && offsetof(InputStream, read) == 8);
static_assert(is<OutputStream>(16, 8) && offsetof(OutputStream, write) == 8);

static_assert(is<AudioPortInfo>(288, 8));
static_assert(offsetof(AudioPortInfo, name) == 4 && offsetof(AudioPortInfo, flags) == 260 &&
              offsetof(AudioPortInfo, channelCount) == 264 && offsetof(AudioPortInfo, portType) == 272 &&
              offsetof(AudioPortInfo, inPlacePair) == 280);
static_assert(is<PluginAudioPorts>(16, 8) && offsetof(PluginAudioPorts, get) == 8);

static_assert(is<NotePortInfo>(268, 4));
static_assert(offsetof(NotePortInfo, supportedDialects) == 4 && offsetof(NotePortInfo, preferredDialect) == 8 &&
              offsetof(NotePortInfo, name) == 12);
static_assert(is<PluginNotePorts>(16, 8) && offsetof(PluginNotePorts, get) == 8);

static_assert(is<ParamInfo>(1320, 8));
static_assert(offsetof(ParamInfo, flags) == 4 && offsetof(ParamInfo, cookie) == 8 && offsetof(ParamInfo, name) == 16 &&
              offsetof(ParamInfo, module) == 272 && offsetof(ParamInfo, minValue) == 1296 &&
              offsetof(ParamInfo, maxValue) == 1304 && offsetof(ParamInfo, defaultValue) == 1312);
static_assert(is<PluginParams>(48, 8));
static_assert(offsetof(PluginParams, getInfo) == 8 && offsetof(PluginParams, getValue) == 16 &&
              offsetof(PluginParams, valueToText) == 24 && offsetof(PluginParams, textToValue) == 32 &&
              offsetof(PluginParams, flush) == 40);
static_assert(is<HostParams>(24, 8));
static_assert(offsetof(HostParams, clear) == 8 && offsetof(HostParams, requestFlush) == 16);

static_assert(is<PluginState>(16, 8) && offsetof(PluginState, load) == 8);
static_assert(is<HostState>(8, 8));
static_assert(is<PluginLatency>(8, 8) && is<HostLatency>(8, 8));
static_assert(is<PluginRender>(16, 8) && offsetof(PluginRender, set) == 8);

static_assert(is<Window>(16, 8) && offsetof(Window, x11) == 8);
static_assert(is<GuiResizeHints>(12, 4));
static_assert(offsetof(GuiResizeHints, canResizeVertically) == 1 &&
              offsetof(GuiResizeHints, preserveAspectRatio) == 2 && offsetof(GuiResizeHints, aspectRatioWidth) == 4 &&
              offsetof(GuiResizeHints, aspectRatioHeight) == 8);
static_assert(is<PluginGui>(120, 8));
static_assert(offsetof(PluginGui, getPreferredApi) == 8 && offsetof(PluginGui, create) == 16 &&
              offsetof(PluginGui, destroy) == 24 && offsetof(PluginGui, setScale) == 32 &&
              offsetof(PluginGui, getSize) == 40 && offsetof(PluginGui, canResize) == 48 &&
              offsetof(PluginGui, getResizeHints) == 56 && offsetof(PluginGui, adjustSize) == 64 &&
              offsetof(PluginGui, setSize) == 72 && offsetof(PluginGui, setParent) == 80 &&
              offsetof(PluginGui, setTransient) == 88 && offsetof(PluginGui, suggestTitle) == 96 &&
              offsetof(PluginGui, show) == 104 && offsetof(PluginGui, hide) == 112);
static_assert(is<HostGui>(40, 8));
static_assert(offsetof(HostGui, requestResize) == 8 && offsetof(HostGui, requestShow) == 16 &&
              offsetof(HostGui, requestHide) == 24 && offsetof(HostGui, closed) == 32);

static_assert(is<PluginTimerSupport>(8, 8));
static_assert(is<HostTimerSupport>(16, 8) && offsetof(HostTimerSupport, unregisterTimer) == 8);
static_assert(is<PluginPosixFdSupport>(8, 8));
static_assert(is<HostPosixFdSupport>(24, 8));
static_assert(offsetof(HostPosixFdSupport, modifyFd) == 8 && offsetof(HostPosixFdSupport, unregisterFd) == 16);
static_assert(is<HostThreadCheck>(16, 8) && offsetof(HostThreadCheck, isAudioThread) == 8);
static_assert(is<HostLog>(8, 8));

// Enumerations travel as the published integer widths.
static_assert(sizeof(EventType) == 2 && sizeof(NoteExpressionId) == 4 && sizeof(ProcessStatus) == 4);
} // namespace layout
#endif

} // namespace clap
