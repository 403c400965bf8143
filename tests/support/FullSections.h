// A host state with every section filled to its capacity: each MIDI controller mapped, every
// matrix connection there may be, the most envelope points; the largest document of ours but for
// its free texts.
#pragma once

#include "engine/midi/MidiLearnMap.h"
#include "engine/modulation/FreeEnvelope.h"
#include "engine/modulation/ModMatrix.h"

#include <string>

namespace fullsections
{
// rootTexts: attributes for the root besides "version" (the details, the preset's name), each
// with its leading blank.
inline std::string
document(const std::string& rootTexts = " author=\"a\" soundbank=\"b\" tags=\"c d\" description=\"e\"",
         const std::string& tuningName = {})
{
    std::string text = "<Quib-One version=\"6\"" + rootTexts + "><midimap>";
    for (int controller = 0; controller < MidiLearnMap::numControllers; ++controller)
        text += "<map param=\"volume\" controllernumber=\"" + std::to_string(controller) + "\"/>";
    text += "</midimap><matrix>";
    for (int i = 0; i < ModMatrix::maxConnections; ++i)
        text += "<connection source=\"" + std::to_string(i % ModMatrix::numSources) + "\" target=\"" +
                std::to_string(i / ModMatrix::numSources) + "\" amountsource=\"13\" snap=\"0\" modIntensity=\"0.7\"/>";
    text += "</matrix><envelope>";
    for (int i = 0; i < FreeEnvelope::capacity; ++i)
        text += "<splinePoint centerPointX=\"" + std::to_string(i / (FreeEnvelope::capacity - 1.0)) + "\"/>";
    text += "</envelope>";
    if (!tuningName.empty())
        text += "<tuningtable name=\"" + tuningName + "\"/>";
    return text + "</Quib-One>";
}
} // namespace fullsections
