// A stand-in for the MTS-ESP master library: the client entry points, backed by a table
// the tests set through the FakeMts_ functions. Loaded by the client at run time under the
// path in BRENOR_MTS_LIBRARY; a test that opens the same file reaches the same state.
#include <atomic>
#include <cmath>
#include <string>

namespace
{
std::atomic<int> clients{0};
std::atomic<bool> master{false};
double table[128];
std::string scaleName;

void equalTemperament()
{
    for (int note = 0; note < 128; ++note)
        table[note] = 440.0 * std::exp2((note - 69) / 12.0);
}

struct Init
{
    Init() { equalTemperament(); }
} init;
} // namespace

#define FAKE_MTS_EXPORT extern "C" __attribute__((visibility("default")))

FAKE_MTS_EXPORT void MTS_RegisterClient()
{
    ++clients;
}
FAKE_MTS_EXPORT void MTS_DeregisterClient()
{
    --clients;
}
FAKE_MTS_EXPORT bool MTS_HasMaster()
{
    return master.load();
}
FAKE_MTS_EXPORT const double* MTS_GetTuningTable()
{
    return table;
}
FAKE_MTS_EXPORT const char* MTS_GetScaleName()
{
    return scaleName.c_str();
}

// Test controls.
FAKE_MTS_EXPORT void FakeMts_Reset()
{
    master = false;
    scaleName.clear();
    equalTemperament();
}
FAKE_MTS_EXPORT void FakeMts_SetMaster(bool connected, const char* name)
{
    scaleName = name != nullptr ? name : "";
    master = connected;
}
FAKE_MTS_EXPORT void FakeMts_SetFrequency(int note, double hz)
{
    table[note & 127] = hz;
}
FAKE_MTS_EXPORT int FakeMts_NumClients()
{
    return clients.load();
}
