// A bare processor that owns only the 170 parameters and their state, for testing one
// engine object against real parameters without the rest of the plug-in.
#pragma once

#include "BareProcessor.h"
#include "processor/Params.h"

class ParameterOnlyProcessor : public BareProcessor
{
public:
    ParameterOnlyProcessor() : params(*this) {}

    // Sets a parameter by its plain value, notifying listeners as a control would.
    void setPlain(const juce::String& id, float plainValue) { setPlain(params.getParameter(id), plainValue); }
    void setPlain(ParamId id, float plainValue) { setPlain(params.getParameter(id), plainValue); }

    juce::AudioProcessorValueTreeState& state() { return *params.parameterState; }

    Params params;

private:
    static void setPlain(juce::AudioParameterFloat* parameter, float plainValue)
    {
        jassert(parameter != nullptr);
        parameter->setValueNotifyingHost(parameter->convertTo0to1(plainValue));
    }
};
