// Waiting for a presets listing: refresh it and run the message loop until the new listing
// has been handed over. The bound (two minutes) only turns a listing that never settles into a
// failure instead of a hang; no machine is that slow on the few files of a test.
#pragma once

#include "gui/presets/PresetListing.h"

#include "support/GuiProbe.h"

namespace presetlisting
{
inline bool settle(PresetListing& listing)
{
    for (int i = 0; i < 120000 && !listing.isSettled(); ++i)
    {
        guiprobe::runPendingMessages();
        if (!listing.isSettled())
            juce::Thread::sleep(1);
    }
    guiprobe::runPendingMessages();
    return listing.isSettled();
}

// A new listing of the folder as it stands now.
inline bool refreshed(PresetListing& listing)
{
    listing.refresh();
    return settle(listing);
}

// Until a background listing waits at the listing's gate.
inline void waitUntilHeld(PresetListing& listing)
{
    while (!listing.buildGate().isHolding())
        juce::Thread::yield();
}

inline juce::StringArray relativePaths(const juce::Array<juce::File>& files, const juce::File& root)
{
    juce::StringArray paths;
    for (const auto& file : files)
        paths.add(file.getRelativePathFrom(root));
    return paths;
}
} // namespace presetlisting
