// Must not compile: the processor sits below the editor.
#include "gui/widgets/QuibAudioProcessorEditor.h"
