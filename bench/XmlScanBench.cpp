// Reading XML from outside, over one table of documents at the largest preset file (4 MiB) and
// the largest host-state text (64 MiB):
//   Scan   the scan alone (processor/XmlStructure.h);
//   Parse  the whole parse of a user's document (UTF-8 check or decoding, scan, the framework's
//          parser), and of the factory bank;
//   Load   the whole load as it happens in use, each run in a child process of its own: the
//          64 MiB text as a "VC2!" block through QuibAudioProcessor::setStateInformation, the
//          4 MiB one as a preset file through loadPresetFile. Each reports its time, the process's
//          peak memory during the load (the high-water mark is reset just before it; the block or
//          the file name is all the process holds of the document then, as a host holds the
//          block) and what the load added to the memory before it, each also as a ratio to the
//          plain document of the same size, the default state or preset with one text node
//          filling it. "loaded" tells whether the load took the document. Time is the median
//          load's; CPU is the parent process's and says nothing here.
// The documents are the default state or preset grown to the size by the shapes that cost most:
// the crafted ones the scan refuses (many nodes or attributes for their bytes) and the costliest
// it lets through (nodes, attributes and names up to its limits, then one text node filling the
// rest; many references; one long value or path).
//
//     brenor_xml_bench [--benchmark_filter=Load/] [--benchmark_repetitions=N]
#include "../tests/support/HostileFiles.h"
#include "../tests/support/TemporaryHome.h"
#include "../tests/support/XmlTreeCounts.h"
#include "BinaryData.h"
#include "PeakMemory.h"
#include "processor/PresetSections.h"
#include "processor/PresetText.h"
#include "processor/QuibAudioProcessor.h"
#include "processor/XmlStructure.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{
constexpr const char* kRootEnd = "</Quib-One>";

//==============================================================================
// Pieces of documents.

using hostilefiles::repeated;

// As many whole pieces as fit the bytes.
std::string repeatedTo(const std::string& piece, size_t bytes)
{
    return repeated(piece, bytes / piece.size());
}

std::string textOf(size_t bytes)
{
    return std::string(bytes, 'x');
}

// What a document of ours holds already, so that a shape can fill the scan's limits to their ends.
struct Counts : xmltree::Counts
{
    int names = 0; // distinct
};

Counts countsOf(const std::string& text)
{
    Counts counts;
    std::set<juce::String> names;
    if (const auto element = juce::parseXML(juce::String::fromUTF8(text.data(), static_cast<int>(text.size()))))
        xmltree::count(*element, counts, &names);
    counts.names = static_cast<int>(names.size());
    return counts;
}

// What a shape puts into the document, given the bytes left to the size and what the document
// holds besides.
using Content = std::function<std::string(size_t bytesLeft, const Counts& base)>;

// The base with content added at the end of its root element.
std::string inRoot(const std::string& base, size_t size, const Content& content)
{
    const auto at = base.rfind(kRootEnd);
    return base.substr(0, at) + content(size - base.size(), countsOf(base)) + base.substr(at);
}

// The base with content in place of the children of its section.
std::string inSection(const std::string& base, size_t size, const std::string& tag, const Content& content)
{
    const auto open = "<" + tag + ">", close = "</" + tag + ">", empty = "<" + tag + "/>";
    auto from = base.find(empty);
    auto to = from + empty.size();
    if (from == std::string::npos)
    {
        from = base.find(open);
        to = base.find(close, from) + close.size();
    }
    const auto outside = base.size() - (to - from) + open.size() + close.size();
    return base.substr(0, from) + open + content(size - outside, countsOf(base)) + close + base.substr(to);
}

// The base with the root attribute's value made by content, the attribute added when missing.
std::string inRootAttribute(const std::string& base, size_t size, const std::string& name, const Content& content)
{
    const auto attribute = " " + name + "=\"";
    auto from = base.find(attribute);
    if (from == std::string::npos)
    {
        const auto at = base.find("<Quib-One") + std::string("<Quib-One").size();
        const auto withIt = base.substr(0, at) + attribute + "\"" + base.substr(at);
        return inRootAttribute(withIt, size, name, content);
    }
    from += attribute.size();
    const auto to = base.find('"', from);
    const auto outside = base.size() - (to - from);
    return base.substr(0, from) + content(size - outside, countsOf(base)) + base.substr(to);
}

