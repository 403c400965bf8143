#include "gui/presets/PresetListing.h"

#include <algorithm>
#include <optional>
#include <set>

namespace
{
// How long after a folder's last change its modification time is not trusted: file systems that
// keep times in two-second steps (FAT) give a change soon after the read the same time.
constexpr auto kUnsureAfterChange = std::chrono::seconds(3);
// How long closing waits for the listing to notice: one folder's read.
constexpr int kStopTimeoutMilliseconds = 10000;

std::filesystem::path pathOf(const juce::File& file)
{
    return std::filesystem::path(file.getFullPathName().toStdString());
}

bool comesBefore(const juce::File& a, const juce::File& b)
{
    return PresetFiles::compare(a, b) < 0;
}

bool containsInOrder(const juce::Array<juce::File>& files, const juce::File& file)
{
    const int at = PresetFiles::insertionPoint(files, file);
    return at < files.size() && files.getReference(at) == file;
}

// The listing before brought up to date folder by folder (each folder's files as the walk before
// and this walk found them), or nothing when so much changed that sorting all again is cheaper.
std::optional<juce::Array<juce::File>> updatedListing(juce::Array<juce::File> files,
                                                      const std::map<juce::String, juce::Array<juce::File>>& before,
                                                      const std::map<juce::String, juce::Array<juce::File>>& now)
{
    const int limit = std::max(64, files.size() / 8);
    int edits = 0;
    // False once there were too many.
    const auto change = [&files, &edits, limit](const juce::File& file, bool add) {
        if (++edits > limit)
            return false;
        const int at = PresetFiles::insertionPoint(files, file);
        const bool present = at < files.size() && files.getReference(at) == file;
        if (add && !present)
            files.insert(at, file);
        else if (!add && present)
            files.remove(at);
        return true;
    };
    const juce::Array<juce::File> none;
    for (const auto& [folder, old] : before)
    {
        const auto found = now.find(folder);
        const auto& fresh = found != now.end() ? found->second : none;
        if (old == fresh)
            continue;
        for (const auto& file : old)
            if (!containsInOrder(fresh, file) && !change(file, false))
                return std::nullopt;
        for (const auto& file : fresh)
            if (!containsInOrder(old, file) && !change(file, true))
                return std::nullopt;
    }
    for (const auto& [folder, fresh] : now)
        if (before.count(folder) == 0)
            for (const auto& file : fresh)
                if (!change(file, true))
                    return std::nullopt;
    return files;
}
} // namespace

class PresetListing::Worker : public juce::Thread
{
public:
    explicit Worker(PresetListing& listing) : juce::Thread("Preset listing"), owner(listing) {}
    void run() override { owner.run(); }

private:
    PresetListing& owner;
};

// The folders one walk reached, in order, with the version of each one's contents.
struct PresetListing::Walk
{
    std::vector<std::pair<juce::String, uint64_t>> folders;
    FolderFiles files; // each folder's preset files
};

PresetListing::PresetListing(RootSource source, const juce::String& ext)
    : rootSource(std::move(source)), extension(ext), worker(std::make_unique<Worker>(*this))
{
    worker->startThread();
}

PresetListing::~PresetListing()
{
    close();
}

void PresetListing::close()
{
    closing = true;
    worker->signalThreadShouldExit();
    worker->notify();
    worker->stopThread(kStopTimeoutMilliseconds);
    cancelPendingUpdate();
}

void PresetListing::refresh()
{
    if (closing)
        return;
    requested = true;
    worker->notify();
}

bool PresetListing::isSettled() const
{
    // In this order: the worker marks itself building before it takes a request, and hands a
    // new listing over before it stops building.
    if (requested.load() || building.load())
        return false;
    const std::lock_guard<std::mutex> lock(finishedLock);
    return finished == nullptr;
}

void PresetListing::run()
{
    while (!worker->threadShouldExit())
    {
        building = true;
        if (!requested.exchange(false))
        {
            building = false;
            worker->wait(-1);
            continue;
        }
        buildOnce();
        building = false;
    }
}

void PresetListing::buildOnce()
{
    const auto stop = [this] { return closing.load() || worker->threadShouldExit(); };
    if (stop())
        return;
    // Every change reported before this point is on the disk already, so this listing sees it.
    const auto startSerial = ++serial;
    const bool edited = editedSinceBuild.exchange(false);
    const auto root = rootSource ? rootSource() : juce::File();

    auto made = std::make_unique<Snapshot>();
    {
        const std::lock_guard<std::mutex> lock(buildLock);
        Walk walked;
        auto tree = walk(root, walked, stop);
        if (stop())
            return;

        const bool changed = !handedOverOnce || root != previousRoot || walked.folders != previousVisit;
        std::set<juce::String> reached;
        for (const auto& folder : walked.folders)
            reached.insert(folder.first);
        for (auto it = cache.begin(); it != cache.end();)
            it = reached.count(it->first) > 0 ? std::next(it) : cache.erase(it);
        // Sorting 20,000 paths takes a good part of a second: a small change is made to the
        // listing before instead.
        std::optional<juce::Array<juce::File>> files;
        if (!changed)
            files = previousFiles;
        else if (handedOverOnce && root == previousRoot)
            files = updatedListing(previousFiles, previousFolderFiles, walked.files);
        if (!files)
            files = PresetFiles::flatten(tree);

        handedOverOnce = true;
        previousRoot = root;
        previousVisit = std::move(walked.folders);
        previousFolderFiles = std::move(walked.files);
        previousFiles = *files;

        // A change reported since the last listing was shown at once; this listing replaces
        // that edited one, so it is handed over even when the disk looks as before.
        if (!changed && !edited)
            return;
        made->root = root;
        made->files = std::move(*files);
        made->tree = std::move(tree);
    }

    gate.pass(stop);
    if (stop())
        return;
    {
        const std::lock_guard<std::mutex> lock(finishedLock);
        finished = std::make_unique<Finished>();
        finished->startSerial = startSerial;
        finished->snapshot = std::move(made);
    }
    triggerAsyncUpdate();
}

