#include "processor/QuibAudioProcessor.h"

#include "engine/SynthEngine.h"
#include "engine/effects/ChorusEngine.h"
#include "engine/effects/DelayEngine.h"
#include "engine/effects/EqEngine.h"
#include "engine/effects/ReverbEngine.h"
#include "engine/midi/MidiInput.h"
#include "engine/midi/QuibMidiProcessor.h"
#include "engine/midi/QuibMpeProcessor.h"
#include "engine/tuning/MtsClient.h"
#include "processor/QuibProperties.h"

#include <algorithm>
#include <cmath>

QuibAudioProcessor::QuibAudioProcessor(EditorFactory factory)
    : juce::AudioProcessor(BusesProperties().withOutput("Output", juce::AudioChannelSet::stereo(), true)),
      params(std::make_unique<Params>(*this)), touchedParameterId(*params->parameterState),
      editorFactory(std::move(factory))
{
    auto& state = *params->parameterState;
    properties = std::make_unique<QuibProperties>();

    reverb = std::make_unique<ReverbEngine>(state);
    delay = std::make_unique<DelayEngine>(state);
    chorus = std::make_unique<ChorusEngine>(state);
    eq = std::make_unique<EqEngine>(state);
    midiProcessor = std::make_unique<QuibMidiProcessor>(state);

    engineSampleRate = 44100.0f;
    engine = std::make_unique<SynthEngine>(state, *midiProcessor, params->legacyMode);

    editorModel = std::make_unique<EditorModel>(*this, *engine);

    mpeProcessor = std::make_unique<QuibMpeProcessor>(*engine->voiceManager);
    state.addParameterListener(ParameterIds::mpeEnabled, mpeProcessor.get());
    midiInput = std::make_unique<MidiInput>(*engine, *midiProcessor, *mpeProcessor, touchedParameterId.hostIndex());

    prepareSampleRate(engineSampleRate);

    currentPresetName = "Default";
    touchedParameterId.set({});
    setLegacyMode(false);

    if (const auto defaultPreset = properties->findDefaultPreset(); defaultPreset.existsAsFile())
        loadPresetFile(defaultPreset.getFullPathName());

    cachedTempo = -1.0f;

    // Every object that listens to the parameter state: a host value taken on the audio
    // thread reaches them directly, without the state's listener locks.
    engineListeners = {engine->paramListener.get(),
                       engine.get(),
                       engine->arpSeqController.get(),
                       reverb.get(),
                       delay.get(),
                       chorus.get(),
                       eq.get()};
    for (auto* parameter : getParameters())
    {
        HostParameter entry;
        entry.parameter = dynamic_cast<juce::RangedAudioParameter*>(parameter);
        if (entry.parameter != nullptr)
        {
            entry.stateValue = state.getRawParameterValue(entry.parameter->paramID);
            entry.switchesMpe = entry.parameter->paramID == ParameterIds::text(ParamId::mpeEnabled);
        }
        hostParameters.push_back(entry);
    }
}

QuibAudioProcessor::~QuibAudioProcessor()
{
    params->parameterState->removeParameterListener(ParameterIds::mpeEnabled, mpeProcessor.get());
}

void QuibAudioProcessor::prepareSampleRate(float sampleRate)
{
    engine->setSampleRate(sampleRate);
    delay->prepare(sampleRate);
    chorus->prepare(sampleRate);
    reverb->prepare(sampleRate);
    eq->prepare(sampleRate);
}

void QuibAudioProcessor::prepareToPlay(double sampleRate, int)
{
    // Never concurrent with processBlock: buffers can grow here, so the audio thread never
    // has to allocate when it takes over the new rate.
    if (sampleRate > 0.0 && std::isfinite(sampleRate))
    {
        const auto rate = static_cast<float>(sampleRate);
        delay->reserve(rate);
        chorus->reserve(rate);
        reverb->reserve(rate);
    }
    engine->allNotesOff();
    engine->setSustain(false);
    lastOutput = {};
    declickRemaining = 0;
}

