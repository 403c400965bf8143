#include "processor/QuibProperties.h"

#include "BinaryData.h"
#include "engine/OutsideText.h"
#include "processor/FileWriter.h"
#include "processor/FolderListing.h"
#include "processor/InstallLock.h"
#include "processor/OutsideFile.h"
#include "processor/ParameterIds.h"
#include "processor/PresetText.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <optional>
#include <pwd.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{
const juce::String kPresetsHint{"enter presets directory path here!"};
const juce::String kPresetsHintLong{"enter presets directory path here (needs write permissions)!"};

juce::String withTrailingSeparator(const juce::String& path)
{
    return path.endsWith(juce::File::getSeparatorString()) ? path : path + juce::File::getSeparatorString();
}

// The environment's text, when it is set, not empty and well-formed UTF-8 (a malformed
// sequence such as an overlong "/" would otherwise read as another folder); anything else reads
// as unusable.
enum class Variable
{
    unset,
    usable,
    unusable
};

// The path the bytes name, when they are well-formed UTF-8, begin with "/" and have no "." or ".."
// segment; nothing from the environment is expanded, taken relative to the working folder or
// climbs above the root.
std::optional<juce::String> absolutePath(const char* bytes)
{
    auto text = outsidetext::fromUtf8(bytes);
    if (!text || !outsidetext::isAbsolutePath(*text))
        return std::nullopt;
    return text;
}

Variable absolutePathIn(const char* name, juce::String& path)
{
    const char* value = std::getenv(name);
    if (value == nullptr || *value == 0)
        return Variable::unset;
    const auto text = absolutePath(value);
    if (!text)
        return Variable::unusable;
    path = *text;
    return Variable::usable;
}

// HOME when it is set, else the password database's home, as the framework looks it up; none
// when the one asked holds no usable path.
std::optional<juce::File> homeFolder()
{
    juce::String path;
    switch (absolutePathIn("HOME", path))
    {
        case Variable::usable:
            return juce::File(path);
        case Variable::unusable:
            return std::nullopt;
        case Variable::unset:
            break;
    }
    std::vector<char> buffer(16384);
    passwd entry;
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr ||
        found->pw_dir == nullptr)
        return std::nullopt;
    if (const auto text = absolutePath(found->pw_dir))
        return juce::File(*text);
    return std::nullopt;
}

// $XDG_CONFIG_HOME, or ~/.config when it is unset or unusable (the XDG rule for a relative path
// too); none without a usable home, whatever XDG_CONFIG_HOME says: the framework reads HOME
// for itself, so a home it cannot use means nothing is written anywhere.
std::optional<juce::File> configFolder()
{
    const auto home = homeFolder();
    if (!home)
        return std::nullopt;
    juce::String xdg;
    if (absolutePathIn("XDG_CONFIG_HOME", xdg) == Variable::usable)
        return juce::File(xdg);
    return home->getChildFile(".config");
}

std::string canonicalKey(const juce::File& folder)
{
    std::error_code error;
    const auto canonical = std::filesystem::canonical(folder.getFullPathName().toStdString(), error);
    return error ? folder.getFullPathName().toStdString() : canonical.string();
}

juce::File findDefaultIn(const juce::File& folder, const juce::String& fileName, std::set<std::string>& seen)
{
    if (!seen.insert(canonicalKey(folder)).second)
        return {};

    // A FIFO or a device under the name is no preset: opening one would block or never end.
    const auto here = folder.getChildFile(fileName);
    if (OutsideFile::isRegularFile(here))
        return here;

    auto folders = FolderListing::children(folder, FolderListing::Kind::folders);
    folders.sort();
    for (const auto& child : folders)
        if (auto found = findDefaultIn(child, fileName, seen); found != juce::File())
            return found;
    return {};
}

// What a start found under the settings file's name.
struct SettingsRead
{
    juce::File file; // where the settings are saved; File(): in memory only
    std::unique_ptr<juce::XmlElement> document;
};

// The checked settings document of these bytes: no zero byte (it would cut the text short, and
// the save would then drop what followed), parsed as our own text, a PROPERTIES element of at
// most kMostSettingsValues children.
std::unique_ptr<juce::XmlElement> settingsDocument(const juce::MemoryBlock& bytes)
{
    if (std::memchr(bytes.getData(), 0, bytes.getSize()) != nullptr)
        return nullptr;
    auto document = PresetText::parse(bytes.getData(), bytes.getSize());
    return document != nullptr && document->hasTagName("PROPERTIES") &&
                   document->getNumChildElements() <= QuibPropertiesBase::kMostSettingsValues
               ? std::move(document)
               : nullptr;
}

