// The headless render host. Loads a VST3 or VST2 plug-in binary, optionally restores a state
// block or a preset, plays notes into it block by block with a steady transport, writes the
// result as a stereo WAV file and prints the processing cost and the peak level.
#include "ClapPluginAdapter.h"
#include "HostEvents.h"
#include "HostTransport.h"
#include "HostedState.h"
#include "InputFile.h"
#include "NoteSchedule.h"
#include "RenderOptions.h"
#include "engine/OutsideText.h"
#include "processor/FileWriter.h"
#include "processor/PresetText.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <clocale>
#include <cmath>
#include <cstdio>

namespace
{
// Exit codes, so scripts can tell a typing error from a missing file.
enum ExitCode
{
    // Success, including --help and --list.
    kOk = 0,
    // Command-line errors: non-UTF-8 or unparsable options, malformed notes or lists, unknown
    // parameters, and a feature the loaded format lacks.
    kBadArgument = 2,
    // The plug-in file is missing or could not be loaded.
    kPluginUnusable = 3,
    // A MIDI, state or preset file could not be read.
    kInputUnreadable = 4,
    // The WAV file or the saved state could not be written, or the state could not be read back
    // out of its wrapper.
    kOutputFailed = 5,
    // Rendering produced NaN or infinite samples; the WAV and any saved state are still written
    // before this is returned.
    kNotFinite = 6
};

// Release tail rendered after the last note when no length is given.
constexpr double kTailSeconds = 2.0;
// Length rendered when the schedule has no events and no length is given, so a render driven only
// by state or parameter changes still lasts two seconds.
constexpr double kSilentSeconds = 2.0;
// A state file is the plug-in's block as --save-state writes it, so the largest text decides.
constexpr auto kLargestStateFile = static_cast<juce::int64>(PresetText::kLargestStateBlock);

// Prefixes "render: " on stderr and hands back the code, so a caller can fail and return in one
// statement.
int fail(int code, const std::string& message)
{
    std::fprintf(stderr, "render: %s\n", message.c_str());
    return code;
}

// An argument's text; main has refused the command line if any argument is not UTF-8.
juce::String argumentText(const std::string& argument)
{
    return outsidetext::fromUtf8(argument).value_or(juce::String());
}

juce::File absoluteFile(const std::string& path)
{
    // Relative paths resolve against the working directory at the time of the call.
    return juce::File::getCurrentWorkingDirectory().getChildFile(argumentText(path));
}

std::unique_ptr<juce::AudioPluginInstance> loadPlugin(juce::AudioPluginFormatManager& formats, const juce::File& file,
                                                      const render::Options& options, std::string& error)
{
    // CLAP files go by extension to the adapter, since the format manager built in run holds only
    // VST3 and VST2.
    if (file.hasFileExtension(".clap"))
        return render::ClapPluginAdapter::load(file, error);

    juce::OwnedArray<juce::PluginDescription> types;
    // Once one format has found types the others are skipped, and only the first type found is
    // instantiated, so a file holding several plug-ins yields its first.
    for (auto* format : formats.getFormats())
        if (types.isEmpty() && format->fileMightContainThisPluginType(file.getFullPathName()))
            format->findAllTypesForFile(types, file.getFullPathName());

    if (types.isEmpty())
    {
        error = "not a loadable VST3, VST2 or CLAP plug-in: " + file.getFullPathName().toStdString();
        return nullptr;
    }

    juce::String message;
    auto instance = formats.createPluginInstance(*types[0], options.sampleRate, options.blockSize, message);
    if (instance == nullptr)
        error = "cannot load " + file.getFullPathName().toStdString() + ": " + message.toStdString();
    return instance;
}

void listParameters(juce::AudioPluginInstance& instance)
{
    int index = 0;
    for (auto* parameter : instance.getParameters())
    {
        juce::String id = juce::String(index);
        if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*>(parameter))
            id = hosted->getParameterID();
        // One tab-separated line per parameter: host index, parameter ID (the index again when the
        // parameter is not a hosted one), name up to 1024 characters, and the current value as
        // text.
        std::printf("%d\t%s\t%s\t%s\n", index, id.toRawUTF8(), parameter->getName(1024).toRawUTF8(),
                    parameter->getCurrentValueAsText().toRawUTF8());
        ++index;
    }
}

