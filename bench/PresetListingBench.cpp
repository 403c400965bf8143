// The message thread's work when a musician presses the preset bar's arrows, opens the options
// menu or presses RELOAD in the browser, over a large presets folder: 20,000 preset files in 200
// folders, read once before timing so the file system's cache is warm. Wall time on the message
// thread, which is what freezes the window. The presses start once the toolbar's listing is
// there; the Background cases time the listing's own thread (a first listing, a refresh of the
// unchanged folder, a refresh after another program added a file) from the request to the
// hand-over.
//
// The Chips cases time what the browser's timer does once a scan was taken over
// (updateFilterLists: both chip lists gathered from every entry and handed to their views) over
// three folders: the factory bank, 20,000 presets each naming its own sound bank, and ten
// presets of the largest size read (4 MiB) whose tags fill them with distinct words. peak_MB is
// the high-water mark of a process of its own that scans the folder into entries, as the
// browser's scan job does, and gathers the chips; scan_MB the same after the scan alone;
// added_MB the peak less the memory before the scan.
//
// The Details cases time the details panel showing the costliest entry the browser keeps
// (every text at its bound; the description one word, or words), in a process of its own with
// the whole editor open at a browser scale, and one paint of the panel after it.
//
//     brenor_gui_bench [--benchmark_repetitions=N] [--benchmark_filter=Chips/]
#include "PeakMemory.h"
#include "gui/mainpanel/SubComponent.h"
#include "gui/presets/QuibFilterView.h"
#include "gui/presets/QuibPresetBrowserComponent.h"
#include "gui/presets/ToolbarComponent.h"
#include "gui/widgets/QuibAudioProcessorEditor.h"
#include "gui/widgets/QuibLookAndFeel.h"
#include "processor/IQuibLoadPresetBrowser.h"
#include "processor/PresetSections.h"
#include "processor/PresetText.h"
#include "processor/QuibAudioProcessor.h"
#include "processor/QuibProperties.h"
#include "support/GuiProbe.h"
#include "support/PresetListingWait.h"
#include "support/TemporaryHome.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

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

//==============================================================================
// Chips and details of large or long presets.

juce::File homeFolder(const char* name)
{
    return juce::File::getSpecialLocation(juce::File::userHomeDirectory).getChildFile(name);
}

juce::String presetText(const juce::String& attributes)
{
    return juce::String("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<") + PresetSections::rootTag +
           " volume=\"0.5\" " + attributes + "/>\r\n";
}

juce::File factoryBank()
{
    return juce::File(BRENOR_FACTORY_PRESETS);
}

juce::File ownSoundBanks()
{
    const auto root = homeFolder("own-sound-banks");
    if (root.isDirectory())
        return root;
    for (int f = 0; f < kFolders; ++f)
    {
        const auto folder = root.getChildFile("Set " + juce::String(f));
        folder.createDirectory();
        for (int i = 0; i < kFilesPerFolder; ++i)
            folder.getChildFile("Preset " + juce::String(i) + ".brenor")
                .replaceWithText(presetText("soundbank=\"Bank " + juce::String(f * kFilesPerFolder + i) + "\""));
    }
    return root;
}

// Words of a hexadecimal counter after a letter, distinct over all files.
juce::File distinctTags()
{
    constexpr int kFiles = 10;
    const auto root = homeFolder("distinct-tags");
    if (root.isDirectory())
        return root;
    root.createDirectory();
    long long next = 0;
    for (int f = 0; f < kFiles; ++f)
    {
        const auto frame = presetText("tags=\"\"").toStdString();
        const auto at = frame.find("tags=\"") + 6;
        std::string tags;
        const auto room = static_cast<size_t>(PresetText::kLargestFile) - frame.size();
        for (;;)
        {
            const auto word = "t" + juce::String::toHexString(next).toStdString();
            if (tags.size() + word.size() + 1 > room)
                break;
            if (!tags.empty())
                tags += ' ';
            tags += word;
            ++next;
        }
        std::ofstream(root.getChildFile("Tags " + juce::String(f) + ".brenor").getFullPathName().toStdString(),
                      std::ios::binary)
            << frame.substr(0, at) << tags << frame.substr(at);
    }
    return root;
}

// The two chip views of the browser at its default scale and width.
struct ChipViews : juce::ChangeListener
{
    ChipViews()
    {
        for (auto* view : {&soundbanks, &tags})
            view->setBounds(0, 0, 524, 300);
    }

    void changeListenerCallback(juce::ChangeBroadcaster*) override {}