// Sets an unreadable settings file aside under a name of its own: "Brenor.xml.unreadable", then
// ".unreadable.2" and on, never replacing an earlier one (it may hold the user's only copy).
bool setAside(const juce::File& file)
{
    const auto from = file.getFullPathName().toStdString();
    for (int number = 1; number <= QuibPropertiesBase::kMostSetAsideFiles; ++number)
    {
        const auto name = file.getFileName() + ".unreadable" + (number > 1 ? "." + juce::String(number) : "");
        const auto to = file.getSiblingFile(name).getFullPathName().toStdString();
        if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
            return true;
        if (errno == EEXIST)
            continue;
        // A file system without the no-replace rename: asked first, then renamed.
        if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
            return false;
        struct stat info;
        if (lstat(to.c_str(), &info) == 0)
            continue;
        return errno == ENOENT && std::rename(from.c_str(), to.c_str()) == 0;
    }
    return false;
}

// The settings of the file, read once, from memory, by our own reader: the framework's settings
// reader would block on a FIFO, read a device without end, hold a huge file whole, follow a
// document type declaration to another file, or read our own XML as its binary format. Nothing
// under the name, or an empty file, starts empty; anything else that is no checked settings
// document is set aside and the settings start afresh. When it cannot be set aside, the settings
// stay in memory, so it is neither read nor overwritten; the presets folder beside it is still
// used.
SettingsRead readSettings(const juce::File& file)
{
    if (file == juce::File())
        return {};
    const auto contents = OutsideFile::read(file, SettingsFile::kLargestFile);
    if (contents.outcome == OutsideFile::Outcome::missing)
        return {file, nullptr};
    if (contents.outcome == OutsideFile::Outcome::read)
    {
        if (contents.bytes.isEmpty())
            return {file, nullptr};
        if (auto document = settingsDocument(contents.bytes))
            return {file, std::move(document)};
    }
    if (setAside(file))
        return {file, nullptr};
    return {};
}

// Whether the file holds the first bytes of `whole` and nothing else, as a write cut short leaves
// it: nothing of it is anyone's own work.
bool isCutCopyOf(const juce::File& file, std::string_view whole)
{
    const auto contents = OutsideFile::read(file, static_cast<juce::int64>(whole.size()));
    return contents.outcome == OutsideFile::Outcome::read && contents.bytes.getSize() < whole.size() &&
           whole.substr(0, contents.bytes.getSize()) ==
               std::string_view(static_cast<const char*>(contents.bytes.getData()), contents.bytes.getSize());
}

// A bank path names a file inside the presets folder: relative, without "..".
bool isSafeBankPath(const juce::String& path)
{
    if (path.isEmpty() || path.startsWithChar('/') || path.startsWithChar('\\') || juce::File::isAbsolutePath(path) ||
        (path.length() > 1 && path[1] == ':'))
        return false;
    juce::StringArray parts;
    parts.addTokens(path, "/\\", {});
    return !parts.contains("..");
}

// The budget of every start in this copy of the library. JUCE's VST2 hosting unloads the library
// once a scan's instance is gone and loads it again for the next instance, which would bring a
// fresh budget: a copy that has waited stays loaded until its process ends.
class LibraryWaitBudget final : public InstallWaitBudget
{
public:
    using InstallWaitBudget::InstallWaitBudget;

private:
    void sleepFor(std::chrono::nanoseconds duration) override
    {
        std::call_once(kept, [this] {
            Dl_info info;
            // The handle stays open for good; a program that links the code has nothing to keep.
            if (dladdr(this, &info) != 0 && info.dli_fname != nullptr)
                dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
        });
        InstallWaitBudget::sleepFor(duration);
    }

    std::once_flag kept;
};
} // namespace

QuibPropertiesBase::QuibPropertiesBase(const void* bankData, size_t bankSize)
    : factoryBankData(bankData), factoryBankSize(bankSize), settingsLocation(settingsFile())
{
    options.applicationName = applicationName;
    options.filenameSuffix = "xml";
    options.folderName = "Marnwell";
    options.osxLibrarySubFolder = "Application Support";
    options.commonToAllUsers = false;
    options.ignoreCaseOfKeyNames = true;
    options.doNotSave = false;
    options.millisecondsBeforeSaving = 3000;
    options.storageFormat = juce::PropertiesFile::storeAsXML;

    const auto settings = readSettings(settingsLocation);
    userSettings = std::make_unique<SettingsFile>(settings.file, settings.document.get(),
                                                  options.millisecondsBeforeSaving, options.ignoreCaseOfKeyNames);
}

