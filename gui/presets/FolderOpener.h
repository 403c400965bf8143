// Shows a folder in the desktop's file manager. The presets folder item of the options menu
// and the preset browser go through this interface, so tests put a recorder in its place.
#pragma once

#include <juce_core/juce_core.h>

#include <memory>
#include <vector>

class FolderOpener
{
public:
    virtual ~FolderOpener() = default;

    // Returns whether the request was handed to the desktop; a path that is not an existing
    // folder is never handed on.
    virtual bool openFolder(const juce::File& folder) = 0;
};

// Runs "xdg-open <folder>" with the folder as one argument, never through a shell, so no
// character of the path can act as shell syntax.
class XdgFolderOpener : public FolderOpener
{
public:
    // program: the opener to run, found on the PATH unless it is a full path.
    explicit XdgFolderOpener(juce::String program = "xdg-open");

    bool openFolder(const juce::File& folder) override;

    // The argument list that opens the folder.
    juce::StringArray commandFor(const juce::File& folder) const;

private:
    const juce::String program;
    // Kept until they end, so each is waited for and leaves no zombie behind.
    std::vector<std::unique_ptr<juce::ChildProcess>> launched;
};
