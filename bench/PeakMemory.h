// The peak memory of one piece of work, as the kernel counts it: benches run each piece in a
// process of their own, so that the high-water mark is that piece's.
#pragma once

#include <fstream>
#include <malloc.h>
#include <string>

namespace peakmemory
{
// A line of /proc/self/status, in kB; -1 when it is not there.
inline long statusKb(const char* key)
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(key, 0) == 0)
            return std::stol(line.substr(line.find(':') + 1));
    return -1;
}

// Gives what was freed back to the system and starts the high-water mark again from what the
// process holds now; returns that, in kB, or -1 when the mark cannot be reset.
inline long restart()
{
    malloc_trim(0);
    const long heldKb = statusKb("VmRSS:");
    if (!(std::ofstream("/proc/self/clear_refs") << "5"))
        return -1;
    return heldKb;
}

// The high-water mark since restart(), in kB.
inline long peakKb()
{
    return statusKb("VmHWM:");
}
} // namespace peakmemory
