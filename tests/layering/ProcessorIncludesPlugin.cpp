// Must not compile: the processor knows no plug-in format; plugin/ adapts it to them.
#include "plugin/clap/ClapCapabilities.h"
