// The built VST3 plug-in loaded by a bare host of our own through the SDK's interfaces, without
// JUCE's hosting code (which asks the plug-in only what a well-behaved host asks).
#pragma once

#include "BareHostEnvironment.h"

#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/base/smartpointer.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivstmessage.h>

#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <memory>
#include <string>

namespace bareVst3
{
using Steinberg::FUnknown;
using Steinberg::IPtr;
using Steinberg::TUID;

// The interface `iid` of `object` (the SDK's TUID constants, so no FUID definitions are linked),
// or null.
template <typename Interface> IPtr<Interface> query(FUnknown* object, const TUID iid)
{
    void* result = nullptr;
    if (object == nullptr || object->queryInterface(iid, &result) != Steinberg::kResultOk)
        return nullptr;
    return Steinberg::owned(static_cast<Interface*>(result));
}

// The plug-in's component and edit controller, initialised and connected to each other as a host
// does; taken down in the reverse order.
struct Plugin
{
    IPtr<Steinberg::IPluginFactory> factory;
    IPtr<Steinberg::Vst::IComponent> component;
    IPtr<Steinberg::Vst::IEditController> controller;
    IPtr<Steinberg::Vst::IConnectionPoint> componentPoint, controllerPoint;

    ~Plugin()
    {
        if (componentPoint && controllerPoint)
        {
            componentPoint->disconnect(controllerPoint);
            controllerPoint->disconnect(componentPoint);
        }
        if (controller)
            controller->terminate();
        if (component)
            component->terminate();
    }
};

// An ASCII copy of a parameter title ('?' for anything beyond).
inline std::string ascii(const Steinberg::Vst::String128 text)
{
    std::string result;
    for (size_t i = 0; i < 128 && text[i] != 0; ++i)
        result += text[i] < 128 ? static_cast<char>(text[i]) : '?';
    return result;
}

// The plug-in's factory; null when the module or its entries are missing.
inline IPtr<Steinberg::IPluginFactory> loadFactory()
{
    // Loaded once and never unloaded: the framework's message thread lives until the process ends.
    static void* library = [] {
        void* handle = dlopen(BRENOR_VST3_FILE, RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr)
        {
            std::fprintf(stderr, "%s\n", dlerror());
            return handle;
        }
        using ModuleEntry = bool (*)(void*);
        auto entry = reinterpret_cast<ModuleEntry>(dlsym(handle, "ModuleEntry"));
        if (entry == nullptr || !entry(handle))
            return static_cast<void*>(nullptr);
        return handle;
    }();
    if (library == nullptr)
        return nullptr;

    using GetFactory = Steinberg::IPluginFactory*(PLUGIN_API*)();
    auto getFactory = reinterpret_cast<GetFactory>(dlsym(library, "GetPluginFactory"));
    if (getFactory == nullptr)
        return nullptr;
    return Steinberg::owned(getFactory());
}

// The plug-in created, initialised and connected, or nullptr when any step fails.
inline std::unique_ptr<Plugin> openPlugin()
{
    using namespace Steinberg;
    if (!bareHost::useOwnHome())
        return nullptr;

    auto plugin = std::make_unique<Plugin>();
    plugin->factory = loadFactory();
    if (!plugin->factory)
        return nullptr;

    for (int32 i = 0; i < plugin->factory->countClasses() && !plugin->component; ++i)
    {
        PClassInfo info{};
        if (plugin->factory->getClassInfo(i, &info) != kResultOk ||
            std::strcmp(info.category, kVstAudioEffectClass) != 0)
            continue;
        void* component = nullptr;
        if (plugin->factory->createInstance(info.cid, Vst::IComponent_iid, &component) == kResultOk)
            plugin->component = owned(static_cast<Vst::IComponent*>(component));
    }
    if (!plugin->component || plugin->component->initialize(nullptr) != kResultOk)
        return nullptr;

    TUID controllerClass{};
    void* controller = nullptr;
    if (plugin->component->getControllerClassId(controllerClass) != kResultOk ||
        plugin->factory->createInstance(controllerClass, Vst::IEditController_iid, &controller) != kResultOk)
        return nullptr;
    plugin->controller = owned(static_cast<Vst::IEditController*>(controller));
    if (plugin->controller->initialize(nullptr) != kResultOk)
        return nullptr;

    plugin->componentPoint = query<Vst::IConnectionPoint>(plugin->component, Vst::IConnectionPoint_iid);
    plugin->controllerPoint = query<Vst::IConnectionPoint>(plugin->controller, Vst::IConnectionPoint_iid);
    if (!plugin->componentPoint || !plugin->controllerPoint ||
        plugin->componentPoint->connect(plugin->controllerPoint) != kResultOk ||
        plugin->controllerPoint->connect(plugin->componentPoint) != kResultOk)
        return nullptr;
    return plugin;
}
} // namespace bareVst3
