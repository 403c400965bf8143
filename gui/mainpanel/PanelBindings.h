// The 123 parameter bindings of the main panel in the order they are made, each naming the
// bound parameter and the creation index of its control; the control's kind decides the
// attachment: a knob or fader gets a slider attachment that also reports to the parameter
// display, a text button a button attachment, a combo box a combo-box attachment.
#pragma once

#include <array>

namespace MainPanel
{
struct BindingRow
{
    const char* parameter;
    int childIndex;
};

inline constexpr int kNumBindings = 123;

extern const std::array<BindingRow, kNumBindings> kBindings;
} // namespace MainPanel
