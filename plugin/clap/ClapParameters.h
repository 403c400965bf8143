// The processor's parameters as the CLAP host sees them: stable ids, plain ranges, flags and
// texts, the host's changes applied to the processor, and the processor's own changes
// (editor, MIDI learn, presets) carried back to the host as output events.
//
// Ids are the 32-bit FNV-1a hash of the parameter's ID text, so they stay the same when the
// parameter list grows or is reordered.
//
// Threads: the audio thread never takes a lock here. A host value it receives goes to the
// processor without a lock where the processor offers that; the parameter's listeners (the
// editor's controls) hear of it later on the main thread (announceHostValues). Changes made
// on other threads are collected in atomics; the host is asked for a flush from those
// threads, never from the audio thread, which takes none of the locks they may hold then.
#pragma once

#include "plugin/clap/ClapAudioThread.h"
#include "plugin/clap/ClapCapabilities.h"
#include "plugin/clap/ClapInterface.h"

#include <atomic>
#include <functional>
#include <juce_audio_processors/juce_audio_processors.h>
#include <memory>
#include <vector>

class ClapParameters : private juce::AudioProcessorListener
{
public:
    ClapParameters(juce::AudioProcessor& processor, ClapCapabilities& capabilities, const ClapAudioThread& audioThread);
    ~ClapParameters() override;

    static clap::Id idForText(const char* parameterId);

    uint32_t count() const { return numEntries; }
    bool getInfo(uint32_t index, clap::ParamInfo& info) const;
    bool getValue(clap::Id id, double& plainValue) const;
    bool valueToText(clap::Id id, double plainValue, char* text, uint32_t capacity) const;
    bool textToValue(clap::Id id, const char* text, double& plainValue) const;

    // A host's parameter-value event (plain value, clamped to the range). Returns false for
    // an unknown id or a value that is not a number. The host's own change is never sent
    // back to it.
    bool applyHostValue(const clap::ParamValueEvent& event);

    // Pushes the changes the processor made since the last call, all at sample 0: gesture
    // begin, value and gesture end per parameter, in the order they happened (two gestures
    // of one parameter since the last call stay two). A change made outside a gesture is
    // marked as not to be recorded: it came from MIDI, a preset or the hand-over queue, not
    // from a hand on a control. Audio thread while processing, else the thread the host
    // flushes on.
    void pushChangesToHost(const clap::OutputEvents& out);

    // Main thread: tells the parameters' listeners of the host values the audio thread
    // took since the last call.
    void announceHostValues();

    // Any thread: whether work waits for the main thread (host values to announce, texts to
    // rescan).
    bool hasMainThreadWork() const;

    // Main thread: whether the host should read the value texts again (a switch that changes
    // other parameters' texts moved); clears the request.
    bool takeTextRescan();

    // While one exists on a thread other than the audio thread, the processor's parameter
    // changes on that thread are the host's own (a state restore, a flush while inactive)
    // and are not echoed back.
    class HostChangeScope
    {
    public:
        HostChangeScope();
        ~HostChangeScope();
        JUCE_DECLARE_NON_COPYABLE(HostChangeScope)
    };

    // Called on a thread other than the audio thread when changes wait for the host and it
    // has not been asked for a flush since it last took changes.
    std::function<void()> onFlushWanted;

    // Called on a thread other than the audio thread when work waits for the main thread.
    // Changes taken on the audio thread leave it to the caller of process or flush to ask.
    std::function<void()> onMainThreadWorkWaiting;

    // Called when the processor reports a change of its state that is not a parameter (the
    // host should then save the state again).
    std::function<void()> onNonParameterStateChanged;

private:
    struct Entry
    {
        clap::Id id = 0;
        juce::RangedAudioParameter* parameter = nullptr;
        int parameterIndex = -1;
        bool switchesTexts = false;
        std::atomic<float> valueForHost{0.0f};      // normalised, the latest the plug-in set
        std::atomic<float> firstGestureValue{0.0f}; // normalised, when the batch's first gesture ended
        std::atomic<uint32_t> pending{0};           // PendingBits
        std::atomic<bool> toAnnounce{false};        // a host value the listeners have not heard of
        bool gestureOpenAtHost = false;             // consumer side only
    };

    // What happened to a parameter since the host last took its changes, in order: up to and
    // including the batch's first gesture end, and after it.
    enum PendingBits : uint32_t
    {
        kBegin = 1,
        kValue = 2,
        kEnd = 4,
        kLaterBegin = 8,
        kLaterValue = 16,
        kLaterEnd = 32
    };

    enum class Token
    {
        begin,
        value,
        end
    };

    const Entry* find(clap::Id id) const;
    Entry* find(clap::Id id);
    Entry* entryAt(int parameterIndex);
    bool isHostChange() const;
    void markPending(int parameterIndex, Token token, float normalised);
    void noteTextsMayChange(const Entry& entry);
    void wantFlush();
    void wakeMainThread();

    void audioProcessorParameterChanged(juce::AudioProcessor*, int index, float newValue) override;
    void audioProcessorParameterChangeGestureBegin(juce::AudioProcessor*, int index) override;
    void audioProcessorParameterChangeGestureEnd(juce::AudioProcessor*, int index) override;
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails& details) override;

    juce::AudioProcessor& processor;
    ClapCapabilities& capabilities;
    const ClapAudioThread& audioThread;
    std::unique_ptr<Entry[]> entries;
    uint32_t numEntries = 0;
    std::vector<std::pair<clap::Id, int>> byId; // sorted by id
    std::vector<int> byParameterIndex;          // entry of each processor parameter, or -1

    std::atomic<bool> changesPending{false};
    std::atomic<bool> flushRequested{false};
    std::atomic<bool> hostValuesWaiting{false};
    std::atomic<bool> textRescanWanted{false};
    std::atomic<uint32_t> textContext{0};
    bool audioThreadHostChange = false; // audio thread only

    JUCE_DECLARE_NON_COPYABLE(ClapParameters)
};
