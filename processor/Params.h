// The 170 host parameters, in the order every plug-in format shows them, with the map from
// ID to parameter and the parameter state that listeners, attachments and presets use.
#pragma once

#include "processor/ParameterValueTexts.h"

#include <atomic>
#include <juce_audio_processors/juce_audio_processors.h>

class Params
{
public:
    struct Row
    {
        const char* id;
        const char* name;
        float maximum;
        float defaultValue;
        ValueTexts::Kind text;
        bool meta;
        bool automatable;
    };

    explicit Params(juce::AudioProcessor& owner);
    ~Params();

    // The rows in host order.
    static const std::vector<Row>& rows();

    juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

    // The parameter's normalised value (plain value / maximum); 0 for an unknown ID.
    // Lock- and allocation-free, so the audio thread may call it.
    float getParameterValue(const juce::String& id) const;

    juce::AudioParameterFloat* getParameter(const juce::String& id) const;

    // Version conversions of an envelope time's normalised value in old preset documents.
    static float rescaleEnvelopeTime(float v);
    static float convertEnvelopeTimeCurve(float v);

    juce::HashMap<juce::String, juce::AudioParameterFloat*> parameterMap{101};
    std::unique_ptr<juce::AudioProcessorValueTreeState> parameterState;
    juce::AudioProcessor& owner;
    std::atomic<bool> legacyMode{false};

private:
    void setupParam(juce::AudioProcessorValueTreeState::ParameterLayout& layout, const Row& row);

    JUCE_DECLARE_NON_COPYABLE(Params)
};
