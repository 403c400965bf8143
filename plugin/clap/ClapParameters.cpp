/*
 * Gives each ranged JUCE parameter an Entry with a hashed CLAP id, answers the host's info, value
 * and text queries through a sorted id table, and carries changes both ways. A host value enters
 * through applyHostValue: on the audio thread it goes straight to the processor where the
 * capabilities allow that, otherwise through setValueNotifyingHost under a host-change marker, so
 * the listener callbacks do not echo it. The processor's own changes arrive at the listener
 * callbacks, which record begin, value and end in each entry's pending bits with lock-free
 * updates. pushChangesToHost later drains those bits, in event order, into the host's output list
 * and resumes on the next call if the list is full.
 */
#include "plugin/clap/ClapParameters.h"

#include "engine/OutsideText.h"
#include "processor/TypedTextParameter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// Only ever touched on threads other than the audio thread: a new thread's first use of
// thread-local storage allocates.
thread_local int hostChangeDepth = 0;

void copyText(const juce::String& text, char* destination, size_t capacity)
{
    // Zeroing the whole buffer first leaves every byte after the copied text zero, not stale.
    std::memset(destination, 0, capacity);
    text.copyToUTF8(destination, capacity);
}
} // namespace

ClapParameters::HostChangeScope::HostChangeScope()
{
    // A counter rather than a flag lets scopes nest, for example a flush inside a state restore;
    // isHostChange only asks whether it is above zero.
    ++hostChangeDepth;
}

ClapParameters::HostChangeScope::~HostChangeScope()
{
    --hostChangeDepth;
}

clap::Id ClapParameters::idForText(const char* parameterId)
{
    // The FNV-1a offset basis and 32-bit prime: each UTF-8 byte is xored in and the result is
    // multiplied, wrapping modulo 2^32.
    uint32_t hash = 2166136261u;
    for (auto* c = reinterpret_cast<const unsigned char*>(parameterId); *c != 0; ++c)
        hash = (hash ^ *c) * 16777619u;
    return hash;
}

ClapParameters::ClapParameters(juce::AudioProcessor& processorToUse, ClapCapabilities& capabilitiesToUse,
                               const ClapAudioThread& audioThreadToUse)
    : processor(processorToUse), capabilities(capabilitiesToUse), audioThread(audioThreadToUse)
{
    const auto& parameters = processor.getParameters();
    // Sized for every processor parameter, though only ranged ones take a slot. numEntries counts
    // those, so the entries from 0 to numEntries-1 have no gaps for getInfo.
    entries = std::make_unique<Entry[]>(static_cast<size_t>(parameters.size()));
    byParameterIndex.assign(static_cast<size_t>(parameters.size()), -1);
    for (auto* parameter : parameters)
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*>(parameter);
        // A parameter that is not ranged has no plain range, so it gets no CLAP id. Its
        // byParameterIndex slot stays -1, and markPending ignores its changes.
        if (ranged == nullptr)
            continue;
        auto& entry = entries[numEntries];
        entry.id = idForText(ranged->getParameterID().toRawUTF8());
        entry.parameter = ranged;
        entry.parameterIndex = ranged->getParameterIndex();
        entry.switchesTexts = capabilities.switchesValueTexts(entry.parameterIndex);
        // The guard keeps an index outside the processor's list from writing past
        // byParameterIndex; such an entry can still be found by id.
        if (juce::isPositiveAndBelow(entry.parameterIndex, parameters.size()))
            byParameterIndex[static_cast<size_t>(entry.parameterIndex)] = static_cast<int>(numEntries);
        byId.emplace_back(entry.id, static_cast<int>(numEntries));
        ++numEntries;
    }
    // The pairs sort by id and then by entry index, so find can binary-search them with
    // lower_bound.
    std::sort(byId.begin(), byId.end());
    // Two IDs with one hash would make one of them unreachable; the parameter tests check
    // that the table has none.
    jassert(std::adjacent_find(byId.begin(), byId.end(), [](auto& a, auto& b) { return a.first == b.first; }) ==
            byId.end());

    // JUCE's parameter state calls its listeners on a parameter's first notification even
    // when the value has not changed. Each parameter is notified once now, so that telling
    // the listeners of a host value the processor already applied (announceHostValues)
    // never applies it to the engine a second time.
    for (uint32_t i = 0; i < numEntries; ++i)
        entries[i].parameter->sendValueChangedMessageToListeners(entries[i].parameter->getValue());

    // Taken before listening starts, so noteTextsMayChange compares later contexts with the one in
    // force at construction.
    textContext = capabilities.valueTextContext();
    // Added only after the notifications above, which JUCE also passes to processor listeners, so
    // they are not queued as plug-in changes for the host.
    processor.addListener(this);
}

