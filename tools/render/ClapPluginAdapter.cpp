/*
 * Wraps a hosted CLAP plug-in as a JUCE AudioPluginInstance for the render host: load opens the
 * library, creates the plug-in and refuses one without audio output, and the constructor exposes
 * each CLAP parameter as a Parameter. Parameter changes and note expressions go onto a timeline
 * keyed by absolute sample position. processBlock takes that block's share of the timeline, adds
 * the block's MIDI and a transport built from the play head, calls the plug-in and advances
 * position. Until prepareToPlay has activated the plug-in, processBlock outputs silence.
 */
#include "ClapPluginAdapter.h"
#include "engine/OutsideText.h"

#include <cmath>
#include <cstring>

namespace render
{
namespace
{
// The render host drives everything from its one thread and runs no main loop of its own, so
// the plug-in keeps its own message thread.
constexpr clapHost::HostFeatures kFeatures{false, false, true, true};

// Sets a flag for each field the play head reports and leaves the others zero. Beat and second
// positions become fixed point by multiplying by kBeatTimeFactor and rounding to the nearest
// integer; bar start and bar count fall back to zero when the position is known but the bar is
// not.
clap::TransportEvent transportFrom(const juce::AudioPlayHead::PositionInfo& info)
{
    clap::TransportEvent t{};
    t.header = {sizeof(clap::TransportEvent), 0, clap::kCoreEventSpace, clap::kEventTransport, 0};
    auto fixed = [](double value) { return static_cast<int64_t>(std::llround(value * clap::kBeatTimeFactor)); };
    if (const auto bpm = info.getBpm())
    {
        t.flags |= clap::kTransportHasTempo;
        t.tempo = *bpm;
    }
    if (const auto ppq = info.getPpqPosition())
    {
        t.flags |= clap::kTransportHasBeatsTimeline;
        t.songPositionBeats = fixed(*ppq);
        t.barStart = fixed(info.getPpqPositionOfLastBarStart().orFallback(0.0));
        t.barNumber = static_cast<int32_t>(info.getBarCount().orFallback(0));
    }
    if (const auto seconds = info.getTimeInSeconds())
    {
        t.flags |= clap::kTransportHasSecondsTimeline;
        t.songPositionSeconds = fixed(*seconds);
    }
    if (const auto signature = info.getTimeSignature())
    {
        t.flags |= clap::kTransportHasTimeSignature;
        t.timeSignatureNumerator = static_cast<uint16_t>(signature->numerator);
        t.timeSignatureDenominator = static_cast<uint16_t>(signature->denominator);
    }
    if (info.getIsPlaying())
        t.flags |= clap::kTransportIsPlaying;
    return t;
}
} // namespace

// A CLAP parameter seen through JUCE's parameter interface: values normalised over the plain
// range; a change takes effect at the start of the next block.
class ClapPluginAdapter::Parameter : public juce::HostedAudioProcessorParameter
{
public:
    // info is held by value, so each Parameter keeps the range it was built with; owner must
    // outlive it.
    Parameter(ClapPluginAdapter& ownerToUse, const clap::ParamInfo& infoToUse) : owner(ownerToUse), info(infoToUse) {}

    juce::String getParameterID() const override { return juce::String(info.id); }
    // Reads the plug-in's current value, or its default when it reports none, so a value set
    // through setValue shows only once a block has carried it to the plug-in.
    float getValue() const override { return normalise(owner.plugin->value(info.id).value_or(info.defaultValue)); }
    void setValue(float newValue) override
    {
        // Maps 0 to 1 back onto the plain range, for example 0.25 over 20 to 100 gives 20 + 0.25 ×
        // 80 = 40, and schedules it at the current position, the start of the next processBlock.
        owner.scheduleParameter(owner.position, info.id, info.minValue + newValue * (info.maxValue - info.minValue));
    }
    float getDefaultValue() const override { return normalise(info.defaultValue); }
    juce::String getName(int maximumLength) const override
    {
        // The name is a fixed char array that may fill it without a terminating zero, so strnlen
        // bounds it; a name that is not UTF-8 becomes empty.
        const std::string_view name(info.name, strnlen(info.name, sizeof(info.name)));
        return outsidetext::fromUtf8(name).value_or(juce::String()).substring(0, maximumLength);
    }
    juce::String getLabel() const override { return {}; }
    juce::String getText(float value, int) const override
    {
        const auto text = owner.plugin->valueText(info.id, info.minValue + value * (info.maxValue - info.minValue));
        return outsidetext::fromUtf8(text).value_or(juce::String());
    }
    // Parses the number as it stands without mapping it to the normalised range, and gives 0 for
    // text that does not start with one.
    float getValueForText(const juce::String& text) const override { return text.getFloatValue(); }
    bool isAutomatable() const override { return (info.flags & clap::kParamIsAutomatable) != 0; }

private:
    float normalise(double plain) const
    {
        const double span = info.maxValue - info.minValue;
        // A zero or inverted range gives 0 instead of a division by zero or a flipped value.
        return span > 0.0 ? static_cast<float>((plain - info.minValue) / span) : 0.0f;
    }

