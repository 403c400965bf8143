// The one listing of the presets folder that the preset bar's arrows, the options menu's tree
// and the browser's RELOAD share, kept between presses. It is built and refreshed on a thread
// of its own; a press only reads the newest listing and asks for a refresh. The rules and the
// order are those of PresetFiles.
//
// Staying current:
// - refresh() walks the tree again in the background. A folder whose modification time has not
//   changed is not read again (nor one read long enough after its last change that the time
//   would show a later one), so a refresh of an unchanged tree costs a stat and a link check
//   per folder, and a new listing is handed over only when something changed; a few changed
//   folders are put into the listing before instead of sorting every file again.
// - The folder is asked of rootSource at every refresh, so a change of the presets folder is
//   followed.
// - fileWritten and fileMoved report a change made through this program: the listing shows it
//   at once, and a background listing that started before it cannot undo it.
//
// Threads: current(), refresh(), the reports, isSettled() and close() are for the message
// thread; new listings are handed over there, asynchronously. listNow() is for other worker
// threads (the browser's scan job). The owner keeps the listing longer than anything that
// calls listNow(); close() (and the destructor) make a running listing stop at its next folder
// and wait for it.
#pragma once

#include "gui/presets/PresetFileList.h"
#include "gui/presets/WorkGate.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

class PresetListing : private juce::AsyncUpdater
{
public:
    struct Snapshot
    {
        juce::File root;
        PresetFiles::Folder tree;
        // Every preset file of the tree in natural order.
        juce::Array<juce::File> files;
    };

    using RootSource = std::function<juce::File()>;

    // rootSource names the presets folder; it is called on the listing's thread. extension
    // without the dot ("brenor"). Nothing is listed before the first refresh().
    PresetListing(RootSource rootSource, const juce::String& extension);
    ~PresetListing() override;

    // The newest listing, or null while the first one is being built. Never touches the disk.
    std::shared_ptr<const Snapshot> current() const { return snapshot; }

    // Asks for a new listing in the background and returns at once; requests made while one
    // runs are served by one more listing after it.
    void refresh();

    // A preset file this program has just written (a new file, or one replaced).
    void fileWritten(const juce::File& file);
    // A preset file this program has just moved or renamed.
    void fileMoved(const juce::File& from, const juce::File& to);

    // No refresh is asked for or running, and the last new listing has been handed over.
    bool isSettled() const;

    // Stops the listing's thread; afterwards refresh() does nothing and listNow() returns an
    // empty list. Called by the destructor; an owner that goes away calls it first, so that a
    // worker waiting in listNow() is let go at once.
    void close();

    // Worker threads: the preset files below root, listed now through the same folder cache
    // (the presets folder as the browser knows it, which may differ from rootSource's after a
    // change of folder). The shared listing then follows with a refresh. shouldStop is asked
    // before each folder.
    juce::Array<juce::File> listNow(const juce::File& root, const PresetFiles::StopCheck& shouldStop);

    // A background listing with something new passes this after reading the folders and
    // before handing over, for tests.
    WorkGate& buildGate() { return gate; }

private:
    struct Edit
    {
        uint64_t serial;
        bool added; // else removed
        juce::File file;
    };
    // One folder as last read: its contents, and its modification time then. A folder read
    // soon after a change is unsure: a later change could leave the same time behind.
    struct CachedFolder
    {
        std::filesystem::file_time_type modified;
        bool unsure = true;
        PresetFiles::FolderContents contents;
        uint64_t version = 0; // a new number whenever the contents changed
    };
    using FolderFiles = std::map<juce::String, juce::Array<juce::File>>;
    struct Walk;
    struct Finished
    {
        uint64_t startSerial = 0;
        std::unique_ptr<Snapshot> snapshot;
    };
    class Worker;

    void run();
    void buildOnce();
    PresetFiles::Folder walk(const juce::File& root, Walk& visit, const PresetFiles::StopCheck& shouldStop);
    void record(bool added, const juce::File& file);
    void handleAsyncUpdate() override;
    static void apply(const Edit& edit, Snapshot& listing, const juce::String& extension);

    const RootSource rootSource;
    const juce::String extension;

    // Message thread only.
    std::shared_ptr<const Snapshot> snapshot;
    std::vector<Edit> journal;

    // Shared with the worker threads.
    std::atomic<uint64_t> serial{0};
    std::atomic<bool> requested{false}, building{false}, editedSinceBuild{false}, closing{false};
    mutable std::mutex finishedLock;
    std::unique_ptr<Finished> finished;
    WorkGate gate;

    // The folder cache and what the last background listing saw; under buildLock.
    std::mutex buildLock;
    std::map<juce::String, CachedFolder> cache;
    uint64_t nextVersion = 1;
    juce::File previousRoot;
    std::vector<std::pair<juce::String, uint64_t>> previousVisit;
    FolderFiles previousFolderFiles;
    juce::Array<juce::File> previousFiles;
    bool handedOverOnce = false;

    // Declared last: stopped before anything it touches goes.
    std::unique_ptr<Worker> worker;

    JUCE_DECLARE_NON_COPYABLE(PresetListing)
};