QuibPropertiesBase::~QuibPropertiesBase()
{
    userSettings.reset();
}

juce::File QuibPropertiesBase::settingsFile()
{
#if JUCE_LINUX || JUCE_BSD
    if (const auto folder = configFolder())
        return folder->getChildFile("Marnwell").getChildFile("Brenor.xml");
    return {};
#else
    juce::PropertiesFile::Options defaults;
    defaults.applicationName = "Brenor";
    defaults.filenameSuffix = "xml";
    defaults.folderName = "Marnwell";
    defaults.osxLibrarySubFolder = "Application Support";
    return defaults.getDefaultFile();
#endif
}

void QuibPropertiesBase::saveNow()
{
    const juce::ScopedLock scope(userSettings->getLock());
    userSettings->saveIfNeeded();
}

void QuibPropertiesBase::setValue(const juce::String& key, const juce::String& value)
{
    userSettings->setValue(key, value);
    saveNow();
}

juce::String QuibPropertiesBase::getValue(const juce::String& key, const juce::String& defaultValue)
{
    return userSettings->getValue(key, defaultValue);
}

void QuibPropertiesBase::setTuningDirectory(const juce::String& folder)
{
    setValue(ParameterIds::tuningDirectory, withTrailingSeparator(folder));
}

juce::Colour QuibPropertiesBase::getColour(const juce::String& key, juce::Colour defaultColour)
{
    const auto text = getValue(key, {});
    if (text.isEmpty())
        return defaultColour;
    return juce::Colour(static_cast<juce::uint32>(text.getLargeIntValue()));
}

void QuibPropertiesBase::setColour(const juce::String& key, juce::Colour colour)
{
    setValue(key, juce::String(static_cast<juce::uint64>(colour.getARGB())));
}

juce::String QuibPropertiesBase::getPresetsDirectory()
{
    const auto beside = juce::File::getSpecialLocation(juce::File::currentExecutableFile)
                            .getParentDirectory()
                            .getChildFile(applicationName)
                            .getChildFile("presets");
    if (beside.exists())
        return withTrailingSeparator(beside.getFullPathName());

    const auto special = getValue(specialPresetsDirectoryKey, {});
    if (outsidetext::isAbsolutePath(special))
    {
        const juce::File folder(special);
        if (folder.isDirectory() && folder.hasWriteAccess())
            return withTrailingSeparator(special);
    }

    // Without a usable home there is no folder: the plug-in then writes no presets anywhere.
    if (settingsLocation == juce::File())
        return {};
    const auto fallback = settingsLocation.getParentDirectory().getChildFile(applicationName).getChildFile("presets");
    fallback.createDirectory();
    return withTrailingSeparator(fallback.getFullPathName());
}

juce::File QuibPropertiesBase::findDefaultPreset()
{
    const auto folder = getPresetsDirectory();
    if (!juce::File::isAbsolutePath(folder))
        return {};
    std::set<std::string> seen;
    return findDefaultIn(juce::File(folder), "default." + presetExtension, seen);
}

