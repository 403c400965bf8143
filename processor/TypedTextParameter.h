// A host parameter that reads typed texts with a reading of its own, one that can refuse a
// text. JUCE's getValueForText cannot say no, so through it (VST3, VST2, slider text boxes) a
// refused text reads as the current value and the parameter stays where it is; the CLAP layer
// asks readTypedText and tells its host.
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <optional>

class TypedTextParameter : public juce::AudioParameterFloat
{
public:
    // The plain value a text stands for, or nothing for a text that stands for no value.
    using Reading = std::function<std::optional<float>(const juce::String& text)>;

    TypedTextParameter(const juce::ParameterID& parameterId, const juce::String& parameterName,
                       juce::NormalisableRange<float> valueRange, float defaultValue,
                       const juce::AudioParameterFloatAttributes& attributes, Reading readingToUse)
        : juce::AudioParameterFloat(parameterId, parameterName, valueRange, defaultValue,
                                    juce::AudioParameterFloatAttributes(attributes)
                                        .withValueFromStringFunction([this](const juce::String& text) {
                                            return readTypedText(text).value_or(get());
                                        })),
          reading(std::move(readingToUse))
    {}

    std::optional<float> readTypedText(const juce::String& text) const { return reading(text); }

private:
    Reading reading;
};
