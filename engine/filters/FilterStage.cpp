/*
 * Gives one voice its own view of a FilterLanes lane: process prepares that lane, runs the lanes
 * with only its bit set and reads its result back.
 */
#include "engine/filters/FilterStage.h"

#include "engine/filters/LadderMath.h"

// Owns its lanes and uses lane 0. The constructor below borrows shared lanes and does not own
// them.
FilterStage::FilterStage() : own(std::make_unique<FilterLanes>()), lanes(own.get()), lane(0) {}

FilterStage::FilterStage(FilterLanes& shared, int laneIndex) : lanes(&shared), lane(laneIndex) {}

FilterStage::~FilterStage() = default;

FilterStageOutput FilterStage::process(const FilterSettings& settings, float pitch, float envelope, float noise,
                                       const Sources& sources)
{
    prepare(settings, pitch, envelope, noise, sources);
    // Lane 5 gives bits 0x20, so every other voice's lane keeps its state.
    lanes->process(1u << lane, settings.parallel, settings.balance);
    return output();
}

float FilterStage::cutoffCoefficient(float fn)
{
    return ladder::cutoffCoefficient<dsp::Vec4>(dsp::splat(fn))[0];
}

float FilterStage::resonanceFeedback(float fn, float resonance)
{
    return ladder::resonanceFeedback<dsp::Vec4>(dsp::splat(fn), dsp::splat(resonance))[0];
}
