// The preset browser's entries: the scan of the presets folder on a worker thread, the taking
// over of its result on the message thread, the favourite marks and their file, metadata
// saves and renames that keep the entries and the favourites file in step. No component: the
// browser's table holds one and shows entries() (its visible rows are filtered copies).
//
// Threads: everything here is for the message thread, except the scan job, which lists the
// folder (through the shared listing when there is one), reads the favourites file and the
// presets and fills a result of its own.
//
// Scans: each scan gets a generation number; a newer scan (or cancelScan, or destruction)
// makes the running one stop at its next file, and only the newest scan's result is ever taken
// over. The result arrives by an asynchronous callback on the message thread: onScanTakenOver
// runs right after entries() was replaced. A component that prefers polling may call
// takeOverFinishedScan() from its timer instead; it does the same at once.
//
// Favourites file: never written before the first scan result was taken over, nor while a scan
// is pending (the entries are empty then), nor when the file could not be read at the scan,
// nor beyond the size it is read up to: a change that would outgrow it is refused before
// anything changed. Lines that matched no scanned preset are kept at every write.
#pragma once

#include "gui/presets/PresetEntry.h"
#include "gui/presets/PresetFavourites.h"
#include "gui/presets/PresetMetadata.h"
#include "gui/presets/WorkGate.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class PresetListing;

class PresetCatalogue : private juce::AsyncUpdater
{
public:
    // presetsRoot: the presets folder; extension without the dot ("brenor").
    PresetCatalogue(const juce::File& presetsRoot, const juce::String& extension);
    // Stops a running scan (it ends at its next file) and waits for it.
    ~PresetCatalogue() override;

    const juce::File& root() const { return presetsRoot; }
    juce::File favouritesFile() const;

    // Scans list through this listing (null: the scan job reads the folder itself). The
    // listing must outlive the catalogue.
    void useListing(PresetListing* listing) { sharedListing = listing; }

    // Empties the entries at once and starts the scan job, which lists the folder (every preset
    // file, natural order) and scans it. Returns its generation.
    uint64_t rescan();
    // Empties the entries at once and starts the scan job for files (in this order; a file's
    // position is its entry's index). The job reads the favourites file too. Returns the
    // generation.
    uint64_t scan(juce::Array<juce::File> files);
    // Makes a running scan stop and drops its result; the entries stay empty.
    void cancelScan();

    // A scan was started whose result has not been taken over (or that was cancelled).
    bool isScanPending() const;
    // The first scan result has been taken over.
    bool hasScanResult() const { return takenOverGeneration > 0; }
    uint64_t scanGeneration() const { return latestGeneration.load(); }
    // The worker is reading files, and how many the running (or last) scan has read: for a
    // progress text.
    bool isScanRunning() const { return scanRunning.load(); }
    int scannedFiles() const { return scannedCount.load(); }
    // Every scan job passes this before it lists and before each file, for tests.
    WorkGate& scanGate() { return gate; }

    // Takes over the newest finished scan now, if there is one. True when entries() changed.
    bool takeOverFinishedScan();
    // Called on the message thread after a scan result replaced entries().
    std::function<void()> onScanTakenOver;

    // All entries in scan order; empty from the start of a scan until its result is taken over.
    const juce::Array<PresetEntry>& entries() const { return allEntries; }
    // The entry with that index, or null.
    const PresetEntry* entryWithIndex(int index) const;
    // The copies as the catalogue now holds them, matched by index (entries it no longer holds
    // are left out): for the table's visible rows after a favourite click, a save or a rename.
    juce::Array<PresetEntry> refreshed(const juce::Array<PresetEntry>& copies) const;
    // The first entry with exactly that path, or null.
    const PresetEntry* entryWithPath(const juce::String& path) const;

    enum class FavouritesWrite
    {
        written,
        unchanged, // no favourite's key changed, so the file was left as it is
        notNow,    // no scan result taken over yet, or a scan pending
        notRead,   // the file was not read at the scan (favouritesUnread() says why)
        tooLarge,  // the file would be larger than it is read up to
        failed
    };
    // Marks or unmarks the entry with that index and writes the file. When the write does not
    // happen the mark returns to what it was.
    FavouritesWrite setFavourite(int index, bool favourite);
    // Writes the file from the entries' marks and the kept lines.
    FavouritesWrite writeFavourites();
    // Why the file was not read at the scan taken over last.
    PresetFavourites::Unread favouritesUnread() const { return unreadFavourites; }
    // For the user, naming the file: why a write did not happen (empty for written and
    // unchanged).
    juce::String describe(FavouritesWrite result) const;

    struct MetadataSave
    {
        int written = 0;
        // (path, what went wrong) for each file not written, in order.
        juce::Array<std::pair<juce::String, PresetMetadata::WriteResult>> failures;
        // A file was missing: the files after it were not touched and the favourites file was
        // not written.
        bool stoppedAtMissingFile = false;
        // Refused before any file was written: favourites says tooLarge.
        bool refused = false;
        FavouritesWrite favourites = FavouritesWrite::unchanged;
    };
    // Writes the edit into each file in order, stops at the first missing one, re-reads the
    // entries of every path it reached, then writes the favourites file when a favourite's key
    // changed (a new sound bank or first tag). When those keys would make the favourites file
    // larger than it is read up to, no file is written and favourites says tooLarge.
    MetadataSave saveMetadata(const juce::StringArray& paths, const PresetMetadata::Edit& edit);

    struct RenameOutcome
    {
        PresetMetadata::Rename rename;
        // Refused before anything moved (rename is not looked at): favourites says tooLarge.
        bool refused = false;
        // What the write after a rename did.
        FavouritesWrite favourites = FavouritesWrite::unchanged;
    };
    // Renames the file of the entry at path; on success the entry follows the new file (same
    // sound bank, tags and mark) and the favourites file is written when the entry is a
    // favourite. Refused or failed: nothing changed.
    RenameOutcome renameEntry(const juce::String& path, const juce::String& newName);

private:
    struct ScanResult;
    class ScanJob;

    void handleAsyncUpdate() override;
    void publish(std::unique_ptr<ScanResult> result);
    uint64_t startScan(std::optional<juce::Array<juce::File>> files);
    // Whether the favourites file could take the keys of these entries (in place of the
    // current ones).
    bool favouritesFit(const juce::Array<PresetEntry>& entries) const;

    const juce::File presetsRoot;
    const juce::String extension;
    juce::Array<PresetEntry> allEntries;
    // Lines of the favourites file that matched no entry when the scan was taken over.
    juce::StringArray keptFavouriteLines;
    PresetFavourites::Unread unreadFavourites = PresetFavourites::Unread::no;

    std::atomic<uint64_t> latestGeneration{0};
    std::atomic<bool> scanRunning{false};
    std::atomic<int> scannedCount{0};
    uint64_t takenOverGeneration = 0;
    std::mutex finishedLock;
    std::unique_ptr<ScanResult> finished;
    PresetListing* sharedListing = nullptr;
    WorkGate gate;
    // Declared last so the worker is stopped before anything it touches goes.
    std::unique_ptr<juce::ThreadPool> pool;

    JUCE_DECLARE_NON_COPYABLE(PresetCatalogue)
};