ClapParameters::~ClapParameters()
{
    processor.removeListener(this);
}

const ClapParameters::Entry* ClapParameters::find(clap::Id id) const
{
    // Searching with index -1 lands on the first pair with this id, because every real entry index
    // is non-negative.
    const auto at = std::lower_bound(byId.begin(), byId.end(), std::make_pair(id, -1));
    if (at == byId.end() || at->first != id)
        return nullptr;
    return &entries[static_cast<size_t>(at->second)];
}

ClapParameters::Entry* ClapParameters::find(clap::Id id)
{
    return const_cast<Entry*>(static_cast<const ClapParameters*>(this)->find(id));
}

ClapParameters::Entry* ClapParameters::entryAt(int parameterIndex)
{
    if (!juce::isPositiveAndBelow(parameterIndex, static_cast<int>(byParameterIndex.size())))
        return nullptr;
    const int entry = byParameterIndex[static_cast<size_t>(parameterIndex)];
    return entry >= 0 ? &entries[static_cast<size_t>(entry)] : nullptr;
}

bool ClapParameters::getInfo(uint32_t index, clap::ParamInfo& info) const
{
    if (index >= numEntries)
        return false;
    const auto& entry = entries[index];
    auto& parameter = *entry.parameter;
    const auto& range = parameter.getNormalisableRange();

    info.id = entry.id;
    info.flags = parameter.isAutomatable() ? clap::kParamIsAutomatable : 0u;
    info.cookie = nullptr;
    // getName is limited to kNameSize - 1 characters, and copyText cuts again at the buffer's byte
    // size with room for the terminator, since a character count can exceed the byte count.
    copyText(parameter.getName(static_cast<int>(clap::kNameSize) - 1), info.name, sizeof(info.name));
    copyText({}, info.module, sizeof(info.module));
    info.minValue = range.start;
    info.maxValue = range.end;
    // JUCE keeps the default normalised, so it is converted to the plain range the host uses, like
    // the min and max.
    info.defaultValue = range.convertFrom0to1(parameter.getDefaultValue());
    return true;
}

bool ClapParameters::getValue(clap::Id id, double& plainValue) const
{
    const auto* entry = find(id);
    if (entry == nullptr)
        return false;
    // JUCE's value is normalised and the host gets the plain value: on a linear 0..10 range, 0.5
    // comes back as 5.0, and a skewed range applies its skew.
    plainValue = entry->parameter->convertFrom0to1(entry->parameter->getValue());
    return true;
}

bool ClapParameters::valueToText(clap::Id id, double plainValue, char* text, uint32_t capacity) const
{
    const auto* entry = find(id);
    if (entry == nullptr || text == nullptr || capacity == 0 || !std::isfinite(plainValue))
        return false;
    // getText takes a normalised value, so the host's plain value is mapped back through the range
    // first.
    const auto normalised = entry->parameter->convertTo0to1(static_cast<float>(plainValue));
    // capacity - 1 leaves room for the terminator that copyText writes.
    copyText(entry->parameter->getText(normalised, static_cast<int>(capacity) - 1), text, capacity);
    return true;
}

