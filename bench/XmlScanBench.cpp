// Reading XML from outside: the scan alone (processor/XmlStructure.h) and the whole parse as
// the processor does it (UTF-8 check, scan, the framework's parser), over the factory bank, over
// the costliest documents the scan lets through at the largest preset file (4 MiB) and the
// largest host state the CLAP layer takes (64 MiB), and over the crafted documents it refuses.
// Each costly shape pushes one limit of the scan to its end (names, attributes) or holds the most
// references or nodes per byte.
//
//     brenor_xml_bench [--benchmark_filter=Bank] [--benchmark_repetitions=N]
#include "BinaryData.h"
#include "processor/PresetText.h"
#include "processor/XmlStructure.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <map>
#include <string>

namespace
{
constexpr auto kPresetFile = static_cast<size_t>(PresetText::kLargestFile);
constexpr size_t kHostState = size_t{64} << 20;

std::string openRoot()
{
    return "<Quib-One version=\"6\">";
}

// Elements with the most attributes each, their names cycling through the most distinct names:
// the name pool and every attribute list as full as the scan allows.
std::string widestElements(size_t size)
{
    constexpr int names = XmlStructure::kMostNames - 3; // "Quib-One", "version" and "e"
    std::string text = openRoot();
    text.reserve(size + 64);
    int next = 0;
    while (text.size() < size)
    {
        text += "<e";
        for (int i = 0; i < XmlStructure::kMostAttributes; ++i, next = (next + 1) % names)
            text.append(" a").append(std::to_string(next)).append("=\"\"");
        text += "/>";
    }
    return text + "</Quib-One>";
}

// Names as long as they come, sharing all but their ends: each lookup in the name pool compares
// whole names.
std::string longNames(size_t size)
{
    constexpr int names = XmlStructure::kMostNames - 3;
    const std::string prefix(1000, 'n');
    std::string text = openRoot();
    text.reserve(size + 2048);
    for (int next = 0; text.size() < size; next = (next + 1) % names)
        text.append("<e ").append(prefix).append(std::to_string(next)).append("=\"\"/>");
    return text + "</Quib-One>";
}

std::string repeated(const std::string& piece, size_t times)
{
    std::string text;
    text.reserve(piece.size() * times);
    for (size_t i = 0; i < times; ++i)
        text += piece;
    return text;
}

// Each pattern repeated to the size: the most elements, and the most nodes, per byte.
std::string repeatedInRoot(size_t size, const std::string& piece)
{
    return openRoot() + repeated(piece, (size - openRoot().size()) / piece.size() + 1) + "</Quib-One>";
}

// The crafted documents of the fault: one element with a distinct name for every attribute.
std::string wideElement(int attributes)
{
    std::string text = "<Quib-One version=\"6\"";
    text.reserve(static_cast<size_t>(attributes) * 12 + 64);
    for (int i = 0; i < attributes; ++i)
        text.append(" a").append(std::to_string(i)).append("=\"\"");
    return text + "/>";
}

// Elements of a thousand attributes each, every name new: within the most attributes, far past
// the most names.
std::string distinctNames(size_t size)
{
    std::string text = openRoot();
    text.reserve(size + 16384);
    for (int next = 0; text.size() < size;)
    {
        text += "<e";
        for (const int end = next + 1000; next < end; ++next)
            text.append(" a").append(std::to_string(next)).append("=\"\"");
        text += "/>";
    }
    return text + "</Quib-One>";
}

// One value of references to the size: the framework writes every letter beyond ASCII as one.
std::string manyReferences(size_t size)
{
    return openRoot() + "<e description=\"" + repeated("&amp;", size / 5) + "\"/></Quib-One>";
}

std::string factoryBank()
{
    return {BinaryData::factory_brenor_brenorAll, static_cast<size_t>(BinaryData::factory_brenor_brenorAllSize)};
}

struct Document
{
    const char* name;
    std::function<std::string()> make;
    bool accepted;
};

const Document kDocuments[] = {
    {"Bank", factoryBank, true},
    {"WidestElements/4MiB", [] { return widestElements(kPresetFile); }, true},
    {"WidestElements/64MiB", [] { return widestElements(kHostState); }, true},
    {"LongNames/4MiB", [] { return longNames(kPresetFile); }, true},
    {"LongNames/64MiB", [] { return longNames(kHostState); }, true},
    {"ManyReferences/4MiB", [] { return manyReferences(kPresetFile); }, true},
    {"ManyReferences/64MiB", [] { return manyReferences(kHostState); }, true},
    {"EmptyElements/4MiB", [] { return repeatedInRoot(kPresetFile, "<a/>"); }, true},
    {"EmptyElements/64MiB", [] { return repeatedInRoot(kHostState, "<a/>"); }, true},
    {"TextBetweenElements/4MiB", [] { return repeatedInRoot(kPresetFile, "x<a/>"); }, true},
    {"TextBetweenElements/64MiB", [] { return repeatedInRoot(kHostState, "x<a/>"); }, true},
    {"Refused330000Attributes/4MiB", [] { return wideElement(330000); }, false},
    {"RefusedDistinctNames/4MiB", [] { return distinctNames(kPresetFile); }, false},
    {"Refused5000000Attributes/64MiB", [] { return wideElement(5000000); }, false},
};

// Made once, at the first case that needs it.
const std::string& textOf(const Document& document)
{
    static std::map<const Document*, std::string> made;
    auto found = made.find(&document);
    if (found == made.end())
        found = made.emplace(&document, document.make()).first;
    return found->second;
}

void scan(benchmark::State& state, const Document& document)
{
    const auto& text = textOf(document);
    for (auto _ : state)
        if (XmlStructure::isSafeToParse(text) != document.accepted)
            state.SkipWithError("the scan's answer changed");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

void parse(benchmark::State& state, const Document& document)
{
    const auto& text = textOf(document);
    for (auto _ : state)
        if ((PresetText::parse(text.data(), text.size()) != nullptr) != document.accepted)
            state.SkipWithError("the parse's answer changed");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

const bool registered = [] {
    for (const auto& document : kDocuments)
    {
        benchmark::RegisterBenchmark((std::string("Scan/") + document.name).c_str(), scan, document)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("Parse/") + document.name).c_str(), parse, document)
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();
} // namespace
