/*
 * Defines the controller's methods. The constructor binds the voice interface and the parameter
 * tree, setTempo stores the tempo, and isIdle reports true. The other handlers accept their
 * arguments and change no state. The clock, arpeggiator and sequencer classes are completed here,
 * above the destructor, so that their owning pointers can delete them.
 */
#include "engine/ArpSeqController.h"

class ArpSeqClock
{};
class Arpeggiator
{};
class StepSequencer
{};

ArpSeqController::ArpSeqController(VoiceControl& voices, juce::AudioProcessorValueTreeState& state)
    : voiceManager(voices), params(state)
{}

// Defaulted here rather than in the header, because the three owned classes are complete types
// only from this point on.
ArpSeqController::~ArpSeqController() = default;

void ArpSeqController::parameterChanged(const juce::String&, float) {}
void ArpSeqController::advance() {}
void ArpSeqController::setSampleRate(float) {}
void ArpSeqController::followHost(float, int, int, double, bool) {}
void ArpSeqController::setTempo(float newBpm)
{
    // bpm is a relaxed atomic, so a value written here reaches any thread that later reads it.
    bpm = newBpm;
}
bool ArpSeqController::isIdle() const
{
    // A constant true means every caller sees an idle state.
    return true;
}
void ArpSeqController::restartClock() {}
void ArpSeqController::addHeldNote(int) {}
void ArpSeqController::removeHeldNote(int) {}
void ArpSeqController::clearNotes() {}