    // As the browser's timer does after a scan.
    void show(const juce::Array<PresetEntry>& entries)
    {
        QuibPresetBrowserComponent::showChips(soundbanks, tags, entries);
    }

    int chips() { return soundbanks.getList().getNumChips() + tags.getList().getNumChips(); }

    QuibFilterView soundbanks{this, QuibPresetBrowserComponent::kDefaultScale};
    QuibFilterView tags{this, QuibPresetBrowserComponent::kDefaultScale};
};

juce::Array<PresetEntry> scannedEntries(const juce::File& folder)
{
    PresetCatalogue catalogue(folder, "brenor");
    catalogue.rescan();
    while (!catalogue.takeOverFinishedScan())
        juce::Thread::sleep(1);
    return catalogue.entries();
}

// In a process of its own (so that the high-water mark is this work's): the scan and the chips.
int measureChips(const juce::File& folder)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    ChipViews views;
    const long beforeKb = peakmemory::restart();
    if (beforeKb < 0)
        return 1;
    const auto entries = scannedEntries(folder);
    std::printf("scan %ld %ld\n", peakmemory::peakKb(), beforeKb);
    std::fflush(stdout);
    views.show(entries);
    std::printf("chips %ld %d\n", peakmemory::peakKb(), views.chips());
    return 0;
}

// A child process's answer in words; only what it printed within three minutes when it takes
// longer (the pairwise gathering of millions of tags would take hours).
juce::StringArray runChild(const juce::StringArray& arguments)
{
    constexpr int kLongestWaitMilliseconds = 180000;
    juce::ChildProcess child;
    juce::StringArray command{juce::File::getSpecialLocation(juce::File::currentExecutableFile).getFullPathName()};
    command.addArray(arguments);
    if (!child.start(command, juce::ChildProcess::wantStdOut))
        return {};
    if (!child.waitForProcessToFinish(kLongestWaitMilliseconds))
        child.kill();
    return juce::StringArray::fromTokens(child.readAllProcessOutput(), " \n", "");
}

// What the measuring child answered for a folder; asked once, as the benchmark library calls a
// case more than once.
const juce::StringArray& chipMemory(const juce::File& folder)
{
    static std::map<juce::String, juce::StringArray> answers;
    const auto key = folder.getFullPathName();
    if (answers.count(key) == 0)
        answers[key] = runChild({"--measure-chips", key});
    return answers[key];
}

void Chips(benchmark::State& state, juce::File (*folderOf)())
{
    const auto folder = folderOf();
    const auto& answer = chipMemory(folder);
    if (answer.size() >= 3 && answer[0] == "scan")
    {
        state.counters["scan_MB"] = answer[1].getDoubleValue() / 1024.0;
        state.counters["added_MB"] =
            ((answer.size() >= 6 ? answer[4] : answer[1]).getDoubleValue() - answer[2].getDoubleValue()) / 1024.0;
    }
    if (answer.size() >= 6 && answer[3] == "chips")
        state.counters["peak_MB"] = answer[4].getDoubleValue() / 1024.0;
    else
        state.counters["peak_MB"] = -1.0; // the gathering did not end in time

    const auto entries = scannedEntries(folder);
    ChipViews views;
    for (auto _ : state)
        views.show(entries);
    state.counters["entries"] = entries.size();
    state.counters["chips"] = views.chips();
}

// Every text at the bound the browser keeps; the description one word, or short words.
juce::File longEntries()
{
    const auto root = homeFolder("long-entries");
    if (root.isDirectory())
        return root;
    root.createDirectory();
    const auto word = [](int length) { return juce::String::repeatedString("W", length); };
    const auto words = [](int length) {
        return juce::String::repeatedString("Wide ", length / 5 + 1).substring(0, length);
    };
    juce::StringArray tags;
    for (int i = 0; i < 16; ++i)
        tags.add(juce::String::repeatedString("T", PresetEntry::kLongestTag - 1));
    const auto others = "author=\"" + word(PresetEntry::kLongestText) + "\" soundbank=\"" +
                        word(PresetEntry::kLongestText) + "\" tags=\"" + tags.joinIntoString(" ") + "\" ";
    root.getChildFile("Word.brenor")
        .replaceWithText(presetText(others + "description=\"" + word(PresetEntry::kLongestText) + "\""));
    root.getChildFile("Words.brenor")
        .replaceWithText(presetText(others + "description=\"" + words(PresetEntry::kLongestText) + "\""));
    return root;
}