// Nodes up to the scan's limit, made of piece (which makes two: a text and an element), then one
// text node filling the rest.
Content nodesThenText(const std::string& piece)
{
    return [piece](size_t bytesLeft, const Counts& base) {
        const auto pieces = static_cast<size_t>(XmlStructure::kMostNodes - base.nodes - 1) / 2;
        return repeated(piece, pieces) + textOf(bytesLeft - pieces * piece.size());
    };
}

// Valid matrix connections up to the scan's limits on nodes and attributes, then one text node.
std::string connectionsThenText(size_t bytesLeft, const Counts& base)
{
    const auto connections = static_cast<size_t>(std::min(
        XmlStructure::kMostNodes - base.nodes - 1, (XmlStructure::kMostAttributesInDocument - base.attributes) / 5));
    std::string text;
    for (size_t i = 0; i < connections; ++i)
        text.append("<connection source=\"")
            .append(std::to_string(i % 26))
            .append("\" target=\"")
            .append(std::to_string(i % 31))
            .append("\" amountsource=\"13\" snap=\"0\" modIntensity=\"0.7\"/>");
    return text + textOf(bytesLeft - text.size());
}

// Elements of the most attributes each, up to `attributes` in all, their names cycling through
// the distinct names left and padded to nameLength, so that they share all but their ends: each
// lookup in the framework's name pool compares them whole.
std::string widestElements(const Counts& base, int attributes, size_t nameLength)
{
    const int names = XmlStructure::kMostNames - base.names - 1; // "e" too
    std::string text;
    for (int next = 0, left = attributes; left > 0;)
    {
        text += "<e";
        for (int i = 0; i < XmlStructure::kMostAttributes && left > 0; ++i, --left, next = (next + 1) % names)
        {
            const auto number = std::to_string(next);
            text.append(" a").append(std::string(nameLength - std::min(nameLength, number.size() + 1), 'n'));
            text.append(number).append("=\"\"");
        }
        text += "/>";
    }
    return text;
}

// Attributes up to the scan's limits, of names nameLength long, then one text node.
Content widestElementsThenText(size_t nameLength)
{
    return [nameLength](size_t bytesLeft, const Counts& base) {
        // Each element's name "e" counts too.
        const auto nameBytesLeft = static_cast<size_t>(XmlStructure::kMostNameBytes - base.nameBytes) * 1000 / 1001;
        const auto attributes = std::min(static_cast<size_t>(XmlStructure::kMostAttributesInDocument - base.attributes),
                                         nameBytesLeft / std::max<size_t>(nameLength, 3));
        const auto text = widestElements(base, static_cast<int>(attributes), nameLength);
        return text + textOf(bytesLeft - text.size());
    };
}

// Distinct attribute names past the scan's limit, a thousand on each element.
std::string distinctNames(size_t bytesLeft, const Counts&)
{
    std::string text;
    for (int next = 0; text.size() + 16000 < bytesLeft;)
    {
        text += "<e";
        for (const int end = next + 1000; next < end; ++next)
            text.append(" a").append(std::to_string(next)).append("=\"\"");
        text += "/>";
    }
    return text;
}

//==============================================================================
// The table.

enum class Load
{
    state,
    preset
};

struct Size
{
    const char* name;
    size_t bytes;
    Load load;
};

const Size kPresetFile{"4MiB", static_cast<size_t>(PresetText::kLargestFile), Load::preset};
const Size kHostState{"64MiB", PresetText::kLargestStateText, Load::state};

struct Shape
{
    const char* name;
    std::function<std::string(const std::string& base, size_t size)> make;
    bool accepted;
    bool presetOnly = false;
};

Shape inRootShape(const char* name, Content content, bool accepted)
{
    return {name, [content](const std::string& base, size_t size) { return inRoot(base, size, content); }, accepted};
}