    ClapPluginAdapter& owner;
    clap::ParamInfo info;
};

// Each step returns null on failure; the first two leave their own message in error, and only the
// missing-output case is worded here.
std::unique_ptr<ClapPluginAdapter> ClapPluginAdapter::load(const juce::File& file, std::string& error)
{
    auto library = clapHost::Library::open(file.getFullPathName().toStdString(), error);
    if (library == nullptr)
        return nullptr;
    auto plugin = clapHost::HostedPlugin::create(*library, {}, error, kFeatures);
    if (plugin == nullptr)
        return nullptr;
    const auto* audioPorts = plugin->extension<clap::PluginAudioPorts>(clap::kExtAudioPorts);
    // The false asks for output ports; a plug-in with none could not fill the stereo buffer
    // processBlock hands it.
    if (audioPorts == nullptr || audioPorts->count(&plugin->plugin(), false) == 0)
    {
        error = "the plug-in has no audio output";
        return nullptr;
    }
    return std::unique_ptr<ClapPluginAdapter>(new ClapPluginAdapter(std::move(library), std::move(plugin)));
}

ClapPluginAdapter::ClapPluginAdapter(std::unique_ptr<clapHost::Library> libraryToUse,
                                     std::unique_ptr<clapHost::HostedPlugin> pluginToUse)
    : juce::AudioPluginInstance(BusesProperties().withOutput("Output", juce::AudioChannelSet::stereo(), true)),
      library(std::move(libraryToUse)), plugin(std::move(pluginToUse)), name(plugin->plugin().desc->name)
{
    for (const auto& info : plugin->parameters())
        addHostedParameter(std::make_unique<Parameter>(*this, info));
}

// The explicit resets destroy the plug-in before the library its code was loaded from, whatever
// order the members are declared in.
ClapPluginAdapter::~ClapPluginAdapter()
{
    plugin.reset();
    library.reset();
}

void ClapPluginAdapter::fillInPluginDescription(juce::PluginDescription& description) const
{
    const auto& descriptor = *plugin->plugin().desc;
    description.name = descriptor.name;
    description.descriptiveName = descriptor.name;
    description.pluginFormatName = "CLAP";
    description.manufacturerName = descriptor.vendor;
    description.version = descriptor.version;
    description.isInstrument = true;
    description.numInputChannels = 0;
    description.numOutputChannels = 2;
}

// A sample earlier than position is clamped to position, so a late change lands at the start of
// the next block instead of in one already rendered.
void ClapPluginAdapter::scheduleParameter(juce::int64 sample, clap::Id id, double plainValue)
{
    const auto event = clapHost::paramValue(0, id, plainValue);
    timeline.add(static_cast<uint64_t>(std::max<juce::int64>(sample, position)), event.header);
}

void ClapPluginAdapter::scheduleExpression(juce::int64 sample, int key, int32_t expressionId, double value)
{
    const auto event = clapHost::noteExpression(0, expressionId, static_cast<int16_t>(key), value);
    timeline.add(static_cast<uint64_t>(std::max<juce::int64>(sample, position)), event.header);
}

// The plug-in hears of offline rendering only when it offers the render extension; otherwise only
// JUCE's flag changes.
void ClapPluginAdapter::setNonRealtime(bool isNonRealtime) noexcept
{
    juce::AudioPluginInstance::setNonRealtime(isNonRealtime);
    if (const auto* render = plugin->extension<clap::PluginRender>(clap::kExtRender))
        render->set(&plugin->plugin(), isNonRealtime ? clap::kRenderOffline : clap::kRenderRealtime);
}

// releaseResources first, so a second prepare deactivates before activating again with the new
// rate and block size (at least 1). If activation fails, processing stays off; position restarts
// at zero, so later schedules count from here.
void ClapPluginAdapter::prepareToPlay(double sampleRate, int maximumBlockSize)
{
    releaseResources();
    if (plugin->activate(sampleRate, 1, static_cast<uint32_t>(std::max(1, maximumBlockSize))))
        plugin->startProcessing();
    position = 0;
}

void ClapPluginAdapter::releaseResources()
{
    // Processing must stop before deactivation, and each step runs only from its matching state,
    // so a second release does nothing.
    if (plugin->isProcessing())
        plugin->stopProcessing();
    if (plugin->isActive())
        plugin->deactivate();
}

void ClapPluginAdapter::processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    // The buffer is cleared first so a skipped block is silence; fewer than two channels also
    // skip, as the plug-in writes a stereo pair.
    const int n = buffer.getNumSamples();
    buffer.clear();
    if (!plugin->isProcessing() || buffer.getNumChannels() < 2)
        return;