bool ClapParameters::textToValue(clap::Id id, const char* text, double& plainValue) const
{
    const auto* entry = find(id);
    if (entry == nullptr || text == nullptr)
        return false;

    // Each parameter reads its own value texts back ("-12.04 dB", "SAW", "1/4T") and refuses a
    // text that stands for no value, which JUCE's getValueForText cannot.
    const auto* typed = dynamic_cast<const TypedTextParameter*>(entry->parameter);
    const auto typedText = outsidetext::fromUtf8(text);
    // A parameter without a TypedTextParameter, or text that outsidetext::fromUtf8 does not
    // accept, makes the call fail rather than guess a value.
    if (typed == nullptr || !typedText)
        return false;
    const auto plain = typed->readTypedText(*typedText);
    if (!plain)
        return false;
    const auto& range = entry->parameter->getNormalisableRange();
    // A value read outside the range is clamped: 30 on a range of -60..24 comes back as 24.
    plainValue = juce::jlimit(range.start, range.end, *plain);
    return true;
}

bool ClapParameters::applyHostValue(const clap::ParamValueEvent& event)
{
    auto* entry = find(event.paramId);
    if (entry == nullptr || !std::isfinite(event.value))
        return false;
    // A value of the plug-in's that the host has not taken yet is older than the host's.
    entry->pending.fetch_and(~static_cast<uint32_t>(kValue | kLaterValue), std::memory_order_acq_rel);

    auto& parameter = *entry->parameter;
    // Clamping after the conversion keeps a host value beyond min or max within 0..1.
    const auto normalised = juce::jlimit(0.0f, 1.0f, parameter.convertTo0to1(static_cast<float>(event.value)));
    // When the value is already equal, nothing is applied or announced, but the pending bits
    // cleared above stay cleared, so no older plug-in value goes back.
    if (normalised == parameter.getValue())
        return true;

    // On the audio thread the thread-local counter is never used, so its host changes are marked
    // another way.
    if (audioThread.isCurrent())
    {
        // Where the capabilities take the value here, JUCE's listeners are not called. toAnnounce
        // and hostValuesWaiting hand the notification to announceHostValues on the main thread.
        if (capabilities.setParameterOnAudioThread(entry->parameterIndex, normalised))
        {
            entry->toAnnounce.store(true, std::memory_order_relaxed);
            // The release store pairs with the acquire exchange in announceHostValues, so the
            // entry's toAnnounce is visible once the flag is seen.
            hostValuesWaiting.store(true, std::memory_order_release);
            // A switch that changes other parameters' texts asks the host for a rescan directly on
            // this path.
            if (entry->switchesTexts)
                textRescanWanted.store(true, std::memory_order_release);
            return true;
        }
        // The flag makes isHostChange true on this thread for the call, so the listener callbacks
        // that setValueNotifyingHost sets off do not queue the value back to the host.
        const juce::ScopedValueSetter<bool> hostChange(audioThreadHostChange, true);
        parameter.setValueNotifyingHost(normalised);
        return true;
    }

    // Off the audio thread the thread-local depth marks the change as the host's.
    const HostChangeScope hostChange;
    parameter.setValueNotifyingHost(normalised);
    return true;
}

void ClapParameters::announceHostValues()
{
    // The flag is cleared before the scan, so a value the audio thread takes during the scan sets
    // it again and is announced on the next call rather than lost.
    if (!hostValuesWaiting.exchange(false, std::memory_order_acq_rel))
        return;
    // The notification also reaches this object as a processor listener. The scope keeps
    // markPending from sending the value to the host, while still letting it check the texts.
    const HostChangeScope hostChange;
    for (uint32_t i = 0; i < numEntries; ++i)
        if (auto& entry = entries[i]; entry.toAnnounce.exchange(false, std::memory_order_acq_rel))
            entry.parameter->sendValueChangedMessageToListeners(entry.parameter->getValue());
}

bool ClapParameters::hasMainThreadWork() const
{
    return hostValuesWaiting.load(std::memory_order_acquire) || textRescanWanted.load(std::memory_order_acquire);
}

bool ClapParameters::takeTextRescan()
{
    return textRescanWanted.exchange(false, std::memory_order_acq_rel);
}

bool ClapParameters::isHostChange() const
{
    // The audio thread is checked first because the thread-local counter is never touched there;
    // its host changes use the plain flag instead.
    return audioThread.isCurrent() ? audioThreadHostChange : hostChangeDepth > 0;
}

