// Where JUCE's message loop (timers, asynchronous updates, the editor's X11 events) runs inside
// a CLAP host on Linux, the way JUCE's own VST3 wrapper arranges it: until a host offers its
// run loop, a background thread of the plug-in's serves as JUCE's message thread; a host that
// offers the posix-fd-support extension gets JUCE's file descriptors registered with its main
// loop, and its main thread becomes JUCE's message thread. A host with only timer-support has
// its timer drive the loop instead. One arrangement for every instance in the process.
#pragma once

#include "plugin/clap/ClapInterface.h"

#include <memory>

class ClapMessageLoop
{
public:
    // Any thread (the factory's create): JUCE's background message thread starts if none runs.
    ClapMessageLoop();
    // Main thread; detaches from the host first.
    ~ClapMessageLoop();

    // Main thread (the plug-in's init): takes the host's loop when it offers one.
    void attach(const clap::Host& host);
    void detach();

    // The host's loop calls these on its main thread.
    void onFd(int fd);
    void onTimer(clap::Id timerId);

    bool runsOnHostLoop() const;

private:
    struct Attachment;
    struct Shared;
    std::unique_ptr<Shared> shared;
    std::unique_ptr<Attachment> attachment;
};
