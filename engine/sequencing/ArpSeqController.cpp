#include "engine/sequencing/ArpSeqController.h"

#include "engine/ParameterAccess.h"
#include "engine/SyncedRates.h"

#include <algorithm>

namespace
{
// Registered in this order; applied at construction in kApplyOrder.
constexpr ParamId kListenedIds[] = {ParamId::arpOn,          ParamId::seqOn,
                                    ParamId::arpSeqTempo,    ParamId::arpSeqTempoSync,
                                    ParamId::arpSeqSyncMode, ParamId::arpSeqShuffle,
                                    ParamId::arpMode,        ParamId::arpRange,
                                    ParamId::seqSteps,       ParamId::arpSeqTempoSyncSpecial};
constexpr ParamId kApplyOrder[] = {ParamId::arpOn,       ParamId::seqOn,          ParamId::arpSeqTempoSync,
                                   ParamId::arpSeqTempo, ParamId::arpSeqSyncMode, ParamId::arpSeqShuffle,
                                   ParamId::arpMode,     ParamId::arpRange,       ParamId::seqSteps};

constexpr float kTempoSyncSpecialFactors[] = {1.0f, 2.0f / 3.0f, 0.75f};

// How often the message thread brings the two switch parameters in line.
constexpr int kSwitchFollowMs = 20;
} // namespace

class ArpSeqController::SwitchFollower : public juce::Timer
{
public:
    explicit SwitchFollower(ArpSeqController& controller) : owner(controller) { startTimer(kSwitchFollowMs); }
    ~SwitchFollower() override { stopTimer(); }
    void timerCallback() override { owner.updateSwitchParameters(); }

private:
    ArpSeqController& owner;
};

ArpSeqController::ArpSeqController(VoiceControl& voices, juce::AudioProcessorValueTreeState& state)
    : clock(std::make_unique<ArpSeqClock>()), arpeggiator(std::make_unique<Arpeggiator>(voices)),
      stepSequencer(std::make_unique<StepSequencer>(voices)), voiceManager(voices), params(state)
{
    for (const ParamId id : kListenedIds)
        params.addParameterListener(ParameterIds::text(id), this);
    for (const ParamId id : kApplyOrder)
        apply(id, current(id));
    applyPendingRate();

    switchFollower = std::make_unique<SwitchFollower>(*this);
}

ArpSeqController::~ArpSeqController()
{
    switchFollower.reset();
    ParameterAccess::stopListening(params, *this, kListenedIds);
}

float ArpSeqController::current(ParamId id) const
{
    return ParameterAccess::plainValue(params, id);
}

void ArpSeqController::parameterChanged(const juce::String& idText, float v)
{
    if (const auto id = ParameterIds::find(idText))
        apply(*id, v);
}

void ArpSeqController::apply(ParamId id, float v)
{
    // Each field has one writer: the row of its own parameter. The clock's rate and host
    // flag, which combine several of them with the tempo, are derived by the audio thread.
    switch (id)
    {
        case ParamId::arpOn:
            switchMode(Mode::arp, v > 0.5f);
            break;
        case ParamId::seqOn:
            switchMode(Mode::seq, v > 0.5f);
            break;
        case ParamId::arpSeqTempo:
            setRate(v);
            break;
        case ParamId::arpSeqTempoSyncSpecial:
        {
            const int i = static_cast<int>(v + 0.5f);
            if (i >= 0 && i <= 2)
                clock->tempoSyncSpecial = kTempoSyncSpecialFactors[i];
            requestRate();
            break;
        }
        case ParamId::arpSeqTempoSync:
            tempoSync = v > 0.5f;
            requestRate();
            break;
        case ParamId::arpSeqSyncMode:
            hostSync = static_cast<int>(v + 0.5f) > 0;
            requestRate();
            break;
        case ParamId::arpSeqShuffle:
            shuffle = 0.25f * v;
            break;
        case ParamId::arpMode:
            arpeggiator->mode = std::clamp(static_cast<int>(v), 0, Arpeggiator::numModes - 1);
            break;
        case ParamId::arpRange:
            arpeggiator->range = std::clamp(static_cast<int>(v + 0.5f), 0, 2);
            break;
        case ParamId::seqSteps:
            stepSequencer->stepCount =
                std::clamp(static_cast<int>(15.0f * v + 0.5f + 1.0f), 1, StepSequencer::numSteps);
            stepSequencer->markChanged();
            break;
        default:
            break;
    }
}

