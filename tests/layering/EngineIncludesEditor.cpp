// Must not compile: the engine sits below the editor.
#include "gui/widgets/QuibAudioProcessorEditor.h"
