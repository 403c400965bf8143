// Client side of the MTS-ESP micro-tuning protocol: binds the tuning master's shared
// library at run time, when one is installed, and answers how far a note is retuned from
// equal temperament. Without a library or a master every note plays equal temperament.
#pragma once

#include <juce_core/juce_core.h>

class MtsClient
{
public:
    MtsClient();
    ~MtsClient();

    // Whether a tuning master is connected.
    bool hasMaster() const;

    // Audio thread, once per block: picks up the master's current tuning.
    void refresh();

    // Retuning of a MIDI note (masked to 0..127) in semitones relative to equal
    // temperament; 0 without a master.
    float retuning(int note) const;

    // The master's scale name, or empty (message thread).
    juce::String getScaleName() const;

private:
    JUCE_DECLARE_NON_COPYABLE(MtsClient)
};
