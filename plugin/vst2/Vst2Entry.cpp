// The VST2 plug-in's entry point, in front of the framework's. The framework's wrapper makes a
// String of a host's typed parameter text (effString2Parameter) with its UTF-8 constructor,
// which writes past its buffer on malformed bytes. This entry puts a dispatcher of its own in
// front of the wrapper's: it refuses such text as the wrapper refuses a text it cannot use
// (returns 0, the value unchanged) and hands every other call to the wrapper's dispatcher.
#include "engine/Utf8Check.h"

#include <pluginterfaces/vst2.x/aeffectx.h>

#include <atomic>
#include <cstring>

// The framework's entry point, renamed where its wrapper is compiled (plugin/CMakeLists.txt).
extern "C" AEffect* brenorFrameworkVstEntry(audioMasterCallback audioMaster);

extern "C" __attribute__((visibility("default"))) AEffect* VSTPluginMain(audioMasterCallback audioMaster);

namespace
{
// The wrapper's dispatcher: one function for every instance.
std::atomic<AEffectDispatcherProc> frameworkDispatcher{nullptr};

t_fstPtrInt VSTCALLBACK dispatch(AEffect* effect, int opcode, int index, t_fstPtrInt value, void* ptr, float opt)
{
    if (opcode == effString2Parameter && ptr != nullptr)
    {
        const auto* text = static_cast<const char*>(ptr);
        if (!utf8::isWellFormed(text, std::strlen(text)))
            return 0;
    }
    return frameworkDispatcher.load(std::memory_order_acquire)(effect, opcode, index, value, ptr, opt);
}
} // namespace

AEffect* VSTPluginMain(audioMasterCallback audioMaster)
{
    AEffect* effect = brenorFrameworkVstEntry(audioMaster);
    if (effect != nullptr)
    {
        frameworkDispatcher.store(effect->dispatcher, std::memory_order_release);
        effect->dispatcher = dispatch;
    }
    return effect;
}
