// libFuzzer target: arbitrary bytes as a host-state block and as a preset document. The
// processor must neither crash nor leave a parameter outside 0..1 or not finite, and the
// engine's sections must stay within what the audio thread can run.
#include "engine/modulation/FreeEnvelope.h"
#include "engine/modulation/ModMatrix.h"
#include "processor/EditorModel.h"
#include "processor/PresetText.h"
#include "processor/QuibAudioProcessor.h"

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <juce_events/juce_events.h>

namespace
{
QuibAudioProcessor& processor()
{
    // A desktop host's UTF-8 locale, where the framework's parser skips more characters as white
    // space than in the C locale.
    static const bool hostLocale = std::setlocale(LC_ALL, "C.UTF-8") != nullptr;
    juce::ignoreUnused(hostLocale);
    // Never destroyed: at exit, static destructors would run in an order that tears JUCE's
    // shutdown list down before the initialiser's own destructor walks it.
    static auto* juce = new juce::ScopedJuceInitialiser_GUI();
    static auto* instance = new QuibAudioProcessor();
    juce::ignoreUnused(juce);
    return *instance;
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

void fail(const char* what, int line)
{
    std::fprintf(stderr, "check failed, line %d: %s\n", line, what);
    std::abort();
}

#define check(condition) ((condition) ? (void)0 : fail(#condition, __LINE__))

bool inUnitRange(float v)
{
    return v >= 0.0f && v <= 1.0f; // false for NaN
}

void checkEngineSections(QuibAudioProcessor& p)
{
    const auto& model = p.getEditorModel();
    for (const auto& c : model.connections())
        check(ModMatrix::isValidSource(c.source) && ModMatrix::isValidTarget(c.target) &&
              ModMatrix::isValidSource(c.amountsource) && std::isfinite(c.modIntensity) &&
              std::abs(c.depth) <= MatrixConnection::maxDepth); // false for NaN

    const auto points = model.envelopePoints();
    check(points.size() >= 2 && points.size() <= static_cast<size_t>(FreeEnvelope::capacity));
    check(points.front().isStartPoint && points.back().isEndPoint);
    for (const auto& point : points)
        check(inUnitRange(point.centerPointX) && inUnitRange(point.centerPointY) &&
              inUnitRange(point.controlPointLeftX) && inUnitRange(point.controlPointLeftY) &&
              inUnitRange(point.controlPointRightX) && inUnitRange(point.controlPointRightY) &&
              point.controlPointLeftX <= point.centerPointX && point.controlPointRightX >= point.centerPointX);
    for (const float step : model.envelopeSteps())
        check(step >= -1.0f && step <= 1.0f);

    // Offsets, velocities and lengths are kept as stored; the sequencer bounds them as it plays.
    for (const auto& step : model.sequencerSteps())
        check(std::isfinite(step.velocity) && std::isfinite(step.length));

    for (const float pitch : model.tuningTable())
        check(std::isfinite(pitch));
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

    // As a preset file, which may come in UTF-16 or Latin-1.
    if (auto element = PresetText::parseDocument(data, size))
        p.loadPresetXml(element.get());

    checkParameters(p);
    checkEngineSections(p);

    // Whatever was read, the writer's document reads back to itself.
    const auto written = p.createPresetXml()->toString();
    const auto reread = PresetText::parse(written);
    check(reread != nullptr);
    p.loadPresetXml(reread.get());
    check(p.createPresetXml()->toString() == written);
    juce::MemoryBlock state;
    p.getStateInformation(state);
    return 0;
}
