#include "plugin/clap/ClapParameters.h"

#include "processor/TypedTextParameter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
thread_local int hostChangeDepth = 0;

void copyText(const juce::String& text, char* destination, size_t capacity)
{
    std::memset(destination, 0, capacity);
    text.copyToUTF8(destination, capacity);
}
} // namespace

ClapParameters::HostChangeScope::HostChangeScope()
{
    ++hostChangeDepth;
}

ClapParameters::HostChangeScope::~HostChangeScope()
{
    --hostChangeDepth;
}

clap::Id ClapParameters::idForText(const char* parameterId)
{
    uint32_t hash = 2166136261u;
    for (auto* c = reinterpret_cast<const unsigned char*>(parameterId); *c != 0; ++c)
        hash = (hash ^ *c) * 16777619u;
    return hash;
}

ClapParameters::ClapParameters(juce::AudioProcessor& processorToUse) : processor(processorToUse)
{
    const auto& parameters = processor.getParameters();
    entries = std::make_unique<Entry[]>(static_cast<size_t>(parameters.size()));
    for (auto* parameter : parameters)
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*>(parameter);
        if (ranged == nullptr)
            continue;
        auto& entry = entries[numEntries];
        entry.id = idForText(ranged->getParameterID().toRawUTF8());
        entry.parameter = ranged;
        entry.maximum = ranged->getNormalisableRange().end;
        byId.emplace_back(entry.id, static_cast<int>(numEntries));
        ++numEntries;
    }
    std::sort(byId.begin(), byId.end());
    // Two IDs with one hash would make one of them unreachable; the parameter tests check
    // that the table has none.
    jassert(std::adjacent_find(byId.begin(), byId.end(), [](auto& a, auto& b) { return a.first == b.first; }) ==
            byId.end());

    processor.addListener(this);
}

ClapParameters::~ClapParameters()
{
    processor.removeListener(this);
}

const ClapParameters::Entry* ClapParameters::find(clap::Id id) const
{
    const auto at = std::lower_bound(byId.begin(), byId.end(), std::make_pair(id, -1));
    if (at == byId.end() || at->first != id)
        return nullptr;
    return &entries[static_cast<size_t>(at->second)];
}

ClapParameters::Entry* ClapParameters::find(clap::Id id)
{
    return const_cast<Entry*>(static_cast<const ClapParameters*>(this)->find(id));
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
    copyText(parameter.getName(static_cast<int>(clap::kNameSize) - 1), info.name, sizeof(info.name));
    copyText({}, info.module, sizeof(info.module));
    info.minValue = range.start;
    info.maxValue = range.end;
    info.defaultValue = range.convertFrom0to1(parameter.getDefaultValue());
    return true;
}

bool ClapParameters::getValue(clap::Id id, double& plainValue) const
{
    const auto* entry = find(id);
    if (entry == nullptr)
        return false;
    plainValue = entry->parameter->convertFrom0to1(entry->parameter->getValue());
    return true;
}

bool ClapParameters::valueToText(clap::Id id, double plainValue, char* text, uint32_t capacity) const
{
    const auto* entry = find(id);
    if (entry == nullptr || text == nullptr || capacity == 0 || !std::isfinite(plainValue))
        return false;
    const auto normalised = entry->parameter->convertTo0to1(static_cast<float>(plainValue));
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
    if (typed == nullptr)
        return false;
    const auto plain = typed->readTypedText(juce::String::fromUTF8(text));
    if (!plain)
        return false;
    const auto& range = entry->parameter->getNormalisableRange();
    plainValue = juce::jlimit(range.start, range.end, *plain);
    return true;
}

bool ClapParameters::applyHostValue(const clap::ParamValueEvent& event)
{
    auto* entry = find(event.paramId);
    if (entry == nullptr || !std::isfinite(event.value))
        return false;
    auto& parameter = *entry->parameter;
    const auto normalised = juce::jlimit(0.0f, 1.0f, parameter.convertTo0to1(static_cast<float>(event.value)));
    if (normalised != parameter.getValue())
    {
        const HostChangeScope hostChange;
        parameter.setValueNotifyingHost(normalised);
    }
    return true;
}

void ClapParameters::markPending(int index, uint32_t bits, float normalised)
{
    if (hostChangeDepth > 0 || !juce::isPositiveAndBelow(index, static_cast<int>(numEntries)))
        return;
    auto& entry = entries[static_cast<size_t>(index)];
    if ((bits & kValue) != 0)
        entry.valueForHost.store(normalised, std::memory_order_relaxed);
    entry.pending.fetch_or(bits, std::memory_order_release);
    if (!changesPending.exchange(true, std::memory_order_acq_rel) && onChangesWaiting)
        onChangesWaiting();
}

void ClapParameters::audioProcessorParameterChanged(juce::AudioProcessor*, int index, float newValue)
{
    markPending(index, kValue, newValue);
}

void ClapParameters::audioProcessorParameterChangeGestureBegin(juce::AudioProcessor*, int index)
{
    markPending(index, kBegin, 0.0f);
}

void ClapParameters::audioProcessorParameterChangeGestureEnd(juce::AudioProcessor*, int index)
{
    markPending(index, kEnd, 0.0f);
}

void ClapParameters::audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails& details)
{
    if (details.nonParameterStateChanged && hostChangeDepth == 0 && onNonParameterStateChanged)
        onNonParameterStateChanged();
}

void ClapParameters::pushChangesToHost(const clap::OutputEvents& out)
{
    if (!changesPending.exchange(false, std::memory_order_acq_rel))
        return;

    for (uint32_t i = 0; i < numEntries; ++i)
    {
        auto& entry = entries[i];
        const auto bits = entry.pending.exchange(0, std::memory_order_acquire);
        if (bits == 0)
            continue;

        bool pushed = true;
        if ((bits & kBegin) != 0 && !entry.gestureOpenAtHost)
        {
            const clap::ParamGestureEvent begin{
                {sizeof(clap::ParamGestureEvent), 0, clap::kCoreEventSpace, clap::kEventParamGestureBegin, 0},
                entry.id};
            pushed = out.tryPush(&out, &begin.header);
            entry.gestureOpenAtHost = pushed;
        }
        if (pushed && (bits & kValue) != 0)
        {
            const auto normalised = entry.valueForHost.load(std::memory_order_relaxed);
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
        if (pushed && (bits & kEnd) != 0 && entry.gestureOpenAtHost)
        {
            const clap::ParamGestureEvent end{
                {sizeof(clap::ParamGestureEvent), 0, clap::kCoreEventSpace, clap::kEventParamGestureEnd, 0}, entry.id};
            pushed = out.tryPush(&out, &end.header);
            entry.gestureOpenAtHost = !pushed;
        }

        if (!pushed)
        {
            // The host's list is full: keep what is left for the next call.
            entry.pending.fetch_or(bits, std::memory_order_release);
            changesPending.store(true, std::memory_order_release);
            return;
        }
    }
}
