/*
 * Starts the opener as a child process with the folder path as one argument, keeping each process
 * until a later call finds it ended.
 */
#include "gui/presets/FolderOpener.h"

#include <algorithm>

XdgFolderOpener::XdgFolderOpener(juce::String programToRun) : program(std::move(programToRun)) {}

juce::StringArray XdgFolderOpener::commandFor(const juce::File& folder) const
{
    return {program, folder.getFullPathName()};
}

bool XdgFolderOpener::openFolder(const juce::File& folder)
{
    // isRunning() reaps a finished child.
    launched.erase(
        std::remove_if(launched.begin(), launched.end(), [](auto& process) { return !process->isRunning(); }),
        launched.end());

    // Finished children go before the folder check, so even a refused call clears them.
    if (!folder.isDirectory())
        return false;
    auto process = std::make_unique<juce::ChildProcess>();
    // No stream flags: the child's output goes to /dev/null.
    if (!process->start(commandFor(folder), 0))
        return false;
    launched.push_back(std::move(process));
    return true;
}
