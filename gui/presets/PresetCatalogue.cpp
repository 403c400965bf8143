/*
 * Keeps the preset entries and their favourite stars, filled by scans that run one at a time on a
 * background thread. Each scan carries the generation startScan gave it; raising latestGeneration
 * makes older scans stop, and their results are dropped both when publish stores them and when the
 * message thread takes them over. Only a taken-over result replaces allEntries; favourites,
 * metadata saves and renames then edit those entries and rewrite the favourites file, first
 * checking that the new file would still fit.
 */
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

// Built by one job on the pool thread and handed whole to the message thread through finished;
// generation ties it to the startScan call that made it.
struct PresetCatalogue::ScanResult
{
    uint64_t generation = 0;
    juce::Array<PresetEntry> entries;
    juce::StringArray favouriteLines;
    PresetFavourites::Unread favouritesUnread = PresetFavourites::Unread::no;
};

// Runs on the pool's thread and writes the owner's scanRunning and scannedCount as it goes; it
// never touches allEntries, only its own result.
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
        // The guard clears scanRunning on every return, the early ones for a stale scan included.
        const juce::ScopeGuard notRunning{[this] { owner.scanRunning = false; }};
        owner.scannedCount = 0;
        // A newer scan, a cancel or the owner's destruction: this result will never show.
        const auto stale = [this, generation] { return shouldExit() || owner.latestGeneration.load() != generation; };

        owner.gate.pass(stale);
        // Staleness is tested after each gate pass, so a scan that went stale there stops before
        // reading further.
        if (stale())
            return jobHasFinished;
        auto favouritesRead = PresetFavourites::readLines(owner.favouritesFile());
        result->favouritesUnread = favouritesRead.unread;
        result->favouriteLines = std::move(favouritesRead.lines);
        // Files come from the list given to scan(), else the shared listing (which is also handed
        // the staleness test), else a direct listing of the root by extension.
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
            // scannedCount counts the files finished before the current one: with three files it
            // reads 0, 1, 2 in the loop and 3 only after it.
            owner.scannedCount = i;
            // Each entry's index is its position i here, which entryWithIndex takes as its fast
            // path.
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

// One thread, so queued scans run one after another in the order startScan added them.
PresetCatalogue::PresetCatalogue(const juce::File& root, const juce::String& ext)
    : presetsRoot(root), extension(ext), pool(std::make_unique<juce::ThreadPool>(1))
{}

PresetCatalogue::~PresetCatalogue()
{
    // No async update may run after this; raising the generation makes a running job stale, and
    // removeAllJobs then waits up to the timeout for it to stop before the pool goes.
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
    // The old entries go at once, so until the new result is taken over there is nothing to look
    // up or write.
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
    // A running job sees the new generation as stale, and a result already published is dropped;
    // isScanPending then stays true until a later scan is taken over.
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
        // Checked under the lock cancelScan also takes, so no result is stored after a cancel has
        // cleared finished.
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
    // Checked again on the message thread, since a scan may have started or been cancelled after
    // publish stored this result.
    if (result == nullptr || result->generation != latestGeneration.load())
        return false;

    allEntries = std::move(result->entries);
    unreadFavourites = result->favouritesUnread;
    // Favourite lines that match no scanned entry are kept and handed to every later favourites
    // text, so a write does not drop them.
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
    // Copies whose index no longer exists are dropped, so the result can be shorter; each kept one
    // is the catalogue's current entry.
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
    // Any outcome other than written puts the star back as it was.
    if (written != FavouritesWrite::written)
        entry->favourite = before;
    return written;
}

PresetCatalogue::FavouritesWrite PresetCatalogue::writeFavourites()
{
    // Before a scan result arrived the entries are empty: writing then would empty the file.
    if (!hasScanResult() || isScanPending())
        return FavouritesWrite::notNow;
    // A favourites file that could not be read is not overwritten.
    if (unreadFavourites != PresetFavourites::Unread::no)
        return FavouritesWrite::notRead;
    const auto text = PresetFavourites::fileText(allEntries, keptFavouriteLines);
    if (!text)
        return FavouritesWrite::tooLarge;
    return PresetFavourites::write(favouritesFile(), *text) ? FavouritesWrite::written : FavouritesWrite::failed;
}

bool PresetCatalogue::favouritesFit(const juce::Array<PresetEntry>& entries) const
{
    return PresetFavourites::fileText(entries, keptFavouriteLines).has_value();
}

juce::String PresetCatalogue::describe(FavouritesWrite result) const
{
    const auto named = "The favourites file " + favouritesFile().getFullPathName().quoted();
    switch (result)
    {
        // Success has no message: both fall through to the empty string.
        case FavouritesWrite::written:
        case FavouritesWrite::unchanged:
            break;
        case FavouritesWrite::notNow:
            return "The favourites can be changed once the presets folder has been read.";
        case FavouritesWrite::notRead:
            return PresetFavourites::describe(unreadFavourites, favouritesFile()) +
                   " It was left as it is; the stars can be changed once it can be read and the presets are "
                   "reloaded.";
        case FavouritesWrite::tooLarge:
            return named + " would be larger than " + PresetFavourites::largestFileText +
                   " and could not be read again; it was left as it was.";
        case FavouritesWrite::failed:
            return named + " could not be written.";
    }
    return {};
}