void ClapParameters::wantFlush()
{
    // On the audio thread the changes leave with the process or flush call under way.
    if (audioThread.isCurrent())
        return;
    // Only the caller that turns flushRequested from false to true asks the host; later changes
    // made before the host takes them share that one request.
    if (!flushRequested.exchange(true, std::memory_order_acq_rel) && onFlushWanted)
        onFlushWanted();
}

void ClapParameters::wakeMainThread()
{
    if (!audioThread.isCurrent() && onMainThreadWorkWaiting)
        onMainThreadWorkWaiting();
}

void ClapParameters::noteTextsMayChange(const Entry& entry)
{
    const auto context = capabilities.valueTextContext();
    // The exchange stores the new context and reports whether it differed, so only one caller sees
    // each change of context.
    const bool contextChanged = textContext.exchange(context, std::memory_order_acq_rel) != context;
    // If a rescan is already wanted, the earlier wake covers this one, so the main thread is woken
    // once per request.
    if ((entry.switchesTexts || contextChanged) && !textRescanWanted.exchange(true, std::memory_order_acq_rel))
        wakeMainThread();
}

void ClapParameters::markPending(int parameterIndex, Token token, float normalised)
{
    auto* entry = entryAt(parameterIndex);
    if (entry == nullptr)
        return;
    // Texts are checked on every value change, the host's own included, because the host must
    // reread the texts a switch changed whoever moved it.
    if (token == Token::value)
        noteTextsMayChange(*entry);
    if (isHostChange())
        return;

    // Only the latest value is kept, so several value changes in one batch leave as one value
    // event.
    if (token == Token::value)
        entry->valueForHost.store(normalised, std::memory_order_relaxed);

    // A compare-exchange loop: a marker running at the same time on another thread retries with
    // the refreshed bits, so no token is lost.
    auto bits = entry->pending.load(std::memory_order_relaxed);
    for (;;)
    {
        // The batch's first gesture end splits it: what comes after goes to the later bits.
        const bool afterEnd = (bits & kEnd) != 0;
        auto next = bits;
        switch (token)
        {
            case Token::begin:
                // A begin after the first end clears any later end. Begin, end, begin, end, begin
                // leaves kBegin|kEnd|kLaterBegin: one closed gesture and one open gesture, with
                // the middle gesture merged into the last.
                next = afterEnd ? ((bits | kLaterBegin) & ~static_cast<uint32_t>(kLaterEnd)) : (bits | kBegin);
                break;
            case Token::value:
                next = bits | (afterEnd ? kLaterValue : kValue);
                break;
            case Token::end:
                // The value at the first end is kept apart, because later values overwrite
                // valueForHost before the host takes them.
                if (!afterEnd)
                    entry->firstGestureValue.store(entry->valueForHost.load(std::memory_order_relaxed),
                                                   std::memory_order_relaxed);
                next = bits | (afterEnd ? kLaterEnd : kEnd);
                break;
        }
        if (entry->pending.compare_exchange_weak(bits, next, std::memory_order_release, std::memory_order_relaxed))
            break;
    }
    // Stored after the entry's bits, with release, so a consumer that sees the flag also sees the
    // bits.
    changesPending.store(true, std::memory_order_release);
    wantFlush();
}

void ClapParameters::audioProcessorParameterChanged(juce::AudioProcessor*, int index, float newValue)
{
    markPending(index, Token::value, newValue);
}

void ClapParameters::audioProcessorParameterChangeGestureBegin(juce::AudioProcessor*, int index)
{
    markPending(index, Token::begin, 0.0f);
}

void ClapParameters::audioProcessorParameterChangeGestureEnd(juce::AudioProcessor*, int index)
{
    markPending(index, Token::end, 0.0f);
}

void ClapParameters::audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails& details)
{
    // A state change that the host caused itself, inside a host-change scope, is not reported back
    // to it.
    if (details.nonParameterStateChanged && !isHostChange() && onNonParameterStateChanged)
        onNonParameterStateChanged();
}

