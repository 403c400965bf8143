// The processor's parameters as the CLAP host sees them: stable ids, plain ranges, flags and
// texts, the host's changes applied to the processor, and the processor's own changes
// (editor, MIDI learn, presets) carried back to the host as output events.
//
// Ids are the 32-bit FNV-1a hash of the parameter's ID text, so they stay the same when the
// parameter list grows or is reordered.
#pragma once

#include "plugin/clap/ClapInterface.h"

#include <atomic>
#include <functional>
#include <juce_audio_processors/juce_audio_processors.h>
#include <memory>
#include <vector>

class ClapParameters : private juce::AudioProcessorListener
{
public:
    explicit ClapParameters(juce::AudioProcessor& processor);
    ~ClapParameters() override;

    static clap::Id idForText(const char* parameterId);

    uint32_t count() const { return numEntries; }
    bool getInfo(uint32_t index, clap::ParamInfo& info) const;
    bool getValue(clap::Id id, double& plainValue) const;
    bool valueToText(clap::Id id, double plainValue, char* text, uint32_t capacity) const;
    bool textToValue(clap::Id id, const char* text, double& plainValue) const;

    // A host's parameter-value event: sets the parameter (plain value, clamped to its range)
    // and notifies its listeners on the calling thread. Returns false for an unknown id or a
    // value that is not a number.
    bool applyHostValue(const clap::ParamValueEvent& event);

    // Pushes the changes the processor made since the last call (gesture begin, value, gesture
    // end per parameter), all at sample 0. A change made outside a gesture is marked as not to
    // be recorded: it came from MIDI, a preset or the hand-over queue, not from a hand on a
    // control. Audio thread while processing, else the thread the host flushes on.
    void pushChangesToHost(const clap::OutputEvents& out);

    bool hasChangesForHost() const { return changesPending.load(std::memory_order_acquire); }

    // While one exists on a thread, the processor's parameter changes on that thread are the
    // host's own (a state restore) and are not echoed back.
    class HostChangeScope
    {
    public:
        HostChangeScope();
        ~HostChangeScope();
        JUCE_DECLARE_NON_COPYABLE(HostChangeScope)
    };

    // Called (on whatever thread changed a parameter) when changes wait for the host and the
    // host should be asked to flush.
    std::function<void()> onChangesWaiting;

    // Called when the processor reports a change of its state that is not a parameter (the
    // host should then save the state again).
    std::function<void()> onNonParameterStateChanged;

private:
    struct Entry
    {
        clap::Id id;
        juce::RangedAudioParameter* parameter;
        float maximum;
        std::atomic<float> valueForHost{0.0f}; // normalised
        std::atomic<uint32_t> pending{0};      // PendingBits
        bool gestureOpenAtHost = false;        // consumer side only
    };

    enum PendingBits : uint32_t
    {
        kBegin = 1,
        kValue = 2,
        kEnd = 4
    };

    const Entry* find(clap::Id id) const;
    Entry* find(clap::Id id);
    void markPending(int index, uint32_t bits, float normalised);

    void audioProcessorParameterChanged(juce::AudioProcessor*, int index, float newValue) override;
    void audioProcessorParameterChangeGestureBegin(juce::AudioProcessor*, int index) override;
    void audioProcessorParameterChangeGestureEnd(juce::AudioProcessor*, int index) override;
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails& details) override;

    juce::AudioProcessor& processor;
    std::unique_ptr<Entry[]> entries;
    uint32_t numEntries = 0;
    std::vector<std::pair<clap::Id, int>> byId; // sorted by id
    std::atomic<bool> changesPending{false};

    JUCE_DECLARE_NON_COPYABLE(ClapParameters)
};
