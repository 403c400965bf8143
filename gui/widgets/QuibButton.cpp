/*
 * Sets up the base button with an empty name, the caption as its text, a toggle on every click and
 * no keyboard focus.
 */
#include "gui/widgets/QuibButton.h"

QuibButton::QuibButton(const juce::String& caption, bool isMomentary)
    : juce::Button(juce::String()), momentary(isMomentary)
{
    setButtonText(caption);
    setClickingTogglesState(true);
    setWantsKeyboardFocus(false);
}
