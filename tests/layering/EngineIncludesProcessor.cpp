// Must not compile: the engine sits below the processor.
#include "processor/Params.h"
