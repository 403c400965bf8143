// The built VST2 plug-in loaded by a bare host of our own, without JUCE's hosting code.
#pragma once

#include "BareHostEnvironment.h"

#include <pluginterfaces/vst2.x/aeffectx.h>

#include <cstdio>
#include <dlfcn.h>

namespace bareVst2
{
inline t_fstPtrInt VSTCALLBACK hostCallback(AEffect*, int opcode, int, t_fstPtrInt, void*, float)
{
    switch (opcode)
    {
        case audioMasterVersion:
            return 2400;
        case audioMasterGetSampleRate:
            return 44100;
        default:
            return 0;
    }
}

// The plug-in created and opened, or nullptr when the library or its entry is missing.
inline AEffect* openPlugin()
{
    if (!bareHost::useOwnHome())
        return nullptr;

    // Never unloaded: the framework's message thread lives until the process ends.
    void* library = dlopen(BRENOR_VST2_FILE, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr)
    {
        std::fprintf(stderr, "%s\n", dlerror());
        return nullptr;
    }
    using PluginMain = AEffect* (*)(AEffectDispatcherProc);
    auto main = reinterpret_cast<PluginMain>(dlsym(library, "VSTPluginMain"));
    if (main == nullptr)
        return nullptr;
    AEffect* effect = main(reinterpret_cast<AEffectDispatcherProc>(&hostCallback));
    if (effect == nullptr || effect->magic != kEffectMagic)
        return nullptr;
    effect->dispatcher(effect, effOpen, 0, 0, nullptr, 0.0f);
    return effect;
}
} // namespace bareVst2
