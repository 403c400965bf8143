// The render host's command line: which plug-in, what to play, how to render, where to
// write. Parsing never touches files; main checks them and reports what is missing.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace render
{

struct Options
{
    std::string plugin;    // .vst3 bundle, VST2 .so or .clap
    bool list = false;     // print the parameters and stop
    std::string notes;     // "t:note:vel:dur,..." in seconds, velocity 1..127
    std::string midiFile;  // standard MIDI file
    bool demo = false;     // the built-in phrase
    std::string stateFile; // raw plug-in state block for setStateInformation
    std::string presetFile;
    std::string saveStateFile;
    std::string outFile;
    std::string parameterChanges; // "t:name=value,..."
    std::string typedValues;      // "name=text,...", typed into the parameters' fields (VST3)
    std::string noteExpressions;  // "t:key:kind:value,...", CLAP only
    double sampleRate = 44100.0;
    int blockSize = 512;
    std::optional<double> seconds; // default: the phrase's end plus a release tail
    double tempo = 120.0;
    bool floatOutput = false; // 32-bit float WAV instead of 24-bit integer
    bool help = false;
};

struct ParseResult
{
    Options options;
    std::string error; // empty when the command line was understood
};

ParseResult parseOptions(const std::vector<std::string>& arguments);

const char* usageText();

} // namespace render