    // The scheduled events of this block, then the block's MIDI: notes as note events (the
    // plug-in's preferred dialect), everything else as MIDI.
    timeline.takeBlock(static_cast<uint64_t>(position), static_cast<uint32_t>(n), in);
    for (const auto metadata : midi)
    {
        const auto message = metadata.getMessage();
        // Clamps each time into the block: an event at or past n lands on the last frame, a
        // negative one on the first.
        const auto time = static_cast<uint32_t>(juce::jlimit(0, n - 1, metadata.samplePosition));
        // JUCE's channels 1 to 16 become CLAP's 0 to 15.
        const auto channel = static_cast<int16_t>(message.getChannel() - 1);
        const auto key = static_cast<int16_t>(message.getNoteNumber());
        if (message.isNoteOn())
        {
            const auto note = clapHost::noteEvent(clap::kEventNoteOn, time, channel, key, message.getFloatVelocity());
            in.add(note.header);
        }
        else if (message.isNoteOff())
        {
            const auto note = clapHost::noteEvent(clap::kEventNoteOff, time, channel, key, message.getFloatVelocity());
            in.add(note.header);
        }
        else if (message.getRawDataSize() <= 3 && !message.isSysEx())
        {
            const auto* raw = message.getRawData();
            const auto size = message.getRawDataSize();
            const auto event = clapHost::midiEvent(time, raw[0], size > 1 ? raw[1] : 0, size > 2 ? raw[2] : 0);
            in.add(event.header);
        }
    }

    std::optional<clap::TransportEvent> transport;
    if (auto* head = getPlayHead())
        if (const auto info = head->getPosition())
            transport = transportFrom(*info);

    // out is emptied each block and not read afterwards, so the plug-in's output events are
    // discarded.
    out.clear();
    plugin->process(static_cast<uint32_t>(n), buffer.getWritePointer(0), buffer.getWritePointer(1), in, out,
                    transport ? &*transport : nullptr);
    // position counts the frames rendered since prepareToPlay, the clock scheduleParameter and
    // scheduleExpression compare against.
    position += n;
}

void ClapPluginAdapter::getStateInformation(juce::MemoryBlock& destination)
{
    std::vector<uint8_t> bytes;
    // Reset first so a failed save leaves destination empty rather than holding earlier bytes.
    destination.reset();
    if (plugin->saveState(bytes))
        destination.append(bytes.data(), bytes.size());
}

void ClapPluginAdapter::setStateInformation(const void* data, int size)
{
    const auto* bytes = static_cast<const uint8_t*>(data);
    // A negative size gives an empty vector instead of a read out of range; whether the load
    // succeeded is not reported.
    plugin->loadState(std::vector<uint8_t>(bytes, bytes + std::max(0, size)));
}

} // namespace render
