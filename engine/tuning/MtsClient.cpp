#include "engine/tuning/MtsClient.h"

#include "engine/OutsideText.h"

#include <cmath>
#include <cstdlib>

// The entry points every MTS-ESP master library exports for clients.
struct MtsClient::Library
{
    using VoidFn = void (*)();
    using BoolFn = bool (*)();
    using TableFn = const double* (*)();
    using TextFn = const char* (*)();

    juce::DynamicLibrary handle;
    VoidFn registerClient = nullptr;
    VoidFn deregisterClient = nullptr;
    BoolFn hasMaster = nullptr;
    TableFn getTuningTable = nullptr;
    TextFn getScaleName = nullptr; // optional

    bool bind(const juce::String& path)
    {
        if (path.isEmpty() || !handle.open(path))
            return false;
        registerClient = reinterpret_cast<VoidFn>(handle.getFunction("MTS_RegisterClient"));
        deregisterClient = reinterpret_cast<VoidFn>(handle.getFunction("MTS_DeregisterClient"));
        hasMaster = reinterpret_cast<BoolFn>(handle.getFunction("MTS_HasMaster"));
        getTuningTable = reinterpret_cast<TableFn>(handle.getFunction("MTS_GetTuningTable"));
        getScaleName = reinterpret_cast<TextFn>(handle.getFunction("MTS_GetScaleName"));
        return registerClient != nullptr && deregisterClient != nullptr && hasMaster != nullptr &&
               getTuningTable != nullptr;
    }
};

juce::String MtsClient::libraryPath()
{
    // An override that is not UTF-8 names no library the framework could open; like an
    // override naming a missing file it means no library, not the default one.
    if (const char* overridden = std::getenv("BRENOR_MTS_LIBRARY"))
        return outsidetext::fromUtf8(overridden).value_or(juce::String());
#if JUCE_WINDOWS
    return juce::File::getSpecialLocation(juce::File::globalApplicationsDirectory)
        .getChildFile("Common Files")
        .getChildFile("MTS-ESP")
        .getChildFile("LIBMTS.dll")
        .getFullPathName();
#elif JUCE_MAC
    return "/Library/Application Support/MTS-ESP/libMTS.dylib";
#else
    return "/usr/local/lib/libMTS.so";
#endif
}

MtsClient::MtsClient()
{
    const auto path = libraryPath();
    // Only an existing file is opened: a bare name would make the loader search its paths.
    if (juce::File::isAbsolutePath(path) && juce::File(path).existsAsFile())
    {
        auto candidate = std::make_unique<Library>();
        if (candidate->bind(path))
        {
            library = std::move(candidate);
            library->registerClient();
        }
    }
    refresh();
}

MtsClient::~MtsClient()
{
    if (library != nullptr)
        library->deregisterClient();
}

bool MtsClient::hasMaster() const
{
    return library != nullptr && library->hasMaster();
}

juce::String MtsClient::getScaleName() const
{
    if (library == nullptr || library->getScaleName == nullptr || !library->hasMaster())
        return {};
    // A name that is not UTF-8 reads as no name.
    return outsidetext::fromUtf8(library->getScaleName()).value_or(juce::String());
}

void MtsClient::refresh()
{
    const double* table = library != nullptr && library->hasMaster() ? library->getTuningTable() : nullptr;
    if (table == nullptr)
    {
        // Equal temperament; the next master's table is taken over in full.
        for (int note = 0; note < numNotes; ++note)
        {
            retunings[static_cast<size_t>(note)] = 0.0f;
            lastFrequencies[static_cast<size_t>(note)] = 0.0;
        }
        return;
    }

    // The logarithm only for entries the master changed since the last block.
    for (int note = 0; note < numNotes; ++note)
    {
        const double frequency = table[note];
        auto& last = lastFrequencies[static_cast<size_t>(note)];
        if (frequency == last)
            continue;
        last = frequency;

        const double equalTempered = 440.0 * std::exp2((note - 69) / 12.0);
        // 12 / ln 2: semitones from a frequency ratio.
        const double semitones = std::log(frequency * (1.0 / equalTempered)) * 17.312340490667562;
        retunings[static_cast<size_t>(note)] = std::isfinite(semitones) ? static_cast<float>(semitones) : 0.0f;
    }
}
