// The library's entry point and its one factory, which makes Brenor instances.
#include "plugin/clap/ClapInterface.h"
#include "plugin/clap/ClapPluginInstance.h"

#include <cstring>
#include <mutex>

namespace
{
// init and deinit come in pairs but may come more than once; nothing is set up per library,
// so the count only makes the pairing visible.
std::mutex entryMutex;
int initCount = 0;

bool BRENOR_CLAP_CALL entryInit(const char*)
{
    const std::lock_guard<std::mutex> lock(entryMutex);
    ++initCount;
    return true;
}

void BRENOR_CLAP_CALL entryDeinit()
{
    const std::lock_guard<std::mutex> lock(entryMutex);
    if (initCount > 0)
        --initCount;
}

const clap::PluginFactory kFactory{
    [](const clap::PluginFactory*) -> uint32_t { return 1; },
    [](const clap::PluginFactory*, uint32_t index) -> const clap::PluginDescriptor* {
        return index == 0 ? &ClapPluginInstance::descriptor() : nullptr;
    },
    [](const clap::PluginFactory*, const clap::Host* host, const char* pluginId) -> const clap::Plugin* {
        if (pluginId == nullptr || std::strcmp(pluginId, ClapPluginInstance::descriptor().id) != 0)
            return nullptr;
        return ClapPluginInstance::create(host);
    }};

const void* BRENOR_CLAP_CALL entryGetFactory(const char* factoryId)
{
    return factoryId != nullptr && std::strcmp(factoryId, clap::kPluginFactoryId) == 0 ? &kFactory : nullptr;
}
} // namespace

extern "C" __attribute__((visibility("default")))
const clap::PluginEntry clap_entry{clap::kVersion, entryInit, entryDeinit, entryGetFactory};
