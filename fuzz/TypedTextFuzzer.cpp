// libFuzzer target: arbitrary bytes typed into every parameter's field, as the CLAP layer
// reads them (text_to_value) and as the framework's wrappers do (getValueForText, which the
// VST2 entry reaches only with UTF-8). No text may crash a reading, a reading the CLAP layer
// accepts stays within the parameter's range, and the framework's lands within 0..1.
//
// An empty corpus folder given on the command line is first seeded with the parameters' value
// texts, with every two-state switch off and on (synced rates and legacy cutoffs read
// differently).
#include "engine/OutsideText.h"
#include "plugin/clap/ClapParameters.h"
#include "processor/QuibAudioProcessor.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <juce_events/juce_events.h>
#include <set>
#include <string>

namespace
{
struct Target
{
    // Never destroyed, as in the preset fuzzer: JUCE's shutdown order at exit.
    juce::ScopedJuceInitialiser_GUI juce;
    QuibAudioProcessor processor;
    ClapCapabilities capabilities;
    ClapAudioThread audioThread;
    ClapParameters parameters{processor, capabilities, audioThread};
};

Target& target()
{
    static auto* instance = new Target();
    return *instance;
}

void fail(const char* what, int line)
{
    std::fprintf(stderr, "check failed, line %d: %s\n", line, what);
    std::abort();
}

#define check(condition) ((condition) ? (void)0 : fail(#condition, __LINE__))

std::set<std::string> valueTexts(juce::AudioProcessor& processor)
{
    std::set<std::string> texts;
    const auto collect = [&] {
        for (auto* parameter : processor.getParameters())
        {
            const int steps = std::clamp(parameter->getNumSteps(), 2, 64);
            for (int step = 0; step < steps; ++step)
                texts.insert(
                    parameter->getText(static_cast<float>(step) / static_cast<float>(steps - 1), 64).toStdString());
        }
    };
    collect();
    for (auto* parameter : processor.getParameters())
        if (parameter->getNumSteps() == 2)
            parameter->setValue(1.0f);
    collect();
    for (auto* parameter : processor.getParameters())
        parameter->setValue(parameter->getDefaultValue());
    return texts;
}

void seedIfEmpty(const std::filesystem::path& folder)
{
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error) || !std::filesystem::is_empty(folder, error))
        return;
    int number = 0;
    for (const auto& text : valueTexts(target().processor))
        std::ofstream(folder / ("value-text-" + std::to_string(number++)), std::ios::binary) << text;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    for (int i = 1; i < *argc; ++i)
        if ((*argv)[i][0] != '-')
            seedIfEmpty((*argv)[i]);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto& t = target();
    // Hosts hand over zero-terminated text.
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto* typed = text.c_str();
    const auto readable = outsidetext::fromUtf8(typed);

    for (uint32_t index = 0; index < t.parameters.count(); ++index)
    {
        clap::ParamInfo info{};
        check(t.parameters.getInfo(index, info));
        double plain = 0.0;
        if (t.parameters.textToValue(info.id, typed, plain))
            check(plain >= info.minValue && plain <= info.maxValue); // false for NaN
    }

    if (readable)
        for (auto* parameter : t.processor.getParameters())
        {
            const float value = parameter->getValueForText(*readable);
            check(value >= 0.0f && value <= 1.0f);
        }
    return 0;
}
