// The message thread's work when a musician presses the preset bar's arrows, opens the options
// menu or presses RELOAD in the browser, over a large presets folder: 20,000 preset files in 200
// folders, read once before timing so the file system's cache is warm. Wall time on the message
// thread, which is what freezes the window. The presses start once the toolbar's listing is
// there; the Background cases time the listing's own thread (a first listing, a refresh of the
// unchanged folder, a refresh after another program added a file) from the request to the
// hand-over.
//
//     brenor_gui_bench [--benchmark_repetitions=N]
#include "gui/presets/ToolbarComponent.h"
#include "processor/IQuibLoadPresetBrowser.h"
#include "processor/PresetSections.h"
#include "processor/QuibAudioProcessor.h"
#include "processor/QuibProperties.h"
#include "support/PresetListingWait.h"
#include "support/TemporaryHome.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace
{
constexpr int kFolders = 200, kFilesPerFolder = 100;

// One editor's toolbar over the large folder, made at the first use and kept for every case.
struct LargeLibrary
{
    LargeLibrary()
    {
        processor = std::make_unique<QuibAudioProcessor>();
        auto& settings = *processor->properties;
        root = juce::File::getSpecialLocation(juce::File::userHomeDirectory).getChildFile("large-library");
        for (int f = 0; f < kFolders; ++f)
        {
            const auto folder =
                root.getChildFile("Bank " + juce::String(f / 10)).getChildFile("Set " + juce::String(f));
            folder.createDirectory();
            for (int i = 0; i < kFilesPerFolder; ++i)
                folder.getChildFile("Preset " + juce::String(i) + ".brenor")
                    .replaceWithText(juce::String("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<") +
                                     PresetSections::rootTag + " volume=\"0.5\"/>\r\n");
        }
        settings.setValue(settings.specialPresetsDirectoryKey, root.getFullPathName());
        // Warms the file system's cache.
        (void)root.findChildFiles(juce::File::findFiles, true, "*.brenor");

        toolbar = std::make_unique<ToolbarComponent>(*processor, nullptr, nullptr);
        if (!presetlisting::settle(toolbar->presetListing()))
            std::abort();
        middle = root.getChildFile("Bank 10").getChildFile("Set 100").getChildFile("Preset 50.brenor");
        afterMiddle = middle.getSiblingFile("Preset 51.brenor");
    }

    IQuibLoadPresetBrowser& presets() { return processor->getEditorModel().presetBrowser(); }

    std::unique_ptr<QuibAudioProcessor> processor;
    juce::File root, middle, afterMiddle;
    std::unique_ptr<ToolbarComponent> toolbar;
};

LargeLibrary& library()
{
    static LargeLibrary instance;
    return instance;
}

void ArrowPress(benchmark::State& state)
{
    auto& lib = library();
    auto& bar = lib.toolbar->presetBar();
    for (auto _ : state)
    {
        state.PauseTiming();
        lib.presets().setCurrentPresetPath(lib.middle.getFullPathName());
        state.ResumeTiming();
        bar.buttonClicked(&bar.next());
    }
    if (lib.processor->getEditorModel().presetPath() != lib.afterMiddle.getFullPathName())
        state.SkipWithError("the press did not load the next preset");
}

// The load that a press ends with, alone: what a press costs without any listing.
void LoadOnly(benchmark::State& state)
{
    auto& lib = library();
    for (auto _ : state)
        lib.presets().loadPreset(lib.afterMiddle.getFullPathName());
}

void MenuOpening(benchmark::State& state)
{
    auto& lib = library();
    auto& menu = lib.toolbar->presetBar().menu();
    for (auto _ : state)
    {
        auto built = menu.createMenu();
        benchmark::DoNotOptimize(built);
        state.PauseTiming();
        built = {};
        state.ResumeTiming();
    }
    if (menu.presetIds().size() != static_cast<size_t>(kFolders * kFilesPerFolder))
        state.SkipWithError("the menu does not hold every preset");
}

// What a save through the editor adds to the message thread's work: the listing shows the file
// at once.
void SaveReport(benchmark::State& state)
{
    auto& lib = library();
    auto& listing = lib.toolbar->presetListing();
    for (auto _ : state)
    {
        listing.fileWritten(lib.middle);
        state.PauseTiming();
        presetlisting::settle(listing);
        state.ResumeTiming();
    }
}

void BackgroundFirstListing(benchmark::State& state)
{
    auto& lib = library();
    for (auto _ : state)
    {
        auto listing = std::make_unique<PresetListing>([&lib] { return lib.root; }, "brenor");
        presetlisting::refreshed(*listing);
        state.PauseTiming();
        if (listing->current() == nullptr || listing->current()->files.size() != kFolders * kFilesPerFolder)
            state.SkipWithError("the listing does not hold every preset");
        listing.reset();
        state.ResumeTiming();
    }
}

void BackgroundRefreshUnchanged(benchmark::State& state)
{
    auto& listing = library().toolbar->presetListing();
    for (auto _ : state)
        presetlisting::refreshed(listing);
}

// A file added by another program: one folder is read again and the file put into the listing.
void BackgroundRefreshOneNewFile(benchmark::State& state)
{
    auto& lib = library();
    auto& listing = lib.toolbar->presetListing();
    const auto added = lib.middle.getSiblingFile("Added elsewhere.brenor");
    for (auto _ : state)
    {
        state.PauseTiming();
        added.replaceWithText("<?xml version=\"1.0\"?>\r\n<x/>\r\n");
        state.ResumeTiming();
        presetlisting::refreshed(listing);
        state.PauseTiming();
        if (!listing.current()->files.contains(added))
            state.SkipWithError("the new file is not in the listing");
        added.deleteFile();
        presetlisting::refreshed(listing);
        state.ResumeTiming();
    }
}

void ReloadPress(benchmark::State& state)
{
    auto& browser = library().toolbar->browser();
    for (auto _ : state)
    {
        browser.reload();
        state.PauseTiming();
        browser.presetListBox->getCatalogue().cancelScan();
        state.ResumeTiming();
    }
}

BENCHMARK(ArrowPress)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(LoadOnly)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(MenuOpening)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(ReloadPress)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(SaveReport)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);
BENCHMARK(BackgroundFirstListing)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BackgroundRefreshUnchanged)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BackgroundRefreshOneNewFile)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);
} // namespace

int main(int argc, char** argv)
{
    testsupport::TemporaryHome home;
    juce::ScopedJuceInitialiser_GUI gui;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // The editor's parts go before the framework shuts down.
    library().toolbar.reset();
    library().processor.reset();
    return 0;
}