// A parameter change with its parameter found and its time in samples.
struct TimedChange
{
    // Absolute sample from the start of rendering, rounded from seconds.
    juce::int64 sample;
    juce::AudioProcessorParameter* parameter;
    // Passed to setValue as a float, so it is the normalised value these formats take.
    double value;
};

juce::AudioProcessorParameter* findParameter(juce::AudioPluginInstance& instance, const std::string& nameOrIndex)
{
    const auto& parameters = instance.getParameters();
    const auto key = argumentText(nameOrIndex);
    // A string of digits is an index when it is in range; otherwise, as "999" on a plug-in with 50
    // parameters, it is compared with names. The first parameter whose name matches exactly wins,
    // and null means none matched.
    if (key.containsOnly("0123456789") && key.getIntValue() < parameters.size())
        return parameters[key.getIntValue()];
    for (auto* parameter : parameters)
        if (parameter->getName(1024) == key)
            return parameter;
    return nullptr;
}

bool readSchedule(const render::Options& options, render::Schedule& schedule, std::string& error, int& code)
{
    // The failure code is chosen per source: a bad note list is a command-line error, a bad MIDI
    // file is unreadable input, and the demo cannot fail.
    code = kInputUnreadable;
    // --demo wins over --notes, which wins over --midi; with none the schedule stays empty and
    // rendering lasts kSilentSeconds unless a length is given.
    if (options.demo)
        schedule = render::demoPhrase();
    else if (!options.notes.empty())
    {
        code = kBadArgument;
        return render::parseNoteList(options.notes, schedule, error);
    }
    else if (!options.midiFile.empty())
        return render::readMidiFile(absoluteFile(options.midiFile), schedule, error);
    return true;
}

bool readStateBlock(const render::Options& options, juce::MemoryBlock& block, std::string& error)
{
    // Called only when one of the two is given; a preset file wins and is parsed as XML into a
    // state block, while a state file is taken as raw bytes up to kLargestStateFile.
    if (!options.presetFile.empty())
        return render::presetFileToStateBlock(absoluteFile(options.presetFile), block, error);

    return render::readInputFile(absoluteFile(options.stateFile), kLargestStateFile, "state", block, error);
}

// The WAV writer's stream, over the writer that replaces the output file only once it is whole.
class ReplacingStream : public juce::OutputStream
{
public:
    // Holds a reference only, so the FileWriter must outlive the WAV writer that comes to own this
    // stream; run declares it first and resets the writer before committing.
    explicit ReplacingStream(FileWriter& fileWriter) : file(fileWriter) {}
    void flush() override {}
    bool setPosition(juce::int64 position) override { return file.setPosition(position); }
    juce::int64 getPosition() override { return file.getPosition(); }
    bool write(const void* data, size_t size) override { return file.write(data, size); }

private:
    FileWriter& file;
};

struct RenderResult
{
    // totalSamples over the sample rate, the length actually rendered.
    double secondsRendered = 0.0;
    // Time spent inside processBlock only.
    double secondsSpent = 0.0;
    // Largest absolute value among finite samples of the two written channels.
    float peak = 0.0f;
    // Count of NaN or infinite samples over both written channels.
    juce::int64 nonFinite = 0;
};