void ClapParameters::pushChangesToHost(const clap::OutputEvents& out)
{
    // The host is taking changes now: a change from here on asks for a flush again, also
    // when this call cannot push everything.
    flushRequested.store(false, std::memory_order_release);
    // Cleared before the entries are read, so a change marked during the scan sets it again and is
    // not missed.
    if (!changesPending.exchange(false, std::memory_order_acq_rel))
        return;

    // The event order per parameter: the first gesture's begin, value and end, then the later
    // part's.
    constexpr uint32_t kOrder[] = {kBegin, kValue, kEnd, kLaterBegin, kLaterValue, kLaterEnd};
    for (uint32_t i = 0; i < numEntries; ++i)
    {
        auto& entry = entries[i];
        // Takes and clears the bits in one step; tokens marked after this exchange wait for the
        // next call.
        const auto bits = entry.pending.exchange(0, std::memory_order_acquire);
        if (bits == 0)
            continue;

        for (size_t step = 0; step < std::size(kOrder); ++step)
        {
            const auto bit = kOrder[step];
            if ((bits & bit) == 0)
                continue;

            bool pushed = true;
            if (bit == kBegin || bit == kLaterBegin)
            {
                // No second begin is sent while the host still has this parameter's gesture open
                // from an earlier call.
                if (!entry.gestureOpenAtHost)
                {
                    const clap::ParamGestureEvent begin{
                        {sizeof(clap::ParamGestureEvent), 0, clap::kCoreEventSpace, clap::kEventParamGestureBegin, 0},
                        entry.id};
                    pushed = out.tryPush(&out, &begin.header);
                    entry.gestureOpenAtHost = pushed;
                }
            }
            else if (bit == kValue || bit == kLaterValue)
            {
                // The first gesture's own last value when another part follows it.
                const auto normalised = bit == kValue && (bits & kEnd) != 0
                                            ? entry.firstGestureValue.load(std::memory_order_relaxed)
                                            : entry.valueForHost.load(std::memory_order_relaxed);
                // Begin, set 0.3, end, begin, set 0.7 in one batch sends 0.3 inside the first
                // gesture and 0.7 inside the second. The don't-record flag follows
                // gestureOpenAtHost, meaning what the host has actually received.
                const clap::ParamValueEvent value{
                    {sizeof(clap::ParamValueEvent), 0, clap::kCoreEventSpace, clap::kEventParamValue,
                     entry.gestureOpenAtHost ? 0u : static_cast<uint32_t>(clap::kEventDontRecord)},
                    entry.id,
                    nullptr,
                    -1,
                    -1,
                    -1,
                    -1,
                    static_cast<double>(entry.parameter->convertFrom0to1(normalised))};
                pushed = out.tryPush(&out, &value.header);
            }
            else if (entry.gestureOpenAtHost)
            {
                // An end is sent only while the host has this gesture open, so the host never gets
                // an end without a begin.
                const clap::ParamGestureEvent end{
                    {sizeof(clap::ParamGestureEvent), 0, clap::kCoreEventSpace, clap::kEventParamGestureEnd, 0},
                    entry.id};
                pushed = out.tryPush(&out, &end.header);
                entry.gestureOpenAtHost = !pushed;
            }

            if (!pushed)
            {
                // The host's list is full: what is left waits for the next call.
                uint32_t left = 0;
                // Keeps the refused step and every step after it; the bits before it were
                // delivered.
                for (size_t rest = step; rest < std::size(kOrder); ++rest)
                    left |= bits & kOrder[rest];
                // Once the first gesture has ended at the host, what is left is the batch's
                // first part again.
                if (step >= 3)
                    left >>= 3;
                // Shifting by 3 moves the later bits into the first-part positions; a left-over
                // kLaterEnd (32) becomes kEnd (4).
                entry.pending.fetch_or(left, std::memory_order_release);
                changesPending.store(true, std::memory_order_release);
                // Stops at the first refusal. Entries after this one still hold their bits for the
                // next call.
                return;
            }
        }
    }
}
