// The plug-in's own state block, as its setStateInformation/getStateInformation see it, and
// the envelopes the hosting side of each format wraps it in: a JUCE host hands a hosted
// VST3 an XML document with the component state, and a hosted VST2 an fxb chunk bank.
#pragma once

#include <juce_core/juce_core.h>

#include <string>

namespace render
{

// A preset file as host state: "VC2!", the 32-bit little-endian length of the text, the
// document as one line of UTF-8 XML, and a zero byte.
bool presetFileToStateBlock(const juce::File& file, juce::MemoryBlock& block, std::string& error);

// formatName is the hosting format's name: "VST3", "VST" or "CLAP" (which takes the block as it is).
juce::MemoryBlock wrapForHost(const juce::String& formatName, const juce::MemoryBlock& pluginState);
juce::MemoryBlock unwrapFromHost(const juce::String& formatName, const juce::MemoryBlock& hostState);

} // namespace render