RenderResult renderSchedule(juce::AudioPluginInstance& instance, const render::Schedule& schedule,
                            const std::vector<TimedChange>& changes, const render::Options& options,
                            render::HostTransport& transport, juce::AudioFormatWriter* writer)
{
    // Length is --seconds if given, else the last event plus kTailSeconds, else kSilentSeconds;
    // the demo gives 3.9 + 2 = 5.9 s, which at 48000 Hz is 283200 samples.
    const double seconds = options.seconds.value_or(
        schedule.events.getNumEvents() > 0 ? schedule.endSeconds + kTailSeconds : kSilentSeconds);
    const auto totalSamples = static_cast<juce::int64>(std::llround(seconds * options.sampleRate));
    // processBlock works in place on one buffer, so it needs room for every input and every output
    // channel, and at least two for the stereo copy.
    const int channels = std::max({instance.getTotalNumInputChannels(), instance.getTotalNumOutputChannels(), 2});
    const int outputs = instance.getTotalNumOutputChannels();

    juce::AudioBuffer<float> buffer(channels, options.blockSize);
    juce::AudioBuffer<float> stereo(2, options.blockSize);
    juce::MidiBuffer midi;
    RenderResult result;
    int nextEvent = 0;
    size_t nextChange = 0;
    juce::int64 ticks = 0;

    for (juce::int64 position = 0; position < totalSamples; position += options.blockSize)
    {
        // The last block may be short: 283200 samples in blocks of 512 are 553 full blocks and a
        // final one of 64.
        const int n = static_cast<int>(std::min<juce::int64>(options.blockSize, totalSamples - position));
        // With avoidReallocating set, shrinking for the last block keeps the memory, so the loop
        // does not allocate.
        buffer.setSize(channels, n, false, false, true);
        buffer.clear();
        midi.clear();
        // Events are sorted, so the scan stops at the first one at or past this block's end and
        // resumes there next block; one that rounds to before the block start goes at offset 0.
        for (; nextEvent < schedule.events.getNumEvents(); ++nextEvent)
        {
            const auto& message = schedule.events.getEventPointer(nextEvent)->message;
            const auto at = static_cast<juce::int64>(std::llround(message.getTimeStamp() * options.sampleRate));
            if (at >= position + n)
                break;
            midi.addEvent(message, static_cast<int>(std::max<juce::int64>(0, at - position)));
        }
        // Formats without sample-accurate parameter events get the change at the block's start.
        for (; nextChange < changes.size() && changes[nextChange].sample < position + n; ++nextChange)
            changes[nextChange].parameter->setValue(static_cast<float>(changes[nextChange].value));

        // Only processBlock is timed, so the cost leaves out the copying, peak measurement and
        // disk writes.
        const auto start = juce::Time::getHighResolutionTicks();
        instance.processBlock(buffer, midi);
        ticks += juce::Time::getHighResolutionTicks() - start;
        // The transport moves on after the block, so each processBlock sees the position of its
        // own first sample.
        transport.advance(n);

        stereo.setSize(2, n, false, false, true);
        for (int c = 0; c < 2; ++c)
            stereo.copyFrom(c, 0, buffer, outputs == 1 ? 0 : c, 0, n);
        for (int c = 0; c < 2; ++c)
        {
            for (int i = 0; i < n; ++i)
            {
                const float x = stereo.getSample(c, i);
                // Non-finite samples are counted instead of entering the peak, where a NaN or
                // infinity would swamp it.
                if (!std::isfinite(x))
                    ++result.nonFinite;
                else
                    result.peak = std::max(result.peak, std::abs(x));
            }
        }
        // Without --out the block is still rendered, so the cost and peak are still reported.
        if (writer != nullptr)
            writer->writeFromAudioSampleBuffer(stereo, 0, n);
    }

    result.secondsRendered = static_cast<double>(totalSamples) / options.sampleRate;
    result.secondsSpent = juce::Time::highResolutionTicksToSeconds(ticks);
    return result;
}

