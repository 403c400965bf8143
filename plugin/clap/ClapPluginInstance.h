// One plug-in instance as a CLAP host sees it: the plug-in record with its lifecycle
// (created, initialised, active, processing), the processor behind it and the extensions.
// Calls that break the documented order or thread rules are refused (false, an error status or
// nothing) and reported through the host's log, never acted on.
#pragma once

#include "plugin/clap/ClapInterface.h"

#include <memory>

namespace ClapPluginInstance
{
// Any thread (the factory's create): a new instance, or null when the host record is unusable.
const clap::Plugin* create(const clap::Host* host);

const clap::PluginDescriptor& descriptor();
} // namespace ClapPluginInstance