void ArpSeqController::switchMode(Mode target, bool on)
{
    // One atomic mode instead of two flags: two threads switching the arpeggiator and the
    // sequencer at once can never leave both on.
    auto was = mode.load();
    for (;;)
    {
        if ((was == target) == on)
            return;
        const auto next = on ? target : Mode::off;
        if (mode.compare_exchange_weak(was, next))
            break;
    }
    clearRequested.store(true, std::memory_order_release);
}

void ArpSeqController::updateSwitchParameters()
{
    // Runs outside any parameter callback, so setting a parameter here nests no listener
    // locks. Each switch parameter is brought in line with the engine's mode: one left on
    // after the other mode won is turned off; one whose change raced another thread's and
    // ended on a value the mode does not show moves the mode instead.
    for (const auto& [id, owner] : {std::pair{ParamId::seqOn, Mode::seq}, std::pair{ParamId::arpOn, Mode::arp}})
    {
        auto* parameter = params.getParameter(ParameterIds::text(id));
        if (parameter == nullptr)
            continue;
        const bool parameterOn = parameter->getValue() > 0.5f;
        const auto now = mode.load();
        if (parameterOn && now != owner && now != Mode::off)
            parameter->setValueNotifyingHost(0.0f);
        else if (parameterOn != (now == owner))
            switchMode(owner, parameterOn);
    }
}

void ArpSeqController::setRate(float x)
{
    rateValue = x;
    requestRate();
}

void ArpSeqController::requestRate()
{
    rateChanged.store(true, std::memory_order_release);
}

void ArpSeqController::applyPendingRate()
{
    if (!rateChanged.load(std::memory_order_relaxed) || !rateChanged.exchange(false, std::memory_order_acquire))
        return;

    clock->hostSync = hostSync && tempoSync;
    const float x = rateValue;
    if (tempoSync)
        clock->setSyncedRate(SyncedRates::arpSyncFactor(x), bpm);
    else
        clock->setFreeRate(SyncedRates::arpFreeRate(x));
}

void ArpSeqController::handlePendingRequests()
{
    if (!clearRequested.load(std::memory_order_relaxed) || !clearRequested.exchange(false, std::memory_order_acquire))
        return;

    arpeggiator->clear();
    stepSequencer->clear();
    voiceManager.releaseGatedVoices();
    voiceManager.clearHeldNotes();
}

void ArpSeqController::setSampleRate(float sampleRate)
{
    clock->sampleRate = sampleRate > 0.0f ? sampleRate : 44100.0f;
    // The increment is per sample: a new rate needs a new increment at once.
    rateChanged.store(true, std::memory_order_release);
    applyPendingRate();
}

void ArpSeqController::setTempo(float newBpm)
{
    // Only the tempo is new: the rate is derived again from the values the listener keeps,
    // never re-read from the parameters, whose listener may be changing them right now.
    bpm = newBpm;
    requestRate();
    applyPendingRate();
}

void ArpSeqController::followHost(float tempo, int numerator, int denominator, double ppqPosition, bool playing)
{
    applyPendingRate();
    if (hostSync && tempoSync)
        clock->followHost(tempo, numerator, denominator, ppqPosition, playing);
}

void ArpSeqController::advance()
{
    handlePendingRequests();
    applyPendingRate();

    const double delay = (stepCounter % 2 == 0) ? static_cast<double>(shuffle.load()) : 0.0;
    const bool due = clock->tick(delay);
    if (due || tickRequest)
        playStep();
}

void ArpSeqController::playStep()
{
    ++stepCounter;
    const auto playing = mode.load(std::memory_order_relaxed);
    if (playing == Mode::arp)
        arpeggiator->playStep();
    else if (playing == Mode::seq)
        stepSequencer->playStep();
    tickRequest = false;
}

bool ArpSeqController::isIdle() const
{
    // A pending clear empties both lists before the next note is added.
    return clearRequested.load(std::memory_order_acquire) ||
           (arpeggiator->patternCount <= 0 && stepSequencer->heldNotes.isEmpty());
}

void ArpSeqController::restartClock()
{
    handlePendingRequests();
    applyPendingRate(); // the restart depends on the clock's host flag
    clock->restart();
    stepCounter = 1;
    tickRequest = true;
}

void ArpSeqController::addHeldNote(int note)
{
    handlePendingRequests();
    arpeggiator->addHeldNote(note);
    stepSequencer->addHeldNote(note);
}

void ArpSeqController::removeHeldNote(int note)
{
    handlePendingRequests();
    arpeggiator->removeHeldNote(note);
    stepSequencer->removeHeldNote(note);
}

void ArpSeqController::clearNotes()
{
    arpeggiator->clear();
    stepSequencer->clear();
}