PresetCatalogue::MetadataSave PresetCatalogue::saveMetadata(const juce::StringArray& paths,
                                                            const PresetMetadata::Edit& edit)
{
    // The entries' positions sorted by path: a save into thousands of selected rows looks each
    // path up instead of passing over every entry for it.
    std::vector<int> byPath(static_cast<size_t>(allEntries.size()));
    // Example: paths [b, a, b] give byPath [1, 0, 2]; stable sorting keeps equal paths in position
    // order, and positionsOf("b") spans positions 0 and 2.
    std::iota(byPath.begin(), byPath.end(), 0);
    const auto pathAt = [this](int position) -> const juce::String& { return allEntries.getReference(position).path; };
    std::stable_sort(byPath.begin(), byPath.end(), [&](int a, int b) { return pathAt(a) < pathAt(b); });

    const auto positionsOf = [&](const juce::String& path) {
        const auto first = std::lower_bound(byPath.begin(), byPath.end(), path,
                                            [&](int position, const juce::String& p) { return pathAt(position) < p; });
        auto end = first;
        while (end != byPath.end() && pathAt(*end) == path)
            ++end;
        return std::make_pair(first, end);
    };

    // A favourite's key follows its sound bank and first tag: the favourites file must take the
    // keys after the save before any preset is written.
    MetadataSave save;
    // The edit is applied once to an empty element, and each favourite's copy takes its metadata
    // from it to predict the key after the save.
    juce::XmlElement edited("edit");
    PresetMetadata::applyEdit(edited, edit);
    std::vector<std::pair<int, juce::String>> favouriteKeys; // position, key before the save
    std::optional<juce::Array<PresetEntry>> after;
    for (const auto& path : paths)
    {
        const auto [first, end] = positionsOf(path);
        for (auto at = first; at != end; ++at)
        {
            const auto& entry = allEntries.getReference(*at);
            if (!entry.favourite)
                continue;
            // Every favourite touched is recorded with its current key, even when the prediction
            // shows no change; only the re-read after writing decides.
            favouriteKeys.emplace_back(*at, entry.getFavouriteKey());
            auto predicted = entry;
            predicted.takeMetadata(edited);
            if (predicted.getFavouriteKey() == favouriteKeys.back().second)
                continue;
            // The entry list is copied once, and only when some key would change.
            if (!after)
                after = allEntries;
            after->getReference(*at) = predicted;
        }
    }
    // Refused before any preset is written, so neither the files nor the favourites change.
    if (after && !favouritesFit(*after))
    {
        save.refused = true;
        save.favourites = FavouritesWrite::tooLarge;
        return save;
    }

    for (const auto& path : paths)
    {
        // A relative or vanished path stops the save there: paths before it are already written,
        // those after it are never tried.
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

        const auto [first, end] = positionsOf(path);
        for (auto at = first; at != end; ++at)
            allEntries.getReference(*at).readMetadata();
    }
    // Re-read, as the files now are.
    const bool keysChanged = std::any_of(favouriteKeys.begin(), favouriteKeys.end(), [this](const auto& before) {
        return allEntries.getReference(before.first).getFavouriteKey() != before.second;
    });
    // With no key changed the favourites file is left alone.
    save.favourites = keysChanged ? writeFavourites() : FavouritesWrite::unchanged;
    return save;
}

PresetCatalogue::RenameOutcome PresetCatalogue::renameEntry(const juce::String& path, const juce::String& newName)
{
    RenameOutcome outcome;
    if (!juce::File::isAbsolutePath(path))
        return outcome;

    // The first entry of that path follows the file; a favourite's key takes the new name, and
    // the favourites file must take it before the file moves.
    int position = -1;
    // Only the first entry with that path is followed; duplicates keep the old path.
    for (int i = 0; i < allEntries.size() && position < 0; ++i)
        if (allEntries.getReference(i).path == path)
            position = i;
    const bool favourite = position >= 0 && allEntries.getReference(position).favourite;
    if (favourite)
    {
        // Only a planned rename that would succeed is tried on a copy of the entries; any other
        // plan goes straight to the rename below.
        const auto planned = PresetMetadata::check(juce::File(path), newName);
        if (planned.result == PresetMetadata::RenameResult::renamed)
        {
            auto after = allEntries;
            PresetEntries::updatePath(after.getReference(position), presetsRoot, planned.file.getFullPathName());
            if (!favouritesFit(after))
            {
                outcome.refused = true;
                outcome.favourites = FavouritesWrite::tooLarge;
                return outcome;
            }
        }
    }

    outcome.rename = PresetMetadata::rename(juce::File(path), newName);
    if (outcome.rename.result != PresetMetadata::RenameResult::renamed)
        return outcome;
    // A path not in the catalogue is still renamed on disk; only an entry found earlier is
    // updated.
    if (position >= 0)
        PresetEntries::updatePath(allEntries.getReference(position), presetsRoot,
                                  outcome.rename.file.getFullPathName());
    if (favourite)
        outcome.favourites = writeFavourites();
    return outcome;
}
