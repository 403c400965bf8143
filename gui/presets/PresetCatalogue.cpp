#include "gui/presets/PresetCatalogue.h"

#include "gui/presets/PresetFavourites.h"
#include "gui/presets/PresetFileList.h"
#include "gui/presets/PresetListing.h"

#include <algorithm>
#include <numeric>

namespace
{
// How long destruction waits for a scan to notice it should stop: one file's read.
constexpr int kStopTimeoutMilliseconds = 10000;
} // namespace

struct PresetCatalogue::ScanResult
{
    uint64_t generation = 0;
    juce::Array<PresetEntry> entries;
    juce::StringArray favouriteLines;
    bool favouritesReadable = true;
};

class PresetCatalogue::ScanJob : public juce::ThreadPoolJob
{
public:
    // list: the files to scan, or none to list the folder first.
    ScanJob(PresetCatalogue& catalogue, std::optional<juce::Array<juce::File>> list,
            std::unique_ptr<ScanResult> scanResult)
        : juce::ThreadPoolJob("Preset scan"), owner(catalogue), given(std::move(list)), result(std::move(scanResult))
    {}

    JobStatus runJob() override
    {
        const auto generation = result->generation;
        owner.scanRunning = true;
        const juce::ScopeGuard notRunning{[this] { owner.scanRunning = false; }};
        owner.scannedCount = 0;
        // A newer scan, a cancel or the owner's destruction: this result will never show.
        const auto stale = [this, generation] { return shouldExit() || owner.latestGeneration.load() != generation; };

        owner.gate.pass(stale);
        if (stale())
            return jobHasFinished;
        const auto lines = PresetFavourites::readLines(owner.favouritesFile());
        result->favouritesReadable = lines.has_value();
        if (lines)
            result->favouriteLines = *lines;
        const auto files = given.has_value()                ? *given
                           : owner.sharedListing != nullptr ? owner.sharedListing->listNow(owner.presetsRoot, stale)
                                                            : PresetFiles::list(owner.presetsRoot, owner.extension);

        const PresetFavourites::Index favourites(result->favouriteLines);
        result->entries.ensureStorageAllocated(files.size());
        for (int i = 0; i < files.size(); ++i)
        {
            owner.gate.pass(stale);
            if (stale())
                return jobHasFinished;
            owner.scannedCount = i;
            auto entry = PresetEntries::scanned(owner.presetsRoot, files.getReference(i), i);
            entry.favourite = favourites.contains(entry.getFavouriteKey());
            result->entries.add(std::move(entry));
        }
        owner.scannedCount = files.size();
        owner.publish(std::move(result));
        return jobHasFinished;
    }

private:
    PresetCatalogue& owner;
    const std::optional<juce::Array<juce::File>> given;
    std::unique_ptr<ScanResult> result;
};

PresetCatalogue::PresetCatalogue(const juce::File& root, const juce::String& ext)
    : presetsRoot(root), extension(ext), pool(std::make_unique<juce::ThreadPool>(1))
{}

PresetCatalogue::~PresetCatalogue()
{
    cancelPendingUpdate();
    ++latestGeneration;
    pool->removeAllJobs(true, kStopTimeoutMilliseconds);
    pool.reset();
}

juce::File PresetCatalogue::favouritesFile() const
{
    // Without a presets folder there is no favourites file (not one at the file system's root).
    if (presetsRoot == juce::File())
        return {};
    return presetsRoot.getChildFile(PresetFavourites::fileName);
}

uint64_t PresetCatalogue::rescan()
{
    return startScan(std::nullopt);
}

uint64_t PresetCatalogue::scan(juce::Array<juce::File> files)
{
    return startScan(std::move(files));
}

uint64_t PresetCatalogue::startScan(std::optional<juce::Array<juce::File>> files)
{
    allEntries.clear();
    keptFavouriteLines.clear();

    auto result = std::make_unique<ScanResult>();
    result->generation = ++latestGeneration;
    const auto generation = result->generation;
    // Jobs of older generations still queued stop at their first file.
    pool->addJob(new ScanJob(*this, std::move(files), std::move(result)), true);
    return generation;
}

void PresetCatalogue::cancelScan()
{
    ++latestGeneration;
    const std::lock_guard<std::mutex> lock(finishedLock);
    finished.reset();
}

bool PresetCatalogue::isScanPending() const
{
    return latestGeneration.load() != takenOverGeneration;
}

void PresetCatalogue::publish(std::unique_ptr<ScanResult> result)
{
    {
        const std::lock_guard<std::mutex> lock(finishedLock);
        if (result->generation != latestGeneration.load())
            return;
        finished = std::move(result);
    }
    triggerAsyncUpdate();
}