void QuibAudioProcessor::reset()
{
    soundResetRequested.store(true, std::memory_order_release);
}

void QuibAudioProcessor::silenceEverything()
{
    mpeProcessor->releaseAllNotes();
    engine->silenceAllNotes();
    delay->silence();
    reverb->silence();
    chorus->silence();
    eq->silence();
    // The output would jump from its last sample to silence; a fade from that sample
    // over a millisecond takes the click out.
    declickFrom = lastOutput;
    declickLength = std::max(1, static_cast<int>(0.001f * engineSampleRate));
    declickRemaining = declickLength;
}

void QuibAudioProcessor::applyDeclick(float* left, float* right, int numSamples)
{
    constexpr float pi = 3.14159265f;
    const float span = static_cast<float>(declickLength + 1);
    for (int i = 0; i < numSamples && declickRemaining > 0; ++i, --declickRemaining)
    {
        // A raised cosine from about 1 down to about 0.
        const float weight = 0.5f * (1.0f - std::cos(pi * static_cast<float>(declickRemaining) / span));
        left[i] += declickFrom[0] * weight;
        right[i] += declickFrom[1] * weight;
    }
}

void QuibAudioProcessor::followHostTransport()
{
    float tempo = 120.0f;
    int numerator = 4, denominator = 4;
    double position = 0.0;
    bool playing = false;
    bool hasPosition = false;

    if (auto* hostPlayHead = getPlayHead())
    {
        if (const auto info = hostPlayHead->getPosition())
        {
            hasPosition = true;
            if (const auto bpm = info->getBpm())
                tempo = static_cast<float>(*bpm);
            if (const auto signature = info->getTimeSignature())
            {
                numerator = signature->numerator;
                denominator = signature->denominator;
            }
            if (const auto ppq = info->getPpqPosition())
                position = *ppq;
            playing = info->getIsPlaying();
        }
    }

    // A host tempo that is not a positive number keeps the tempo in use.
    if (!(tempo > 0.0f && std::isfinite(tempo)))
        tempo = cachedTempo > 0.0f ? cachedTempo : 120.0f;
    if (numerator < 1)
        numerator = 4;
    if (denominator < 1)
        denominator = 4;
    if (!std::isfinite(position))
        position = 0.0;

    if (hasPosition)
    {
        engine->arpSeqController->followHost(tempo, numerator, denominator, position, playing);
        if (!engine->freeEnvelope->trigger)
            engine->freeEnvelope->followHost(tempo, numerator, denominator, position, playing);
    }

    if (tempo != cachedTempo)
    {
        cachedTempo = tempo;
        engine->freeEnvelope->updateTempo(cachedTempo);
        auto& listener = *engine->paramListener;
        if (listener.bpm != cachedTempo)
        {
            listener.bpm = cachedTempo;
            listener.reapplyLfoRates();
        }
        engine->arpSeqController->setTempo(cachedTempo);
        delay->setBpm(cachedTempo);
    }
}

