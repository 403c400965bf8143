// The built VST2 plug-in loaded by a bare host of our own, without JUCE's hosting code.
#pragma once

#include <pluginterfaces/vst2.x/aeffectx.h>

#include <cstdio>
#include <cstdlib>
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
    // The plug-in's settings and factory presets go to a folder of the test's own.
    static char home[] = "/tmp/brenor-vst2-XXXXXX";
    if (home[sizeof(home) - 2] == 'X' && mkdtemp(home) == nullptr)
        return nullptr;
    setenv("HOME", home, 1);
    // Without a DISPLAY the framework would attach to whatever X server runs on :0.
    setenv("DISPLAY", ":65000", 0);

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