void QuibPropertiesBase::installFactoryPresets()
{
    if (factoryBankData == nullptr || factoryBankSize == 0)
        return;

    const auto presetsPath = getPresetsDirectory();
    if (!juce::File::isAbsolutePath(presetsPath))
        return;
    const juce::File folder(presetsPath);
    // Checked before the bank is parsed and without the lock, so a normal start costs one
    // listing.
    if (looksInstalled(folder))
        return;
    // The presets folder is where the lock lives; it is never undone, as another start may be
    // waiting on it.
    std::vector<juce::File> made;
    if (!makeFolders(folder, made))
        return;
    made.clear();

    installReached(InstallStep::lockWanted, folder);
    const InstallLock lock(folder, installWaitBudget());
    // A start that waited past the bound leaves the bank to the one installing it, and the mark
    // to the next start should that one not finish.
    if (!lock.held() || looksInstalled(folder))
        return;
    const auto mark = folder.getChildFile(kUnfinishedInstallMark);
    const bool resuming = OutsideFile::isRegularFile(mark);

    const auto bank = PresetText::parse(factoryBankData, factoryBankSize, XmlStructure::kFactoryBank);
    if (bank == nullptr || !bank->getTagName().equalsIgnoreCase("programs"))
        return;

    // Whole or not at all: a failed write (a full disk) removes what this install made, so the
    // folder is as it was and the next start tries again. Files and folders that were there
    // before, the user's changes among them, are never touched.
    // Marked before the first sub-folder is made, so no start can take a part-written bank for an
    // installed one.
    bool complete = resuming || FileWriter::replace(mark, std::string_view());
    if (complete && !resuming)
        made.push_back(mark);
    for (const auto* preset : bank->getChildIterator())
    {
        if (!complete)
            break;
        const auto path = preset->getStringAttribute("path", "Not Saved");
        if (!isSafeBankPath(path))
            continue;
        const auto target = folder.getChildFile(path);
        if (!makeFolders(target.getParentDirectory(), made))
        {
            complete = false;
            break;
        }
        const auto text = preset->toString();
        const std::string_view bytes(text.toRawUTF8(), text.getNumBytesAsUTF8());
        // User changes to factory presets survive; only a cut copy of this very file (an older
        // install stopped half-way through it) is written again.
        const bool existed = target.exists();
        if (existed && !isCutCopyOf(target, bytes))
            continue;
        installReached(InstallStep::fileToPlace, target);
        if (!FileWriter::replace(target, bytes, FileWriter::Sync::byCaller))
        {
            complete = false;
            break;
        }
        if (!existed)
            made.push_back(target);
    }
    // The mark goes only once every file is on the disk: a power loss before that leaves it, and
    // the next start writes again what the loss cut short.
    if (complete && FileWriter::syncFileSystemOf(folder))
    {
        mark.deleteFile();
        return;
    }
    // Latest first, so each folder is empty of what this install put in it.
    for (auto f = made.rbegin(); f != made.rend(); ++f)
    {
        if (f->isDirectory())
            rmdir(f->getFullPathName().toRawUTF8());
        else
            f->deleteFile();
    }
}

InstallWaitBudget& QuibPropertiesBase::installWaitBudget()
{
    static LibraryWaitBudget budget(kLongestInstallWait);
    return budget;
}

bool QuibPropertiesBase::looksInstalled(const juce::File& folder)
{
    // The sub-folder first: an install marks the folder before it makes one and removes the mark
    // only at its end, so a sub-folder seen before the mark is found missing is either not the
    // bank's or belongs to a finished install.
    return folder.isDirectory() && FolderListing::hasSubFolder(folder) &&
           !OutsideFile::isRegularFile(folder.getChildFile(kUnfinishedInstallMark));
}

bool QuibPropertiesBase::makeFolders(const juce::File& wanted, std::vector<juce::File>& made)
{
    std::vector<juce::File> missing;
    for (auto f = wanted; !f.isDirectory() && f != f.getParentDirectory(); f = f.getParentDirectory())
        missing.push_back(f);
    for (auto f = missing.rbegin(); f != missing.rend(); ++f)
    {
        installReached(InstallStep::folderToMake, *f);
        if (mkdir(f->getFullPathName().toRawUTF8(), 0777) == 0)
        {
            made.push_back(*f);
            continue;
        }
        // One that someone else made in the meantime serves as well, and is theirs to keep.
        if (errno == EEXIST && f->isDirectory())
            continue;
        // A full disk may refuse a folder and still leave it there: it is undone too.
        if (f->isDirectory())
            made.push_back(*f);
        return false;
    }
    return true;
}

QuibProperties::QuibProperties(const void* bankData, size_t bankSize) : QuibPropertiesBase(bankData, bankSize)
{
    const auto special = getValue(specialPresetsDirectoryKey, kPresetsHint);
    if (!outsidetext::isAbsolutePath(special))
        setValue(specialPresetsDirectoryKey, kPresetsHintLong);

    backgroundColour = getColour(ParameterIds::backgroundcolour, juce::Colour(defaultBackgroundColour));
    textColour = getColour(ParameterIds::textcolour, juce::Colour(defaultTextColour));
    borderColour = getColour(ParameterIds::bordercolour, juce::Colour(defaultBorderColour));
    sliderArcColour = getColour(ParameterIds::sliderarccolour, juce::Colour(defaultSliderArcColour));

    const auto alpha = static_cast<float>(getValue(ParameterIds::cablealpha, "-1").getDoubleValue());
    cableAlpha = (alpha == -1.0f || !std::isfinite(alpha)) ? 0.3f : alpha;

    installFactoryPresets();
}

QuibProperties::QuibProperties()
    : QuibProperties(BinaryData::factory_brenor_brenorAll,
                     static_cast<size_t>(BinaryData::factory_brenor_brenorAllSize))
{}