PresetFiles::Folder PresetListing::walk(const juce::File& root, Walk& walked, const PresetFiles::StopCheck& shouldStop)
{
    const auto readFolder = [this, &walked](const juce::File& folder) {
        const auto key = folder.getFullPathName();
        std::error_code error;
        const auto modified = std::filesystem::last_write_time(pathOf(folder), error);
        const auto found = cache.find(key);
        if (!error && found != cache.end() && !found->second.unsure && found->second.modified == modified)
        {
            walked.folders.emplace_back(key, found->second.version);
            walked.files[key] = found->second.contents.files;
            return found->second.contents;
        }

        const auto readAt = std::filesystem::file_time_type::clock::now();
        auto contents = PresetFiles::read(folder, extension);
        auto& entry = cache[key];
        if (entry.version == 0 || entry.contents != contents)
        {
            entry.contents = contents;
            entry.version = nextVersion++;
        }
        entry.modified = modified;
        entry.unsure = error || readAt - modified < kUnsureAfterChange;
        walked.folders.emplace_back(key, entry.version);
        walked.files[key] = contents.files;
        return contents;
    };
    return PresetFiles::scan(root, readFolder, shouldStop);
}

juce::Array<juce::File> PresetListing::listNow(const juce::File& root, const PresetFiles::StopCheck& shouldStop)
{
    const auto stop = [this, &shouldStop] { return closing.load() || (shouldStop && shouldStop()); };
    juce::Array<juce::File> files;
    {
        const std::lock_guard<std::mutex> lock(buildLock);
        if (stop())
            return {};
        Walk walked;
        const auto tree = walk(root, walked, stop);
        if (stop())
            return {};
        // The background listing's files, brought up to date, when it lists the same folder.
        std::optional<juce::Array<juce::File>> updated;
        if (handedOverOnce && root == previousRoot)
            updated = updatedListing(previousFiles, previousFolderFiles, walked.files);
        files = updated ? std::move(*updated) : PresetFiles::flatten(tree);
    }
    // The cache is fresh now, so the shared listing catches up cheaply.
    if (!closing)
    {
        requested = true;
        worker->notify();
    }
    return files;
}

void PresetListing::fileWritten(const juce::File& file)
{
    record(true, file);
}

void PresetListing::fileMoved(const juce::File& from, const juce::File& to)
{
    record(false, from);
    record(true, to);
}

void PresetListing::record(bool added, const juce::File& file)
{
    const Edit edit{++serial, added, file};
    journal.push_back(edit);
    editedSinceBuild = true;
    if (snapshot != nullptr)
    {
        auto edited = std::make_shared<Snapshot>(*snapshot);
        apply(edit, *edited, extension);
        snapshot = std::move(edited);
    }
    refresh();
}

void PresetListing::handleAsyncUpdate()
{
    std::unique_ptr<Finished> result;
    {
        const std::lock_guard<std::mutex> lock(finishedLock);
        result = std::move(finished);
    }
    if (result == nullptr)
        return;

    // Changes reported after this listing started may be missing from it.
    for (const auto& edit : journal)
        if (edit.serial > result->startSerial)
            apply(edit, *result->snapshot, extension);
    journal.erase(std::remove_if(journal.begin(), journal.end(),
                                 [&result](const Edit& edit) { return edit.serial <= result->startSerial; }),
                  journal.end());
    snapshot = std::move(result->snapshot);
}

void PresetListing::apply(const Edit& edit, Snapshot& listing, const juce::String& extension)
{
    const auto& file = edit.file;
    if (!file.isAChildOf(listing.root) || (edit.added && !PresetFiles::hasExtension(file, extension)))
        return;

    const auto update = [&edit, &file](juce::Array<juce::File>& files) {
        const int at = PresetFiles::insertionPoint(files, file);
        const bool present = at < files.size() && files.getReference(at) == file;
        if (edit.added && !present)
            files.insert(at, file);
        else if (!edit.added && present)
            files.remove(at);
    };
    update(listing.files);

    // The file's folder in the tree; a new file's folders are made on the way.
    auto* node = &listing.tree;
    const auto parent = file.getParentDirectory();
    if (parent != listing.root)
    {
        juce::StringArray parts;
        parts.addTokens(parent.getRelativePathFrom(listing.root), juce::File::getSeparatorString(), {});
        for (const auto& part : parts)
        {
            const auto folder = node->folder.getChildFile(part);
            auto& children = node->subFolders;
            auto found = std::find_if(children.begin(), children.end(),
                                      [&folder](const PresetFiles::Folder& child) { return child.folder == folder; });
            if (found == children.end())
            {
                if (!edit.added)
                    return;
                const auto at = std::lower_bound(
                    children.begin(), children.end(), folder,
                    [](const PresetFiles::Folder& child, const juce::File& f) { return comesBefore(child.folder, f); });
                found = children.insert(at, PresetFiles::Folder{folder, {}, {}});
            }
            node = &*found;
        }
    }
    update(node->files);
}
