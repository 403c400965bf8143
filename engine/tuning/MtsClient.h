// Client side of the MTS-ESP micro-tuning protocol: binds the tuning master's shared
// library at run time, when one is installed, and answers how far a note is retuned from
// equal temperament. Without a library or a master every note plays equal temperament.
//
// The library is looked for where the MTS-ESP installer puts it (on Linux
// /usr/local/lib/libMTS.so); the environment variable BRENOR_MTS_LIBRARY names another
// file instead (tests use a stand-in master).
#pragma once

#include "engine/DspHelpers.h"

#include <array>
#include <juce_core/juce_core.h>
#include <memory>

class MtsClient
{
public:
    static constexpr int numNotes = 128;

    // Binds the library, if there is one, and registers with it.
    MtsClient();
    // Deregisters and releases the library.
    ~MtsClient();

    // Whether a tuning master is connected (asks the library; any thread).
    bool hasMaster() const;

    // Audio thread, once per block: picks up the master's current tuning into the
    // per-note table that retuning reads. Allocates nothing.
    void refresh();

    // Retuning of a MIDI note (masked to 0..127) in semitones relative to equal
    // temperament, as of the last refresh; 0 without a master.
    float retuning(int note) const { return retunings[static_cast<size_t>(note & 127)].load(); }

    // The master's scale name, or empty (message thread).
    juce::String getScaleName() const;

    // Whether a library with the client entry points was found.
    bool isBound() const { return library != nullptr; }

    // The file the constructor binds.
    static juce::String libraryPath();

private:
    struct Library;
    std::unique_ptr<Library> library;

    std::array<dsp::Relaxed<float>, numNotes> retunings{};
    std::array<double, numNotes> lastFrequencies{}; // audio thread: the table retunings came from

    JUCE_DECLARE_NON_COPYABLE(MtsClient)
};