Content repeatedPiece(const std::string& piece)
{
    return [piece](size_t bytesLeft, const Counts&) { return repeatedTo(piece, bytesLeft); };
}

const std::vector<Shape>& shapes()
{
    static const std::vector<Shape> table{
        // The plain document each other is compared with.
        inRootShape(
            "OneTextNode", [](size_t bytesLeft, const Counts&) { return textOf(bytesLeft); }, true),

        // Refused.
        inRootShape("EmptyElements", repeatedPiece("<a/>"), false),
        inRootShape("TextBetweenElements", repeatedPiece("x<a/>"), false),
        {"EnvelopeOfTextAndElements",
         [](const std::string& base, size_t size) { return inSection(base, size, "envelope", repeatedPiece("x<p/>")); },
         false},
        inRootShape("EmptyCdataSections", repeatedPiece("<![CDATA[]]>"), false),
        {"AttributesOnTheRoot",
         [](const std::string& base, size_t size) {
             const auto at = base.find("<Quib-One") + std::string("<Quib-One").size();
             std::string attributes;
             for (int i = 0; attributes.size() + 64 < size - base.size(); ++i)
                 attributes.append(" a").append(std::to_string(i)).append("=\"\"");
             return base.substr(0, at) + attributes + base.substr(at);
         },
         false},
        inRootShape("DistinctNames", distinctNames, false),

        // Taken, the path refused for its length.
        {"LongPresetPath",
         [](const std::string& base, size_t size) {
             return inRootAttribute(base, size, PresetSections::statePresetPath, repeatedPiece("/a"));
         },
         true},

        // Taken: up to the limits, then one text node.
        inRootShape("MostNodesThenText", nodesThenText("x<a/>"), true),
        {"MostEnvelopePointsThenText",
         [](const std::string& base, size_t size) { return inSection(base, size, "envelope", nodesThenText("x<p/>")); },
         true},
        {"MostConnectionsThenText",
         [](const std::string& base, size_t size) { return inSection(base, size, "matrix", connectionsThenText); },
         true},
        inRootShape("WidestElementsThenText", widestElementsThenText(3), true),
        inRootShape("WidestElementsOfLongNamesThenText", widestElementsThenText(16), true),
        inRootShape("LongNamesThenText", widestElementsThenText(1024), true),

        // Taken: one long run.
        {"ReferencesInAValue",
         [](const std::string& base, size_t size) {
             return inRootAttribute(base, size, "description", repeatedPiece("&amp;"));
         },
         true},
        inRootShape("ReferencesInText", repeatedPiece("&amp;"), true),
        {"OneLongValue",
         [](const std::string& base, size_t size) {
             return inRootAttribute(base, size, "description",
                                    [](size_t bytesLeft, const Counts&) { return textOf(bytesLeft); });
         },
         true},
        inRootShape("WhiteSpace", repeatedPiece(" "), true),
        // A preset file that is no UTF-8 is read as Latin-1: every byte here becomes two, so a
        // file of them is taken only up to half the size (its text is then the largest).
        {"Latin1Text",
         [](const std::string& base, size_t size) {
             return inRoot(base, (size + base.size()) / 2 - 16, repeatedPiece("\xe9"));
         },
         true, true},
        {"Latin1TextPastTheCap",
         [](const std::string& base, size_t size) { return inRoot(base, size, repeatedPiece("\xe9")); }, false, true},
    };
    return table;
}

//==============================================================================
// Child processes.

// Runs work in a child process and gives what it returned; the parent never holds the large
// documents, so a child starts from a small process as a host's loading thread would.
std::string inChild(const std::function<std::string()>& work)
{
    int fds[2];
    if (pipe(fds) != 0)
        return {};
    const pid_t child = fork();
    if (child == 0)
    {
        close(fds[0]);
        const auto result = work();
        for (size_t written = 0; written < result.size();)
        {
            const auto n = write(fds[1], result.data() + written, result.size() - written);
            if (n <= 0)
                _exit(1);
            written += static_cast<size_t>(n);
        }
        _exit(0);
    }
    close(fds[1]);
    std::string result;
    char buffer[65536];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;)
        result.append(buffer, static_cast<size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? result : std::string();
}