void QuibAudioProcessor::processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages)
{
    // Flush-to-zero and denormals-are-zero for this block only: the host's thread gets its own
    // floating-point modes back when the block ends.
    const juce::ScopedNoDenormals noDenormals;

    // A rate that is not a positive number is ignored: the previous one stays.
    const double hostRate = getSampleRate();
    if (hostRate > 0.0 && std::isfinite(hostRate) && hostRate != static_cast<double>(engineSampleRate))
    {
        engineSampleRate = static_cast<float>(hostRate);
        prepareSampleRate(engineSampleRate);
    }

    engine->handlePendingRequests();
    if (mpeProcessor->applyPendingModeSwitch())
        engine->endHeldKeys();
    if (soundResetRequested.load(std::memory_order_relaxed) &&
        soundResetRequested.exchange(false, std::memory_order_acquire))
        silenceEverything();
    engine->paramListener->mtsClient->refresh();

    followHostTransport();

    midiProcessor->beginBlock(midiMessages);

    const int numSamples = buffer.getNumSamples();
    for (int channel = getTotalNumInputChannels(); channel < buffer.getNumChannels(); ++channel)
        buffer.clear(channel, 0, numSamples);

    // Only the stereo layout is accepted; a host that hands fewer channels gets nothing.
    if (getTotalNumOutputChannels() == 2 && buffer.getNumChannels() >= 2)
    {
        auto* left = buffer.getWritePointer(0);
        auto* right = buffer.getWritePointer(1);
        if (isSilentBlock(midiMessages))
        {
            engine->skipSilentSamples(numSamples);
            std::fill(left, left + numSamples, 0.0f);
            std::fill(right, right + numSamples, 0.0f);
        }
        else
            for (int j = 0; j < numSamples; ++j)
            {
                processMidiAtSample(j);
                renderSample(left[j], right[j]);
            }
        if (declickRemaining > 0)
            applyDeclick(left, right, numSamples);
        if (numSamples > 0)
            lastOutput = {left[numSamples - 1], right[numSamples - 1]};
    }

    // Events stamped past the block's end, or in a block that rendered nothing, are still
    // dispatched so no note hangs.
    midiInput->dispatchRemaining();
    midiMessages.clear();
}

bool QuibAudioProcessor::isSilentBlock(const juce::MidiBuffer& midiMessages) const
{
    // Silence in, no effect that would change it: the block is exact silence, rendered or not.
    return midiMessages.isEmpty() && engine->isSilent() && eq->isAtRest() && chorus->isAtRest() && delay->isAtRest() &&
           reverb->isAtRest();
}

void QuibAudioProcessor::processMidiAtSample(int sampleIndex)
{
    midiInput->processMidiAtSample(sampleIndex);
}

void QuibAudioProcessor::renderSample(float& left, float& right)
{
    engine->renderSample(left, right);
    eq->process(left, right);
    chorus->process(left, right);
    if (params->legacyMode.load(std::memory_order_relaxed))
    {
        reverb->process(left, right);
        delay->process(left, right);
    }
    else
    {
        delay->process(left, right);
        reverb->process(left, right);
    }

    // Nothing that is not a finite number reaches the host.
    left = dsp::finiteOrZero(left);
    right = dsp::finiteOrZero(right);
}

void QuibAudioProcessor::applyNoteExpression(int expressionId, int key, double value)
{
    mpeProcessor->applyNoteExpression(expressionId, key, value);
}

bool QuibAudioProcessor::isKeySounding(int key) const
{
    return engine->voiceManager->isNoteSounding(key);
}

void QuibAudioProcessor::chokeNote(int key)
{
    engine->chokeNote(key);
}

void QuibAudioProcessor::applyParameterOnAudioThread(int hostIndex, float normalisedValue)
{
    if (!juce::isPositiveAndBelow(hostIndex, static_cast<int>(hostParameters.size())) ||
        !std::isfinite(normalisedValue))
        return;
    const auto& entry = hostParameters[static_cast<size_t>(hostIndex)];
    if (entry.parameter == nullptr)
        return;

    auto& parameter = *entry.parameter;
    static_cast<juce::AudioProcessorParameter&>(parameter).setValue(juce::jlimit(0.0f, 1.0f, normalisedValue));
    // The plain value exactly as the parameter state derives it, so that when the listeners
    // are told later the state finds its value unchanged and calls no engine listener again.
    const float plain = parameter.convertFrom0to1(parameter.getValue());
    if (entry.stateValue != nullptr)
        entry.stateValue->store(plain);

    for (auto* listener : engineListeners)
        listener->parameterChanged(parameter.paramID, plain);
    if (entry.switchesMpe)
        mpeProcessor->parameterChanged(parameter.paramID, plain);
}

juce::AudioProcessorEditor* QuibAudioProcessor::createEditor()
{
    return editorFactory != nullptr ? editorFactory(*this) : nullptr;
}

bool QuibAudioProcessor::isBusesLayoutSupported(const BusesLayout& layouts) const
{
    if (layouts.outputBuses.isEmpty())
        return false;
    return layouts.getMainOutputChannelSet().size() == 2;
}
