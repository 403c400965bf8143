// The 170 host parameters, in the order every plug-in format shows them, with the map from
// ID to parameter and the parameter state that listeners, attachments and presets use.
#pragma once

#include "engine/ParameterId.h"
#include "processor/ParameterValueTexts.h"

#include <array>
#include <atomic>
#include <juce_audio_processors/juce_audio_processors.h>

class Params
{
public:
    struct Row
    {
        ParamId id;
        const char* name;
        float maximum;
        float defaultValue;
        ValueTexts::Kind text;
        bool meta;
        bool automatable;
    };

    explicit Params(juce::AudioProcessor& owner);
    ~Params();

    juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

    // The parameter's normalised value (plain value / maximum); 0 for an ID of text that
    // names no parameter. Lock- and allocation-free, so the audio thread may call it.
    float getParameterValue(ParamId id) const;
    float getParameterValue(const juce::String& id) const;

    juce::AudioParameterFloat* getParameter(ParamId id) const;
    juce::AudioParameterFloat* getParameter(const juce::String& id) const;

    // Version conversions of an envelope time's normalised value in old preset documents.
    static float rescaleEnvelopeTime(float v);
    static float convertEnvelopeTimeCurve(float v);

    juce::HashMap<juce::String, juce::AudioParameterFloat*> parameterMap{101};
    std::unique_ptr<juce::AudioProcessorValueTreeState> parameterState;
    juce::AudioProcessor& owner;
    // Compatibility with presets before 1.3.6 (effect order, cutoff scale): the one flag the
    // processor, the value texts and the engine's mapping read.
    std::atomic<bool> legacyMode{false};

private:
    std::array<juce::AudioParameterFloat*, ParameterIds::numParameters> byId{};

    void setupParam(juce::AudioProcessorValueTreeState::ParameterLayout& layout, const Row& row);

    JUCE_DECLARE_NON_COPYABLE(Params)
};