bool PresetCatalogue::takeOverFinishedScan()
{
    std::unique_ptr<ScanResult> result;
    {
        const std::lock_guard<std::mutex> lock(finishedLock);
        result = std::move(finished);
    }
    if (result == nullptr || result->generation != latestGeneration.load())
        return false;

    allEntries = std::move(result->entries);
    favouritesReadable = result->favouritesReadable;
    keptFavouriteLines = PresetFavourites::unmatchedLines(result->favouriteLines, allEntries);
    takenOverGeneration = result->generation;
    if (onScanTakenOver)
        onScanTakenOver();
    return true;
}

void PresetCatalogue::handleAsyncUpdate()
{
    takeOverFinishedScan();
}

const PresetEntry* PresetCatalogue::entryWithIndex(int index) const
{
    // An entry's index is its position, unless someone reordered the array.
    if (juce::isPositiveAndBelow(index, allEntries.size()) && allEntries.getReference(index).index == index)
        return &allEntries.getReference(index);
    for (const auto& entry : allEntries)
        if (entry.index == index)
            return &entry;
    return nullptr;
}

juce::Array<PresetEntry> PresetCatalogue::refreshed(const juce::Array<PresetEntry>& copies) const
{
    juce::Array<PresetEntry> result;
    result.ensureStorageAllocated(copies.size());
    for (const auto& copy : copies)
        if (const auto* entry = entryWithIndex(copy.index))
            result.add(*entry);
    return result;
}

const PresetEntry* PresetCatalogue::entryWithPath(const juce::String& path) const
{
    for (const auto& entry : allEntries)
        if (entry.path == path)
            return &entry;
    return nullptr;
}

PresetCatalogue::FavouritesWrite PresetCatalogue::setFavourite(int index, bool favourite)
{
    auto* entry = const_cast<PresetEntry*>(entryWithIndex(index));
    if (entry == nullptr)
        return FavouritesWrite::notNow;
    const bool before = entry->favourite;
    entry->favourite = favourite;
    const auto written = writeFavourites();
    if (written != FavouritesWrite::written)
        entry->favourite = before;
    return written;
}

PresetCatalogue::FavouritesWrite PresetCatalogue::writeFavourites()
{
    // Before a scan result arrived the entries are empty: writing then would empty the file.
    if (!hasScanResult() || isScanPending() || !favouritesReadable)
        return FavouritesWrite::notNow;
    const auto text = PresetFavourites::fileText(allEntries, keptFavouriteLines);
    return PresetFavourites::write(favouritesFile(), text) ? FavouritesWrite::written : FavouritesWrite::failed;
}

PresetCatalogue::MetadataSave PresetCatalogue::saveMetadata(const juce::StringArray& paths,
                                                            const PresetMetadata::Edit& edit)
{
    // The entries' positions sorted by path: a save into thousands of selected rows looks each
    // path up instead of passing over every entry for it.
    std::vector<int> byPath(static_cast<size_t>(allEntries.size()));
    std::iota(byPath.begin(), byPath.end(), 0);
    const auto pathAt = [this](int position) -> const juce::String& { return allEntries.getReference(position).path; };
    std::stable_sort(byPath.begin(), byPath.end(), [&](int a, int b) { return pathAt(a) < pathAt(b); });

    MetadataSave save;
    for (const auto& path : paths)
    {
        const auto file = juce::File::isAbsolutePath(path) ? juce::File(path) : juce::File();
        if (file == juce::File() || !file.existsAsFile())
        {
            save.failures.add({path, PresetMetadata::WriteResult::missing});
            save.stoppedAtMissingFile = true;
            return save;
        }

        const auto result = PresetMetadata::writeToFile(file, edit);
        if (result == PresetMetadata::WriteResult::written)
            ++save.written;
        else
            save.failures.add({path, result});

        auto at = std::lower_bound(byPath.begin(), byPath.end(), path,
                                   [&](int position, const juce::String& p) { return pathAt(position) < p; });
        for (; at != byPath.end() && pathAt(*at) == path; ++at)
            allEntries.getReference(*at).readMetadata();
    }
    save.favourites = writeFavourites();
    return save;
}

PresetCatalogue::RenameOutcome PresetCatalogue::renameEntry(const juce::String& path, const juce::String& newName)
{
    RenameOutcome outcome;
    if (!juce::File::isAbsolutePath(path))
        return outcome;

    outcome.rename = PresetMetadata::rename(juce::File(path), newName);
    if (outcome.rename.result != PresetMetadata::RenameResult::renamed)
        return outcome;

    const auto newPath = outcome.rename.file.getFullPathName();
    for (auto& entry : allEntries)
        if (entry.path == path)
        {
            PresetEntries::updatePath(entry, presetsRoot, newPath);
            break;
        }
    outcome.favourites = writeFavourites();
    return outcome;
}
