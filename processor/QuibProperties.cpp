#include "processor/QuibProperties.h"

#include "BinaryData.h"
#include "processor/FolderListing.h"
#include "processor/ParameterIds.h"
#include "processor/PresetText.h"

#include <filesystem>
#include <set>

namespace
{
const juce::String kPresetsHint{"enter presets directory path here!"};
const juce::String kPresetsHintLong{"enter presets directory path here (needs write permissions)!"};

juce::String withTrailingSeparator(const juce::String& path)
{
    return path.endsWith(juce::File::getSeparatorString()) ? path : path + juce::File::getSeparatorString();
}

juce::File configFolder()
{
    const auto xdg = juce::SystemStats::getEnvironmentVariable("XDG_CONFIG_HOME", {});
    if (xdg.isNotEmpty() && juce::File::isAbsolutePath(xdg))
        return juce::File(xdg);
    return juce::File::getSpecialLocation(juce::File::userHomeDirectory).getChildFile(".config");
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

    const auto here = folder.getChildFile(fileName);
    if (here.existsAsFile())
        return here;

    auto folders = FolderListing::children(folder, FolderListing::Kind::folders);
    folders.sort();
    for (const auto& child : folders)
        if (auto found = findDefaultIn(child, fileName, seen); found != juce::File())
            return found;
    return {};
}

// The framework's settings reader parses the file with the same XML parser as the presets;
// a file it cannot read safely is kept beside it under another name, and the settings start
// afresh instead.
void setAsideUnreadable(const juce::File& file)
{
    juce::MemoryBlock bytes;
    if (!file.existsAsFile() || !file.loadFileAsData(bytes) || PresetText::textOf(bytes.getData(), bytes.getSize()))
        return;
    file.moveFileTo(file.getSiblingFile(file.getFileName() + ".unreadable"));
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
} // namespace

QuibPropertiesBase::QuibPropertiesBase(const void* bankData, size_t bankSize)
    : factoryBankData(bankData), factoryBankSize(bankSize)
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

    setAsideUnreadable(settingsFile());
    userSettings = std::make_unique<juce::PropertiesFile>(settingsFile(), options);
}

QuibPropertiesBase::~QuibPropertiesBase()
{
    userSettings.reset();
}

juce::File QuibPropertiesBase::settingsFile()
{
#if JUCE_LINUX || JUCE_BSD
    return configFolder().getChildFile("Marnwell").getChildFile("Brenor.xml");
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
    if (juce::File::isAbsolutePath(special))
    {
        const juce::File folder(special);
        if (folder.isDirectory() && folder.hasWriteAccess())
            return withTrailingSeparator(special);
    }

    const auto fallback =
        userSettings->getFile().getParentDirectory().getChildFile(applicationName).getChildFile("presets");
    fallback.createDirectory();
    return withTrailingSeparator(fallback.getFullPathName());
}

juce::File QuibPropertiesBase::findDefaultPreset()
{
    std::set<std::string> seen;
    return findDefaultIn(juce::File(getPresetsDirectory()), "default." + presetExtension, seen);
}

void QuibPropertiesBase::installFactoryPresets()
{
    if (factoryBankData == nullptr || factoryBankSize == 0)
        return;

    const juce::File folder(getPresetsDirectory());
    // Any sub-folder, also one the user made, means the bank is installed; checked before
    // the bank is parsed so a normal start costs one listing.
    if (folder.isDirectory() && FolderListing::hasSubFolder(folder))
        return;

    const auto bank = PresetText::parse(factoryBankData, factoryBankSize);
    if (bank == nullptr || !bank->getTagName().equalsIgnoreCase("programs"))
        return;

    for (const auto* preset : bank->getChildIterator())
    {
        const auto path = preset->getStringAttribute("path", "Not Saved");
        if (!isSafeBankPath(path))
            continue;
        const auto target = folder.getChildFile(path);
        target.getParentDirectory().createDirectory();
        // User changes to factory presets survive.
        if (target.exists())
            continue;
        preset->writeTo(target);
    }
}

QuibProperties::QuibProperties(const void* bankData, size_t bankSize) : QuibPropertiesBase(bankData, bankSize)
{
    const auto special = getValue(specialPresetsDirectoryKey, kPresetsHint);
    if (!juce::File::isAbsolutePath(special))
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
