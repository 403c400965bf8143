// Checks shared by the tests of controls bound to parameters: what a slider, button or combo
// box shows as a normalised value, moving one as a user would, and a combo box's items
// against the values they stand for.
#pragma once

#include "GuiProbe.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace controlcheck
{
// What a slider, button or combo box shows, as a normalised parameter value.
inline float shown(juce::Component& control)
{
    if (auto* slider = dynamic_cast<juce::Slider*>(&control))
        return static_cast<float>(slider->getValue());
    if (auto* button = dynamic_cast<juce::Button*>(&control))
        return button->getToggleState() ? 1.0f : 0.0f;
    auto& box = dynamic_cast<juce::ComboBox&>(control);
    return static_cast<float>(box.getSelectedItemIndex()) / static_cast<float>(box.getNumItems() - 1);
}

// A value away from `current` that the control can show exactly.
inline float otherValue(juce::Component& control, float current)
{
    if (dynamic_cast<juce::Slider*>(&control) != nullptr)
        return current > 0.5f ? 0.123f : 0.877f;
    return current >= 0.5f ? 0.0f : 1.0f;
}

// Moves the control as a user would (a drag's end value, a click, a picked item), away from
// what it shows; returns the normalised value its parameter should then hold.
inline float moveAsAUser(juce::Component& control)
{
    const float showing = shown(control);
    if (auto* slider = dynamic_cast<juce::Slider*>(&control))
    {
        const float to = showing > 0.5f ? 0.25f : 0.75f;
        slider->setValue(to, juce::sendNotificationSync);
        return to;
    }
    if (auto* button = dynamic_cast<juce::Button*>(&control))
    {
        button->triggerClick();
        guiprobe::runPendingMessages();
        return showing >= 0.5f ? 0.0f : 1.0f;
    }
    auto& box = dynamic_cast<juce::ComboBox&>(control);
    box.setSelectedItemIndex(1, juce::sendNotificationSync);
    return 1.0f / static_cast<float>(box.getNumItems() - 1);
}

inline std::map<juce::String, float> allParameterValues(juce::AudioProcessor& processor)
{
    std::map<juce::String, float> values;
    for (auto* p : processor.getParameters())
        values[dynamic_cast<juce::AudioProcessorParameterWithID&>(*p).getParameterID()] = p->getValue();
    return values;
}

// Both ways: a change of the parameter shows on the control; moving the control sets the
// parameter, and no other.
inline void expectBoundBothWays(juce::Component& control, juce::AudioProcessor& processor, const juce::String& id)
{
    auto values = allParameterValues(processor);
    juce::AudioProcessorParameter* parameter = nullptr;
    for (auto* p : processor.getParameters())
        if (dynamic_cast<juce::AudioProcessorParameterWithID&>(*p).getParameterID() == id)
            parameter = p;
    ASSERT_NE(parameter, nullptr) << id;

    const float target = otherValue(control, parameter->getValue());
    parameter->setValueNotifyingHost(target);
    EXPECT_NEAR(shown(control), target, 1e-6) << "the parameter moves its control";

    values = allParameterValues(processor);
    const float expected = moveAsAUser(control);
    EXPECT_NEAR(parameter->getValue(), expected, 1e-6) << "the control moves its parameter";
    auto now = allParameterValues(processor);
    now.erase(id);
    values.erase(id);
    EXPECT_EQ(now, values) << "and no other";
}

// For each value 0, 1, 2, ... of the parameter the box shows the text of that place, and
// picking the last item sets the parameter's maximum.
inline void expectItemsForEachValue(juce::ComboBox& box, juce::AudioProcessorParameter& parameter,
                                    const std::vector<const char*>& texts)
{
    ASSERT_EQ(box.getNumItems(), static_cast<int>(texts.size()));
    const auto maximum = static_cast<float>(texts.size() - 1);
    for (size_t v = 0; v < texts.size(); ++v)
    {
        parameter.setValueNotifyingHost(static_cast<float>(v) / maximum);
        EXPECT_EQ(box.getText(), texts[v]) << "value " << v;
        EXPECT_EQ(box.getItemId(static_cast<int>(v)), static_cast<int>(v) + 1);
    }
    box.setSelectedItemIndex(box.getNumItems() - 1, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ(parameter.getValue(), 1.0f) << "the last item is the maximum";
}
} // namespace controlcheck
