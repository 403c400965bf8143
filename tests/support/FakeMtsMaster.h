// Controls of the stand-in MTS-ESP master library that the tests build. The client loads the
// library at run time; opening the same file here reaches the same state.
#pragma once

#include "engine/tuning/MtsClient.h"

#include <juce_core/juce_core.h>

#include <cstdlib>

class FakeMaster
{
public:
    FakeMaster()
    {
        // ctest passes the path; a direct run of the test binary falls back to the build's.
        if (std::getenv("BRENOR_MTS_LIBRARY") == nullptr)
            setenv("BRENOR_MTS_LIBRARY", BRENOR_FAKE_MTS_PATH, 1);
        if (library.open(MtsClient::libraryPath()))
        {
            reset = reinterpret_cast<void (*)()>(library.getFunction("FakeMts_Reset"));
            setMaster = reinterpret_cast<void (*)(bool, const char*)>(library.getFunction("FakeMts_SetMaster"));
            setFrequency = reinterpret_cast<void (*)(int, double)>(library.getFunction("FakeMts_SetFrequency"));
            numClients = reinterpret_cast<int (*)()>(library.getFunction("FakeMts_NumClients"));
        }
        if (reset != nullptr)
            reset();
    }

    bool loaded() const { return reset && setMaster && setFrequency && numClients; }

    juce::DynamicLibrary library;
    void (*reset)() = nullptr;
    void (*setMaster)(bool, const char*) = nullptr;
    void (*setFrequency)(int, double) = nullptr;
    int (*numClients)() = nullptr;
};