int run(const render::Options& options)
{
    const auto pluginFile = absoluteFile(options.plugin);
    if (!pluginFile.exists())
        return fail(kPluginUnusable, "plug-in not found: " + pluginFile.getFullPathName().toStdString());

    std::string error;
    int code = kOk;
    render::Schedule schedule;
    // The schedule and every command-line list are checked before the plug-in is loaded, so a
    // typing error fails without running any plug-in code.
    if (!readSchedule(options, schedule, error, code))
        return fail(code, error);

    std::vector<render::ParameterChange> parameterChanges;
    std::vector<render::NoteExpression> noteExpressions;
    std::vector<render::TypedValue> typedValues;
    if (!render::parseParameterChanges(options.parameterChanges, parameterChanges, error) ||
        !render::parseNoteExpressions(options.noteExpressions, noteExpressions, error) ||
        !render::parseTypedValues(options.typedValues, typedValues, error))
        return fail(kBadArgument, error);

    juce::MemoryBlock state;
    const bool hasState = !options.stateFile.empty() || !options.presetFile.empty();
    if (hasState && !readStateBlock(options, state, error))
        return fail(kInputUnreadable, error);

    juce::AudioPluginFormatManager formats;
    formats.addFormat(new juce::VST3PluginFormat());
    formats.addFormat(new juce::VSTPluginFormat());

    auto instance = loadPlugin(formats, pluginFile, options, error);
    if (instance == nullptr)
        return fail(kPluginUnusable, error);
    // The format name decides how state is wrapped and unwrapped and whether --type is accepted.
    const auto formatName = instance->getPluginDescription().pluginFormatName;
    auto* clap = dynamic_cast<render::ClapPluginAdapter*>(instance.get());
    // Note expressions reach only the CLAP adapter, so other formats refuse them here, before
    // anything is rendered.
    if (!noteExpressions.empty() && clap == nullptr)
        return fail(kBadArgument, "--expression needs a CLAP plug-in");

    instance->enableAllBuses();
    instance->setRateAndBufferSizeDetails(options.sampleRate, options.blockSize);
    if (hasState)
    {
        // The plug-in's own block is put into the envelope this format's hosting side takes.
        const auto hostState = render::wrapForHost(formatName, state);
        instance->setStateInformation(hostState.getData(), static_cast<int>(hostState.getSize()));
    }

    // JUCE hands a typed text to a VST3 plug-in to read; its VST2 hosting reads the number
    // itself, and the CLAP adapter applies values only while rendering.
    if (!typedValues.empty() && formatName != "VST3")
        return fail(kBadArgument, "--type needs a VST3 plug-in");
    // Typed values go in after the state, so they override what it restored.
    for (const auto& typed : typedValues)
    {
        auto* parameter = findParameter(*instance, typed.parameter);
        if (parameter == nullptr)
            return fail(kBadArgument, "no parameter \"" + typed.parameter + "\"");
        parameter->setValueNotifyingHost(parameter->getValueForText(argumentText(typed.text)));
    }

    // Listing comes after the state and typed values, so it shows their effect, and returns before
    // any output file is created.
    if (options.list)
    {
        listParameters(*instance);
        return kOk;
    }

    const auto outPath = options.outFile.empty() ? juce::File() : absoluteFile(options.outFile);
    const auto cannotWriteOut = "cannot write " + outPath.getFullPathName().toStdString();
    std::unique_ptr<FileWriter> outFile;
    std::unique_ptr<juce::AudioFormatWriter> writer;
    if (!options.outFile.empty())
    {
        outFile = std::make_unique<FileWriter>(outPath);
        if (outFile->opened())
        {
            // If no WAV writer is made, the stream is still owned here and is deleted when it goes
            // out of scope.
            auto stream = std::make_unique<ReplacingStream>(*outFile);
            juce::WavAudioFormat wav;
            writer.reset(
                wav.createWriterFor(stream.get(), options.sampleRate, 2, options.floatOutput ? 32 : 24, {}, 0));
            if (writer != nullptr)
                stream.release(); // the writer owns it now
        }
        // Covers both a file that could not be opened and a writer that could not be made.
        if (writer == nullptr)
            return fail(kOutputFailed, cannotWriteOut);
    }

    auto toSample = [&](double seconds) {
        // Rounds to the nearest sample: 1.25 s at 44100 Hz is sample 55125.
        return static_cast<juce::int64>(std::llround(seconds * options.sampleRate));
    };
    std::vector<TimedChange> blockChanges;
    for (const auto& change : parameterChanges)
    {
        auto* parameter = findParameter(*instance, change.parameter);
        if (parameter == nullptr)
            return fail(kBadArgument, "no parameter \"" + change.parameter + "\"");
        // A CLAP plug-in gets the change at its exact sample, by the number read from the
        // parameter's ID and in plain units; the other formats collect it for the block loop.
        if (clap != nullptr)
            clap->scheduleParameter(
                toSample(change.seconds),
                static_cast<clap::Id>(
                    dynamic_cast<juce::HostedAudioProcessorParameter&>(*parameter).getParameterID().getLargeIntValue()),
                change.value);
        else
            blockChanges.push_back({toSample(change.seconds), parameter, change.value});
    }
    // Stable, so changes at the same sample keep their command-line order and the later one is
    // applied last.
    std::stable_sort(blockChanges.begin(), blockChanges.end(),
                     [](const TimedChange& a, const TimedChange& b) { return a.sample < b.sample; });
    // clap is not null here, since expressions without a CLAP plug-in were refused above.
    for (const auto& expression : noteExpressions)
        clap->scheduleExpression(toSample(expression.seconds), expression.key, expression.expressionId,
                                 expression.value);

    render::HostTransport transport(options.sampleRate, options.tempo);
    // The transport is a local declared after the instance, so the play head is detached again
    // before the transport is destroyed.
    instance->setPlayHead(&transport);
    instance->setNonRealtime(true);
    instance->prepareToPlay(options.sampleRate, options.blockSize);
    const auto result = renderSchedule(*instance, schedule, blockChanges, options, transport, writer.get());
    instance->releaseResources();
    instance->setPlayHead(nullptr);
    // The WAV header is complete once its writer is gone.
    writer.reset();
    // Only on commit is the output file replaced; a commit that fails counts as an output failure.
    if (outFile != nullptr && !outFile->commit())
        return fail(kOutputFailed, cannotWriteOut);

    // Percent of real time spent in processBlock: 5.9 s rendered in 0.59 s is 10 %, and a zero
    // length reports 0.
    const double cost = result.secondsRendered > 0.0 ? 100.0 * result.secondsSpent / result.secondsRendered : 0.0;
    // A peak of 0.5 is about -6.02 dBFS, and complete silence prints as negative infinity.
    const double peakDb = result.peak > 0.0f ? 20.0 * std::log10(static_cast<double>(result.peak)) : -INFINITY;
    std::printf("rendered %.2f s at %.0f Hz in blocks of %d: cost %.2f %% of real time, peak %.2f dBFS\n",
                result.secondsRendered, options.sampleRate, options.blockSize, cost, peakDb);

    // The state is read after rendering, so it reflects the plug-in as the render left it.
    if (!options.saveStateFile.empty())
    {
        juce::MemoryBlock hostState;
        instance->getStateInformation(hostState);
        // Reduced to the plug-in's own block, the form a state file given with --state holds.
        const auto pluginState = render::unwrapFromHost(formatName, hostState);
        // Our plug-in's state is never empty: an empty one is a wrapper's state that could not be
        // read back, and an empty file would pass for a saved state.
        if (pluginState.isEmpty())
            return fail(kOutputFailed, "cannot read the plug-in's state back from its " + formatName.toStdString() +
                                           " wrapper for " + options.saveStateFile);
        if (!FileWriter::replace(
                absoluteFile(options.saveStateFile),
                std::string_view(static_cast<const char*>(pluginState.getData()), pluginState.getSize())))
            return fail(kOutputFailed, "cannot write " + options.saveStateFile);
    }

    // Checked last, so the WAV, the report and the saved state all exist even when the output
    // holds non-finite samples.
    if (result.nonFinite > 0)
        return fail(kNotFinite, std::to_string(result.nonFinite) + " output samples are not finite numbers");
    return kOk;
}
} // namespace

int main(int argc, char* argv[])
{
    // The environment's locale, as a desktop host takes it (with C numbers, as they keep them), so
    // the plug-in meets the same text reading here as there.
    std::setlocale(LC_ALL, "");
    std::setlocale(LC_NUMERIC, "C");
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    // Every argument is checked as UTF-8 before parsing, so the later argumentText conversions
    // never fall back to the empty string.
    for (const auto& argument : arguments)
        if (!outsidetext::fromUtf8(argument))
            return fail(kBadArgument, "an argument is not UTF-8 text");
    const auto parsed = render::parseOptions(arguments);
    // Help is printed to stdout even when other arguments failed to parse; after a parse error the
    // usage goes to stderr instead.
    if (parsed.options.help)
    {
        std::fputs(render::usageText(), stdout);
        return kOk;
    }
    if (!parsed.error.empty())
    {
        fail(kBadArgument, parsed.error);
        std::fputs(render::usageText(), stderr);
        return kBadArgument;
    }

    // JUCE is started only after the arguments pass, and stays alive until run returns.
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    return run(parsed.options);
}
