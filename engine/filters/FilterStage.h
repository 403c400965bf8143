// One voice's filter section: a lane of the voices' shared FilterLanes, or (constructed
// without lanes) a single voice on lanes of its own, for tests and tools.
#pragma once

#include "engine/filters/FilterLanes.h"

#include <memory>

class FilterStage
{
public:
    using Sources = FilterLanes::Sources;

    FilterStage();
    FilterStage(FilterLanes& shared, int lane);
    ~FilterStage();
    FilterStage(const FilterStage&) = delete;
    FilterStage& operator=(const FilterStage&) = delete;

    void setSampleRate(float sampleRate) { lanes->setSampleRate(sampleRate); }

    // This voice alone for one sample: prepare, process and output.
    FilterStageOutput process(const FilterSettings& settings, float pitch, float envelope, float noise,
                              const Sources& sources);

    void prepare(const FilterSettings& settings, float pitch, float envelope, float noise, const Sources& sources)
    {
        lanes->prepare(lane, settings, pitch, envelope, noise, sources);
    }
    FilterStageOutput output() const { return lanes->output(lane); }
    std::array<float, 2> filterCoefficients() const { return lanes->filterCoefficients(lane); }
    void clear() { lanes->clear(lane); }
    void clearSerialInput() { lanes->clearSerialInput(lane); }

    FilterLanes& sharedLanes() { return *lanes; }
    int laneIndex() const { return lane; }

    // The cutoff coefficient g = tan(pi * cutoff / (4 * sampleRate)) for fn = 2 * cutoff /
    // sampleRate, 0..2, and the resonance feedback for fn and the resonance control.
    static float cutoffCoefficient(float fn);
    static float resonanceFeedback(float fn, float resonance);

private:
    std::unique_ptr<FilterLanes> own;
    FilterLanes* lanes;
    int lane;
};
