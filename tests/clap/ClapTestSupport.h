// Shared by the CLAP tests: the built Brenor.clap loaded once per test process, instances
// made and activated as a host does, and rendering through a timeline of events.
#pragma once

#include "ClapHostedPlugin.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace claptest
{
constexpr double kRate = 48000.0;
constexpr uint32_t kBlock = 256;

clapHost::Library& library();

// Created and initialised; null (with a test failure) if the plug-in refuses.
std::unique_ptr<clapHost::HostedPlugin> makePlugin(clapHost::HostFeatures features = {});

// Made, activated and processing, as a host has it before its first block.
std::unique_ptr<clapHost::HostedPlugin> makeProcessingPlugin(clapHost::HostFeatures features = {});

struct Rendered
{
    std::vector<float> left, right;
    clapHost::EventList out; // everything the plug-in pushed, stamped with absolute times
};

// Renders `frames` samples in blocks of `block`, feeding the timeline's events; before each
// block, beforeBlock (if given) is called with the block's first sample.
Rendered render(clapHost::HostedPlugin& plugin, clapHost::Timeline& timeline, uint64_t frames, uint32_t block = kBlock,
                const clap::TransportEvent* transport = nullptr, const std::function<void(uint64_t)>& beforeBlock = {});

// The plug-in's parameter by its name, set to a plain value through a flush as a host does
// (on the main thread while inactive).
void setValue(clapHost::HostedPlugin& plugin, const char* name, double value);

clap::Id parameterId(const clapHost::HostedPlugin& plugin, const char* name);
} // namespace claptest
