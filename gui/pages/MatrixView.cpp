#include "gui/pages/MatrixView.h"

MatrixView::MatrixView(QuibAudioProcessor& processorToUse, juce::Component& panel, QuibDisplay& displayToUse)
    : processor(processorToUse), mainPanel(panel), display(displayToUse)
{}

bool MatrixView::hitTest(int, int)
{
    return false;
}