// In a process of its own with a home of its own: the editor open on the folder, the browser at
// the scale, each preset selected and shown several times. Prints the median milliseconds of a
// showing and of a paint of the panel after it, per preset.
int measureDetails(const juce::File& folder, float scale)
{
    const testsupport::TemporaryHome home;
    const juce::ScopedJuceInitialiser_GUI gui;
    QuibLookAndFeel::installAsDefault();
    auto processor = std::make_unique<QuibAudioProcessor>();
    processor->properties->setValue(processor->properties->specialPresetsDirectoryKey, folder.getFullPathName());
    auto editor = std::make_unique<QuibAudioProcessorEditor>(*processor);
    auto& toolbar = *dynamic_cast<SubComponent&>(editor->getMainPanel()).getToolbar();
    auto& icon = toolbar.browserButton();
    icon.mouseDown(guiprobe::mouseAtCentre(icon));
    icon.mouseUp(guiprobe::mouseAtCentre(icon));
    auto& browser = toolbar.browser();
    auto& catalogue = browser.presetListBox->getCatalogue();
    while (catalogue.isScanPending() || !catalogue.hasScanResult())
    {
        guiprobe::runPendingMessages();
        juce::Thread::sleep(1);
    }
    browser.setScale(scale);
    auto& info = *browser.presetInfo;
    const auto median = [](std::vector<double> values) {
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    };
    for (int row = 0; row < browser.presetListBox->visibleEntries.size(); ++row)
    {
        browser.presetListBox->table.selectRow(row);
        std::vector<double> shows, paints;
        for (int run = 0; run < 7; ++run)
        {
            info.clearFields();
            auto start = juce::Time::getHighResolutionTicks();
            info.showEntry();
            shows.push_back(juce::Time::highResolutionTicksToSeconds(juce::Time::getHighResolutionTicks() - start));
            start = juce::Time::getHighResolutionTicks();
            (void)info.createComponentSnapshot(info.getLocalBounds());
            paints.push_back(juce::Time::highResolutionTicksToSeconds(juce::Time::getHighResolutionTicks() - start));
        }
        std::printf("%s %g %g\n", browser.presetListBox->visibleEntries[row].name.toRawUTF8(), median(shows) * 1000.0,
                    median(paints) * 1000.0);
    }
    editor.reset();
    processor.reset();
    return 0;
}

void Details(benchmark::State& state, const char* preset, float scale)
{
    const auto answer = runChild({"--measure-details", longEntries().getFullPathName(), juce::String(scale)});
    const auto at = answer.indexOf(preset);
    if (at < 0 || at + 2 >= answer.size())
    {
        state.SkipWithError("the child process gave no time");
        return;
    }
    for (auto _ : state)
        state.SetIterationTime(answer[at + 1].getDoubleValue() / 1000.0);
    state.counters["paint_ms"] = answer[at + 2].getDoubleValue();
}

BENCHMARK(ArrowPress)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(LoadOnly)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(MenuOpening)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(ReloadPress)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(SaveReport)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);
BENCHMARK(BackgroundFirstListing)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BackgroundRefreshUnchanged)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BackgroundRefreshOneNewFile)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);
BENCHMARK_CAPTURE(Chips, FactoryBank, factoryBank)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(Chips, OwnSoundBanks, ownSoundBanks)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(Chips, DistinctTags, distinctTags)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(Details, Word, "Word", QuibPresetBrowserComponent::kDefaultScale)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);
BENCHMARK_CAPTURE(Details, Words, "Words", QuibPresetBrowserComponent::kDefaultScale)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);
BENCHMARK_CAPTURE(Details, WordAtTheLargestScale, "Word", QuibPresetBrowserComponent::kMaximumScale)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);
BENCHMARK_CAPTURE(Details, WordsAtTheLargestScale, "Words", QuibPresetBrowserComponent::kMaximumScale)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);
} // namespace

int main(int argc, char** argv)
{
    // The measuring children (see Chips and Details).
    if (argc == 3 && juce::String(argv[1]) == "--measure-chips")
        return measureChips(juce::File(argv[2]));
    if (argc == 4 && juce::String(argv[1]) == "--measure-details")
        return measureDetails(juce::File(argv[2]), juce::String(argv[3]).getFloatValue());

    testsupport::TemporaryHome home;
    juce::ScopedJuceInitialiser_GUI gui;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // The editor's parts go before the framework shuts down.
    library().toolbar.reset();
    library().processor.reset();
    return 0;
}
