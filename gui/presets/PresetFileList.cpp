#include "gui/presets/PresetFileList.h"

#include <filesystem>
#include <set>
#include <string>

namespace PresetFiles
{
namespace
{
struct NaturalOrder
{
    static int compareElements(const juce::File& a, const juce::File& b) { return compare(a, b); }
};

std::string canonicalKey(const juce::File& folder)
{
    std::error_code error;
    const auto canonical = std::filesystem::canonical(folder.getFullPathName().toStdString(), error);
    return error ? folder.getFullPathName().toStdString() : canonical.string();
}

void scanInto(Folder& node, const juce::String& extension, std::set<std::string>& seen)
{
    for (const auto& file : node.folder.findChildFiles(juce::File::findFiles, false, "*"))
        if (hasExtension(file, extension))
            node.files.add(file);
    NaturalOrder order;
    node.files.sort(order);

    auto folders = node.folder.findChildFiles(juce::File::findDirectories, false, "*");
    folders.sort(order);
    for (const auto& child : folders)
    {
        if (!seen.insert(canonicalKey(child)).second)
            continue;
        node.subFolders.push_back({child, {}, {}});
        scanInto(node.subFolders.back(), extension, seen);
    }
}

void collect(const Folder& node, juce::Array<juce::File>& out)
{
    out.addArray(node.files);
    for (const auto& child : node.subFolders)
        collect(child, out);
}
} // namespace

Folder scan(const juce::File& root, const juce::String& extension)
{
    Folder tree{root, {}, {}};
    if (!root.isDirectory())
        return tree;
    std::set<std::string> seen{canonicalKey(root)};
    scanInto(tree, extension, seen);
    return tree;
}

juce::Array<juce::File> flatten(const Folder& tree)
{
    juce::Array<juce::File> files;
    collect(tree, files);
    NaturalOrder order;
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
    if (const int natural = left.compareNatural(right, false); natural != 0)
        return natural;
    return left.compare(right);
}

bool hasExtension(const juce::File& file, const juce::String& extension)
{
    return file.getFileExtension().equalsIgnoreCase("." + extension);
}

int indexOf(const juce::Array<juce::File>& files, const juce::String& path)
{
    if (!juce::File::isAbsolutePath(path))
        return -1;
    const juce::File wanted(path);
    for (int i = 0; i < files.size(); ++i)
        if (files.getReference(i) == wanted)
            return i;
    return -1;
}
} // namespace PresetFiles
