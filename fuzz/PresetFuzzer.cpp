// libFuzzer target: arbitrary bytes as a host-state block and as a preset document. The
// processor must neither crash nor leave a parameter outside 0..1 or not finite.
#include "processor/QuibAudioProcessor.h"

#include <cmath>
#include <cstdlib>
#include <juce_events/juce_events.h>

namespace
{
QuibAudioProcessor& processor()
{
    static juce::ScopedJuceInitialiser_GUI juce;
    static QuibAudioProcessor instance;
    return instance;
}

void checkParameters(QuibAudioProcessor& p)
{
    for (auto* parameter : p.getParameters())
    {
        const float v = parameter->getValue();
        if (!std::isfinite(v) || v < 0.0f || v > 1.0f)
            std::abort();
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto& p = processor();
    if (size > (1u << 20))
        return 0;

    // As a host-state block, and as the same bytes behind a valid header.
    p.setStateInformation(data, static_cast<int>(size));
    juce::MemoryBlock block("VC2!", 4);
    const auto length = static_cast<juce::uint32>(size);
    block.append(&length, 4);
    block.append(data, size);
    p.setStateInformation(block.getData(), static_cast<int>(block.getSize()));

    // As a preset document.
    if (auto element = juce::parseXML(juce::String::fromUTF8(reinterpret_cast<const char*>(data), static_cast<int>(size))))
        p.loadPresetXml(element.get());

    checkParameters(p);
    juce::MemoryBlock state;
    p.getStateInformation(state);
    return 0;
}
