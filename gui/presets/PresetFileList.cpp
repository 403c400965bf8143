/*
 * Walks a presets folder depth-first through a folder reader and builds a Folder tree. read gives
 * one folder's regular preset files and its sub-folders from the disk, each sorted by compare.
 * scan recurses through scanInto and keeps a set of canonical folder paths, so a folder reached
 * twice through links is walked once. flatten gathers every node's files and sorts them again, so
 * that insertionPoint and indexOf can binary-search the result.
 */
#include "gui/presets/PresetFileList.h"

#include "processor/FolderListing.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>

namespace PresetFiles
{
namespace
{
// Adapts compare to the compareElements form that juce::Array::sort takes.
struct NaturalOrder
{
    static int compareElements(const juce::File& a, const juce::File& b) { return compare(a, b); }
};

// Resolves links and relative steps, so two paths to one folder give one key; when canonical
// fails, the path as written is the key, and that folder is then recognised only by that spelling.
std::string canonicalKey(const juce::File& folder)
{
    std::error_code error;
    const auto canonical = std::filesystem::canonical(folder.getFullPathName().toStdString(), error);
    return error ? folder.getFullPathName().toStdString() : canonical.string();
}

// Only regular files (or links to them): a named pipe or device with the preset extension
// would block whoever reads it, the scan thread and the loader alike.
bool isRegularFile(const juce::File& file)
{
    std::error_code error;
    return std::filesystem::is_regular_file(file.getFullPathName().toStdString(), error);
}

// A folder enters seen before its own walk, so a link inside it back up to it or to an ancestor is
// skipped with its whole subtree. The stop check comes before each sub-folder, so a stopped walk
// keeps the node's files and the folders already filled. back() stays valid through the recursion,
// which grows only the child's own vector.
void scanInto(Folder& node, const FolderReader& readFolder, const StopCheck& shouldStop, std::set<std::string>& seen)
{
    auto contents = readFolder(node.folder);
    node.files = std::move(contents.files);
    for (const auto& child : contents.folders)
    {
        if (shouldStop && shouldStop())
            return;
        if (!seen.insert(canonicalKey(child)).second)
            continue;
        node.subFolders.push_back({child, {}, {}});
        scanInto(node.subFolders.back(), readFolder, shouldStop, seen);
    }
}

// Files come out in depth-first order, folder by folder, not in compare order.
void collect(const Folder& node, juce::Array<juce::File>& out)
{
    out.addArray(node.files);
    for (const auto& child : node.subFolders)
        collect(child, out);
}
} // namespace

FolderContents read(const juce::File& folder, const juce::String& extension)
{
    FolderContents contents;
    // The cheap extension test runs first, so the file system is asked only about names that could
    // be presets.
    for (const auto& file : FolderListing::children(folder, FolderListing::Kind::files))
        if (hasExtension(file, extension) && isRegularFile(file))
            contents.files.add(file);
    NaturalOrder order;
    contents.files.sort(order);

    contents.folders = FolderListing::children(folder, FolderListing::Kind::folders);
    contents.folders.sort(order);
    return contents;
}

Folder scan(const juce::File& root, const FolderReader& readFolder, const StopCheck& shouldStop)
{
    Folder tree{root, {}, {}};
    if (!root.isDirectory() || (shouldStop && shouldStop()))
        return tree;
    // The root is seeded into seen, so a link inside the tree that leads back to the root is not
    // walked.
    std::set<std::string> seen{canonicalKey(root)};
    scanInto(tree, readFolder, shouldStop, seen);
    return tree;
}

Folder scan(const juce::File& root, const juce::String& extension)
{
    return scan(root, [&extension](const juce::File& folder) { return read(folder, extension); });
}

juce::Array<juce::File> flatten(const Folder& tree)
{
    juce::Array<juce::File> files;
    collect(tree, files);
    NaturalOrder order;
    // Depth-first order need not agree with compare over whole paths, so everything is sorted once
    // more.
    files.sort(order);
    return files;
}

juce::Array<juce::File> list(const juce::File& root, const juce::String& extension)
{
    return flatten(scan(root, extension));
}

int compare(const juce::File& a, const juce::File& b)
{
    const auto& left = a.getFullPathName();
    const auto& right = b.getFullPathName();
    // compareNatural with false ignores case, so "a.x" and "A.x" tie at 0; the exact compare then
    // orders them, and only identical paths give 0.
    if (const int natural = left.compareNatural(right, false); natural != 0)
        return natural;
    return left.compare(right);
}

bool hasExtension(const juce::File& file, const juce::String& extension)
{
    return file.getFileExtension().equalsIgnoreCase("." + extension);
}

int insertionPoint(const juce::Array<juce::File>& files, const juce::File& file)
{
    // Needs files sorted by compare; lower_bound returns the first element that does not come
    // before file.
    const auto found = std::lower_bound(files.begin(), files.end(), file,
                                        [](const auto& a, const auto& b) { return compare(a, b) < 0; });
    return static_cast<int>(found - files.begin());
}

int indexOf(const juce::Array<juce::File>& files, const juce::String& path)
{
    if (!juce::File::isAbsolutePath(path))
        return -1;
    const juce::File wanted(path);
    // The order is total over exact paths: where the platform compares files the same way, a
    // binary search finds the file.
    if (juce::File::areFileNamesCaseSensitive())
    {
        const int at = insertionPoint(files, wanted);
        return at < files.size() && files.getReference(at) == wanted ? at : -1;
    }
    // Where the platform ignores case, File equality ignores case but the list's order does not,
    // so the search is linear.
    for (int i = 0; i < files.size(); ++i)
        if (files.getReference(i) == wanted)
            return i;
    return -1;
}
} // namespace PresetFiles
