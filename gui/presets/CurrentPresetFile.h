// Which file of the presets folder's listing is the current preset, for the preset bar's
// arrows and the options menu's tick: the file at the current path; with no path (a restored
// host state that named no file here), the first listed file that bears the preset's name.
#pragma once

#include "gui/presets/PresetFileList.h"

namespace CurrentPresetFile
{
// The position in files (natural order, as the listing gives them), or -1.
inline int indexIn(const juce::Array<juce::File>& files, const juce::String& path, const juce::String& name)
{
    if (path.isNotEmpty())
        return PresetFiles::indexOf(files, path);
    if (name.isEmpty())
        return -1;
    for (int i = 0; i < files.size(); ++i)
        if (files.getReference(i).getFileNameWithoutExtension() == name)
            return i;
    return -1;
}
} // namespace CurrentPresetFile