// The processor reads and writes its settings and presets under this HOME, which every child
// inherits; the first one installs the factory bank there.
void useTemporaryHome()
{
    static const testsupport::TemporaryHome home;
}

juce::File benchFolder()
{
    return juce::File::getSpecialLocation(juce::File::userHomeDirectory).getChildFile("xml-bench");
}

std::string stateTextOf(QuibAudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation(block);
    return {static_cast<const char*>(block.getData()) + 8, block.getSize() - 9}; // magic, size, zero
}

std::string presetTextOf(QuibAudioProcessor& processor)
{
    const auto file = benchFolder().getChildFile("default-shape.brenor");
    benchFolder().createDirectory();
    processor.savePreset(file.getFullPathName());
    std::ifstream in(file.getFullPathName().toStdString(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The default state's and preset's texts, as a fresh processor writes them.
const std::string& baseOf(Load load)
{
    static const auto bases = [] {
        useTemporaryHome();
        const auto both = inChild([] {
            const juce::ScopedJuceInitialiser_GUI juce;
            QuibAudioProcessor processor;
            const auto state = stateTextOf(processor);
            return std::to_string(state.size()) + "\n" + state + presetTextOf(processor);
        });
        const auto newline = both.find('\n');
        const auto stateSize = std::stoul(both.substr(0, newline));
        return std::map<Load, std::string>{{Load::state, both.substr(newline + 1, stateSize)},
                                           {Load::preset, both.substr(newline + 1 + stateSize)}};
    }();
    return bases.at(load);
}

struct Measure
{
    double seconds = 0.0;
    double peakMb = 0.0;  // the process's resident memory at its highest during the load
    double addedMb = 0.0; // that, less the memory before the load
    bool loaded = false;
};

// One load in a child process.
Measure loadOnce(const Shape& shape, const Size& size)
{
    const auto result = inChild([&] {
        const juce::ScopedJuceInitialiser_GUI juce;
        QuibAudioProcessor processor;
        const auto file = benchFolder().getChildFile("shape.brenor");
        std::string block;
        if (size.load == Load::state)
        {
            const auto text = shape.make(stateTextOf(processor), size.bytes);
            block = hostilefiles::stateBlock(text);
        }
        else
        {
            benchFolder().createDirectory();
            std::ofstream(file.getFullPathName().toStdString(), std::ios::binary)
                << shape.make(presetTextOf(processor), size.bytes);
        }
        // A load that takes the document sets the volume it holds.
        juce::AudioProcessorParameter* volume = processor.params->getParameter("volume");
        volume->setValueNotifyingHost(0.123f);
        const float before = volume->getValue();
        // What was freed goes back to the system first, so that the memory before the load is
        // what the process holds, and the high-water mark starts again from it.
        const long beforeKb = peakmemory::restart();
        if (beforeKb < 0)
            return std::string();
        const auto start = std::chrono::steady_clock::now();
        bool loaded = false;
        if (size.load == Load::state)
        {
            processor.setStateInformation(block.data(), static_cast<int>(block.size()));
            loaded = volume->getValue() != before;
        }
        else
        {
            loaded = processor.loadPresetFile(file.getFullPathName());
        }
        const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
        const long peakKb = peakmemory::peakKb();
        std::ostringstream out;
        out << seconds.count() << ' ' << peakKb << ' ' << beforeKb << ' ' << loaded;
        return out.str();
    });
    Measure measure;
    long peakKb = 0, beforeKb = 0;
    std::istringstream in(result);
    if (!(in >> measure.seconds >> peakKb >> beforeKb >> measure.loaded) || peakKb <= 0 || beforeKb <= 0)
        return {-1.0};
    measure.peakMb = static_cast<double>(peakKb) / 1024.0;
    measure.addedMb = static_cast<double>(peakKb - beforeKb) / 1024.0;
    return measure;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The median of a few loads, each measure on its own.
Measure load(const Shape& shape, const Size& size)
{
    constexpr int kRuns = 3;
    std::vector<double> seconds, peaks, added;
    Measure measure;
    for (int run = 0; run < kRuns; ++run)
    {
        const auto once = loadOnce(shape, size);
        if (once.seconds < 0.0)
            return once;
        seconds.push_back(once.seconds);
        peaks.push_back(once.peakMb);
        added.push_back(once.addedMb);
        measure.loaded = once.loaded;
    }
    measure.seconds = median(seconds);
    measure.peakMb = median(peaks);
    measure.addedMb = median(added);
    return measure;
}

const Measure& plainLoad(const Size& size)
{
    static std::map<Load, Measure> measured;
    auto found = measured.find(size.load);
    if (found == measured.end())
        found = measured.emplace(size.load, load(shapes().front(), size)).first;
    return found->second;
}

//==============================================================================
// The benchmarks.

void loadBenchmark(benchmark::State& state, const Shape& shape, const Size& size)
{
    useTemporaryHome();
    const auto& plain = plainLoad(size);
    const auto measure = &shape == &shapes().front() ? plain : load(shape, size);
    if (measure.seconds < 0.0 || plain.seconds < 0.0)
        state.SkipWithError("a load's child process failed");
    else if (measure.loaded != shape.accepted)
        state.SkipWithError("the load's answer changed");
    for (auto _ : state)
        state.SetIterationTime(measure.seconds);
    state.counters["peak_MB"] = measure.peakMb;
    state.counters["peak_x"] = measure.peakMb / plain.peakMb;
    state.counters["added_MB"] = measure.addedMb;
    state.counters["added_x"] = measure.addedMb / plain.addedMb;
    state.counters["time_x"] = measure.seconds / plain.seconds;
    state.counters["loaded"] = measure.loaded ? 1.0 : 0.0;
}

struct Made
{
    std::string text;
    bool accepted;
};

using Make = std::function<Made()>;

void scanBenchmark(benchmark::State& state, const Make& make)
{
    const auto document = make();
    for (auto _ : state)
        if (XmlStructure::isSafeToParse(document.text) != document.accepted)
            state.SkipWithError("the scan's answer changed");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(document.text.size()));
}

void parseBenchmark(benchmark::State& state, const Make& make)
{
    const auto document = make();
    for (auto _ : state)
        if ((PresetText::parseDocument(document.text.data(), document.text.size()) != nullptr) != document.accepted)
            state.SkipWithError("the parse's answer changed");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(document.text.size()));
}

// The bank is our own text, read under limits of its own.
void bankBenchmark(benchmark::State& state)
{
    const std::string_view bank{BinaryData::factory_brenor_brenorAll,
                                static_cast<size_t>(BinaryData::factory_brenor_brenorAllSize)};
    for (auto _ : state)
        if (PresetText::parse(bank.data(), bank.size(), XmlStructure::kFactoryBank) == nullptr)
            state.SkipWithError("the bank does not parse");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bank.size()));
}

