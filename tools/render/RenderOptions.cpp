/*
 * Turns the render host's argument list into an Options record and checks it, touching no files.
 * Flags that take no value set booleans. Every other flag is looked up in one of two tables and
 * takes the following argument as its value: a string is stored through a member pointer, and a
 * number is parsed and checked against its row's range. The first problem ends parsing with an
 * error message. A final pass rejects a missing plug-in and conflicting sources of notes or state,
 * unless help was asked for.
 */
#include "RenderOptions.h"

#include <cmath>
#include <cstdlib>

namespace render
{
namespace
{
// Succeeds only when strtod consumes the whole text and the result is finite: "1e3" gives 1000,
// while "12x", "inf" and "nan" fail.
bool parseNumber(const std::string& text, double& result)
{
    // Without this check, an empty text would count as fully consumed and read as 0.
    if (text.empty())
        return false;
    char* end = nullptr;
    result = std::strtod(text.c_str(), &end);
    return end == text.c_str() + text.size() && std::isfinite(result);
}

// Pairs a flag with the Options string it fills, so one assignment serves every string flag.
struct StringOption
{
    const char* flag;
    std::string Options::*field;
};

const StringOption kStringOptions[] = {
    {"--plugin", &Options::plugin},     {"--notes", &Options::notes},
    {"--midi", &Options::midiFile},     {"--state", &Options::stateFile},
    {"--preset", &Options::presetFile}, {"--save-state", &Options::saveStateFile},
    {"--out", &Options::outFile},       {"--param", &Options::parameterChanges},
    {"--type", &Options::typedValues},  {"--expression", &Options::noteExpressions},
};

struct NumberOption
{
    const char* flag;
    double minimum, maximum; // inclusive
};

// Inclusive ranges, checked before a value is stored; the --block range also keeps the later cast
// to int in range.
const NumberOption kNumberOptions[] = {
    {"--rate", 8000.0, 384000.0},
    {"--block", 1.0, 8192.0},
    {"--seconds", 0.0, 3600.0},
    {"--tempo", 1.0, 999.0},
};
// Linear search by exact flag text. It returns nullptr when no row matches, which is how the
// caller tells string flags, number flags and unknown flags apart.
template <typename Row, size_t n> const Row* findOption(const Row (&rows)[n], const std::string& flag)
{
    for (const auto& row : rows)
        if (flag == row.flag)
            return &row;
    return nullptr;
}
} // namespace

// Returns a string literal, so the pointer stays valid for the program's life.
const char* usageText()
{
    return "usage: render --plugin <file.vst3|file.so|file.clap> [--list]\n"
           "              [--notes \"t:note:vel:dur,...\" | --midi file.mid | --demo]\n"
           "              [--param \"t:name=value,...\"] [--expression \"t:key:kind:value,...\"]\n"
           "              [--type \"name=text,...\"]\n"
           "              [--state file | --preset file.brenor] [--save-state file]\n"
           "              [--rate Hz] [--block samples] [--seconds s] [--tempo bpm]\n"
           "              [--out file.wav] [--float]\n"
           "  --list: print index, host ID, name and value text of every parameter, then stop\n"
           "  --notes: start time and duration in seconds, MIDI note 0..127, velocity 1..127\n"
           "  --param: set a parameter (display name or host index) at time t; the plain value for\n"
           "    CLAP, at that very sample; 0..1 for VST3 and VST2, at the start of the block holding t\n"
           "  --type: VST3 only; texts typed into the parameters' fields as a host's user would, read\n"
           "    by the plug-in, in order, after any state and before --list or rendering\n"
           "  --expression: a CLAP note expression for the key's voice at time t; kind volume, pan,\n"
           "    tuning (semitones), vibrato, expression, brightness or pressure\n"
           "  --state: the plug-in's own state block; --preset: a preset file, handed over as host state\n"
           "  --save-state: the plug-in's state block after rendering\n"
           "  --seconds: length; default the last note's end plus 2 s\n"
           "  --tempo: the transport's tempo (4/4, playing from 0); --float: 32-bit float WAV, else 24-bit\n";
}

ParseResult parseOptions(const std::vector<std::string>& arguments)
{
    ParseResult result;
    auto& options = result.options;

    // A flag given twice keeps its last value; i takes an extra step below whenever a flag
    // consumes its value.
    for (size_t i = 0; i < arguments.size(); ++i)
    {
        const auto& flag = arguments[i];

        if (flag == "--list" || flag == "--demo" || flag == "--float" || flag == "--help" || flag == "-h")
        {
            if (flag == "--list")
                options.list = true;
            else if (flag == "--demo")
                options.demo = true;
            else if (flag == "--float")
                options.floatOutput = true;
            else
                options.help = true;
            continue;
        }

        const auto* stringOption = findOption(kStringOptions, flag);
        const auto* numberOption = findOption(kNumberOptions, flag);
        if (stringOption == nullptr && numberOption == nullptr)
        {
            result.error = "unknown option " + flag;
            return result;
        }
        // A value flag given as the last argument, e.g. "--out" alone, is an error rather than a
        // read past the end.
        if (i + 1 >= arguments.size())
        {
            result.error = "missing value after " + flag;
            return result;
        }
        const auto& value = arguments[++i];

        if (stringOption != nullptr)
        {
            if (value.empty())
            {
                result.error = "empty value for " + flag;
                return result;
            }
            // Empty strings are refused just above, so an empty field later still means the option
            // was not given.
            options.*stringOption->field = value;
        }
        else
        {
            const auto& option = *numberOption;
            double number = 0.0;
            if (!parseNumber(value, number) || number < option.minimum || number > option.maximum)
            {
                // std::to_string prints the bounds with six decimals, e.g. "--rate wants a number
                // from 8000.000000 to 384000.000000, not ...".
                result.error = flag + " wants a number from " + std::to_string(option.minimum) + " to " +
                               std::to_string(option.maximum) + ", not \"" + value + "\"";
                return result;
            }
            if (flag == "--rate")
                options.sampleRate = number;
            else if (flag == "--block")
            {
                // The range allows fractions, so "256.5" passes the range check and is refused
                // here, while "256" becomes 256.
                if (number != std::floor(number))
                {
                    result.error = "--block wants a whole number of samples, not \"" + value + "\"";
                    return result;
                }
                options.blockSize = static_cast<int>(number);
            }
            else if (flag == "--seconds")
                options.seconds = number;
            else
                options.tempo = number;
        }
    }

    // Help skips the checks below, so "--help" alone succeeds without a plug-in.
    if (options.help)
        return result;

    // Only the first failing rule is reported. Each note source counts as one, so any two of
    // --notes, --midi and --demo fail.
    if (options.plugin.empty())
        result.error = "no plug-in given (--plugin)";
    else if ((options.demo ? 1 : 0) + (options.notes.empty() ? 0 : 1) + (options.midiFile.empty() ? 0 : 1) > 1)
        result.error = "give only one of --notes, --midi and --demo";
    else if (!options.stateFile.empty() && !options.presetFile.empty())
        result.error = "give only one of --state and --preset";
    return result;
}

} // namespace render
