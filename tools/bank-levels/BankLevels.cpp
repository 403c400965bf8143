// Usage: brenor_bank_levels [presets folder] [name filter ...]
// Plays every preset below the folder (the factory sources by default) as note 60 and as the
// chord 48, 55, 60, 64 and prints the peak and RMS levels in dBFS, one line per preset.
#include "SoundCheck.h"
#include "engine/OutsideText.h"
#include "processor/FolderListing.h"

#include <juce_events/juce_events.h>

#include <cstdio>
#include <cstdlib>

namespace
{
// A processor installs the factory bank into HOME's presets folder when it finds none: keep
// that away from the user's own folder.
juce::File useTemporaryHome()
{
    auto home = juce::File::getSpecialLocation(juce::File::tempDirectory).getNonexistentChildFile("brenor-levels", "");
    home.createDirectory();
    setenv("HOME", home.getFullPathName().toRawUTF8(), 1);
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("XDG_DATA_HOME");
    return home;
}

// Longer than the test's takes, so slow LFOs and swells show their loudest moment.
constexpr double kHoldSeconds = 3.0;
constexpr double kTailSeconds = 1.0;

bool wanted(const juce::String& path, const juce::StringArray& filters)
{
    if (filters.isEmpty())
        return true;
    for (const auto& filter : filters)
        if (path.containsIgnoreCase(filter))
            return true;
    return false;
}
} // namespace

int main(int argc, char** argv)
{
    juce::File folder(BRENOR_FACTORY_PRESETS);
    juce::StringArray filters;
    for (int i = 1; i < argc; ++i)
    {
        const auto text = outsidetext::fromUtf8(argv[i]);
        if (!text)
        {
            std::fprintf(stderr, "argument %d is not UTF-8 text\n", i);
            return 2;
        }
        const auto& argument = *text;
        if (i == 1 && juce::File::isAbsolutePath(argument) && juce::File(argument).isDirectory())
            folder = juce::File(argument);
        else
            filters.add(argument);
    }

    const auto home = useTemporaryHome();
    {
        juce::ScopedJuceInitialiser_GUI juce;
        auto files = FolderListing::filesBelow(folder, "*.brenor");
        files.sort();
        std::printf("%-44s %9s %9s %9s %9s\n", "preset", "note pk", "note rms", "chord pk", "chord rms");
        for (const auto& file : files)
        {
            const auto path = file.getRelativePathFrom(folder);
            if (!wanted(path, filters))
                continue;
            const auto note = soundcheck::play(file, {{60}, 0.9f, kHoldSeconds, kTailSeconds});
            const auto chord = soundcheck::play(file, {{48, 55, 60, 64}, 0.9f, kHoldSeconds, kTailSeconds});
            std::printf("%-44s %9.1f %9.1f %9.1f %9.1f%s\n", path.toRawUTF8(), soundcheck::toDb(note.peak),
                        soundcheck::toDb(note.rms), soundcheck::toDb(chord.peak), soundcheck::toDb(chord.rms),
                        note.finite && chord.finite && note.loaded && chord.loaded ? "" : "  NOT FINITE OR NOT LOADED");
            std::fflush(stdout);
        }
    }
    home.deleteRecursively();
    return 0;
}
