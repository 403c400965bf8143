// The invisible button over a target connector's amount display: a click opens the amount
// dialog for that target. The overlay draws the display itself.
#pragma once

#include "gui/widgets/QuibTextButton.h"

class ConnectorTargetButton : public QuibTextButton
{
public:
    explicit ConnectorTargetButton(int targetIndex) : QuibTextButton("O"), target(targetIndex) {}

    const int target; // the ModMatrix target

protected:
    void paintButton(juce::Graphics&, bool, bool) override {}

private:
    JUCE_DECLARE_NON_COPYABLE(ConnectorTargetButton)
};
