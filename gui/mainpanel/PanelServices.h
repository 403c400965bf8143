// Everything the main panel reads and writes on the processor side besides handing the
// processor on to its children: the parameter state, a parameter's value, the preset
// locks, the user colours, the plug-in's version and the controls' MIDI-learn targets.
// Kept in one place so the panel follows the processor's interface in one file.
#pragma once

#include "gui/mainpanel/PanelColourScheme.h"
#include "processor/ParameterIds.h"
#include "processor/PresetLocks.h"

#include <juce_audio_processors/juce_audio_processors.h>

class DisplayReportingSlider;
class QuibAudioProcessor;

namespace MainPanel
{
// The panel's three lock buttons: effects, sequencer (arpSeq) and free envelope.
using Lock = PresetLock;

class PanelServices
{
public:
    explicit PanelServices(QuibAudioProcessor& processorToUse) : processor(processorToUse) {}

    juce::AudioProcessorValueTreeState& parameterState() const;
    // Normalised 0..1.
    float parameterValue(ParamId id) const;

    bool isLocked(Lock lock) const;
    void setLocked(Lock lock, bool locked) const;

    UserColours userColours() const;

    // "1.9.7" for this release.
    static juce::String versionString();

    // A press on the control then makes parameterId the processor's touched parameter.
    void makeLearnTarget(DisplayReportingSlider& control, const char* parameterId) const;

private:
    QuibAudioProcessor& processor;
};
} // namespace MainPanel
