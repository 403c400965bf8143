// What our bare hosts set up before they load a built plug-in.
#pragma once

#include <cstdlib>

namespace bareHost
{
// The plug-in's settings and factory presets go to a folder of the test's own (one per process);
// false when that folder cannot be made.
inline bool useOwnHome()
{
    static char home[] = "/tmp/brenor-host-XXXXXX";
    if (home[sizeof(home) - 2] == 'X' && mkdtemp(home) == nullptr)
        return false;
    setenv("HOME", home, 1);
    // Without a DISPLAY the framework would attach to whatever X server runs on :0.
    setenv("DISPLAY", ":65000", 0);
    return true;
}
} // namespace bareHost