// Every shape at every size it is made for.
void forEachCase(const std::function<void(const Shape&, const Size&, const std::string& name)>& add)
{
    for (const auto& shape : shapes())
        for (const auto* size : {&kPresetFile, &kHostState})
            if (!shape.presetOnly || size->load == Load::preset)
                add(shape, *size, std::string(shape.name) + "/" + size->name);
}

const bool registered = [] {
    // The loads first, so that a whole run forks them from a process that has not yet held the
    // large documents of the other cases.
    forEachCase([](const Shape& shape, const Size& size, const std::string& name) {
        benchmark::RegisterBenchmark(("Load/" + name).c_str(), loadBenchmark, std::cref(shape), std::cref(size))
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(1);
    });
    benchmark::RegisterBenchmark("Parse/Bank", bankBenchmark)->Unit(benchmark::kMillisecond);
    forEachCase([](const Shape& shape, const Size& size, const std::string& name) {
        // Made when the case runs, and dropped after it.
        const Make make = [&shape, &size] { return Made{shape.make(baseOf(size.load), size.bytes), shape.accepted}; };
        benchmark::RegisterBenchmark(("Scan/" + name).c_str(), scanBenchmark, make)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("Parse/" + name).c_str(), parseBenchmark, make)->Unit(benchmark::kMillisecond);
    });
    return true;
}();
} // namespace
