// The user settings file (editor scale, colours, cable transparency, folders) and the
// presets folder, with the installation of the factory bank into it.
#pragma once

#include "processor/SettingsFile.h"

#include <juce_data_structures/juce_data_structures.h>
#include <juce_graphics/juce_graphics.h>

#include <chrono>
#include <vector>

class InstallWaitBudget;

class QuibPropertiesBase
{
public:
    // bankData/bankSize: the embedded factory bank text (may be null: nothing to install).
    QuibPropertiesBase(const void* bankData, size_t bankSize);
    virtual ~QuibPropertiesBase();

    // The presets folder, ending in a separator: "Brenor/presets" beside the plug-in file
    // when it exists, else the "specialPresetsDirectory" setting when it names an existing
    // writable folder by a usable path (outsidetext::isAbsolutePath), else "Brenor/presets"
    // beside the settings file (created); empty without a usable home.
    virtual juce::String getPresetsDirectory();

    // Writes the bank's presets into the presets folder while that folder holds no sub-folder,
    // or completes an install that was stopped part-way; never overwrites a file, except a cut
    // copy of the very preset it should hold. One start at a time installs (InstallLock); starts
    // that find another installing wait for it at most kLongestInstallWait in all, however many
    // instances the loaded copy of the library makes (installWaitBudget).
    virtual void installFactoryPresets();
    // The hidden file in the presets folder that marks an install under way, or one that was
    // stopped before its end.
    static constexpr const char* kUnfinishedInstallMark = ".factory-bank-unfinished";
    // Long enough for a whole install on a slow disk, short enough for a host's message thread,
    // which may make several instances in a row.
    static constexpr std::chrono::milliseconds kLongestInstallWait{3000};

    // Stores a setting and saves the file at once.
    virtual void setValue(const juce::String& key, const juce::String& value);
    virtual juce::String getValue(const juce::String& key, const juce::String& defaultValue);

    // Stores the folder under "tuningDirectory" with a trailing separator.
    void setTuningDirectory(const juce::String& folder);

    // The first "default.brenor" below the presets folder that is a regular file: the top
    // level first, then the sub-folders depth first, never following a link back into a
    // folder already seen.
    juce::File findDefaultPreset();

    // Colours are stored as the unsigned decimal text of their 32-bit ARGB value.
    juce::Colour getColour(const juce::String& key, juce::Colour defaultColour);
    void setColour(const juce::String& key, juce::Colour colour);

    SettingsFile& getUserSettings() { return *userSettings; }

    // Where the settings file lives: ~/.config/Marnwell/Brenor.xml on Linux (or under
    // $XDG_CONFIG_HOME), as the platform expects. File() when the environment names no usable
    // home (HOME not UTF-8, not beginning with "/", or with a "." or ".." segment): the settings
    // are then kept in memory, and the plug-in installs no bank and writes nothing.
    static juce::File settingsFile();

    // A settings file that cannot be read is set aside as "Brenor.xml.unreadable", or with ".2"
    // up to this number appended when earlier ones are there; past that the settings stay in
    // memory.
    static constexpr int kMostSetAsideFiles = 100;

    // A settings file with more values is set aside (see SettingsFile::kMostValues).
    static constexpr int kMostSettingsValues = SettingsFile::kMostValues;

    const juce::String scaleKey{"scale"};
    const juce::String specialPresetsDirectoryKey{"specialPresetsDirectory"};
    const juce::String applicationName{"Brenor"};
    const juce::String presetExtension{"brenor"};
    const float defaultGuiScale = 0.75f;

protected:
    void saveNow();

    // The places where an install can be held up (a start preempted, a slow disk), told before
    // the step is taken; nothing happens there outside the tests.
    enum class InstallStep
    {
        lockWanted,   // the presets folder exists, the lock not yet asked for
        folderToMake, // a folder below the presets folder (or the folder itself) is about to be made
        fileToPlace   // a bank file is about to be written into place
    };
    virtual void installReached(InstallStep, const juce::File&) {}
    // What a wait for another's install spends: one budget of kLongestInstallWait for every start
    // in this loaded copy of the library.
    virtual InstallWaitBudget& installWaitBudget();

    juce::PropertiesFile::Options options;
    std::unique_ptr<SettingsFile> userSettings;
    const void* factoryBankData;
    size_t factoryBankSize;
    // Where the settings file belongs (File() without a usable home), also when a file there
    // that cannot be read keeps the settings in memory.
    const juce::File settingsLocation;

private:
    // Whether folder holds a sub-folder and no mark of an unfinished install.
    static bool looksInstalled(const juce::File& folder);
    // Makes wanted and any missing folders above it, adding to made those this start made.
    bool makeFolders(const juce::File& wanted, std::vector<juce::File>& made);
};

class QuibProperties : public QuibPropertiesBase
{
public:
    // Opens the settings, writes the presets-folder hint when no path is set, reads the
    // colours and the cable transparency, and installs the factory bank when needed.
    QuibProperties(const void* bankData, size_t bankSize);
    // The embedded factory bank.
    QuibProperties();

    juce::Colour backgroundColour, textColour, borderColour, sliderArcColour;
    float cableAlpha = 0.3f;

    static constexpr juce::uint32 defaultBackgroundColour = 0xffafaca7;
    static constexpr juce::uint32 defaultTextColour = 0xff111213;
    static constexpr juce::uint32 defaultBorderColour = 0xff393733;
    static constexpr juce::uint32 defaultSliderArcColour = 0xff1772b3;
};
