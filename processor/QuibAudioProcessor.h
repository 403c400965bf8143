// The plug-in's audio processor: every format wrapper creates one through createPluginFilter
// (plugin/PluginEntry.cpp). It owns the parameters, the synthesis engine, the four effects and
// the MIDI and MPE input, and drives the engine one sample at a time. The editor reaches it
// through the parameter state, IQuibLoadPresetBrowser and EditorModel.
#pragma once

#include "engine/LockedString.h"
#include "processor/EditorModel.h"
#include "processor/IQuibLoadPresetBrowser.h"
#include "processor/Params.h"
#include "processor/PresetLocks.h"
#include "processor/TouchedParameter.h"

#include <array>
#include <atomic>
#include <functional>
#include <juce_audio_processors/juce_audio_processors.h>
#include <memory>
#include <optional>
#include <vector>

class SynthEngine;
class ReverbEngine;
class DelayEngine;
class ChorusEngine;
class EqEngine;
class QuibMpeProcessor;
class QuibMidiProcessor;
class MidiInput;
class QuibProperties;

class QuibAudioProcessor : public juce::AudioProcessor, public IQuibLoadPresetBrowser
{
public:
    // Makes the editor window; the plug-in's entry point supplies it, so the processor also
    // runs without an editor (tests, tools).
    using EditorFactory = std::function<juce::AudioProcessorEditor*(QuibAudioProcessor&)>;

    explicit QuibAudioProcessor(EditorFactory editorFactory = {});
    ~QuibAudioProcessor() override;

    const juce::String getName() const override { return "Brenor"; }
    void prepareToPlay(double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override {}
    // Any thread: silences everything at the start of the next block, as a host's reset asks:
    // every voice, every held key and the pedal, the effect lines; the jump is smoothed over
    // a millisecond from the last sample played.
    void reset() override;
    void processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages) override;
    using juce::AudioProcessor::processBlock;

    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }
    bool supportsMPE() const override { return true; }

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return editorFactory != nullptr; }

    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram(int) override {}
    const juce::String getProgramName(int) override { return "default"; }
    void changeProgramName(int, const juce::String&) override {}

    void getStateInformation(juce::MemoryBlock& destData) override;
    void setStateInformation(const void* data, int sizeInBytes) override;
    // setStateInformation that tells whether the block was applied: false for a block that
    // is ignored (too short, another magic, no text, text that does not parse) and for one
    // cut short (fewer text bytes than its count says), which changes nothing either.
    bool applyHostState(const void* data, int sizeInBytes);

    bool isBusesLayoutSupported(const BusesLayout& layouts) const override;

    // The preset document of the current sound. Changes no state.
    std::unique_ptr<juce::XmlElement> createPresetXml();

    // Applies a preset document: every unlocked parameter takes the document's value (its
    // default where the document has none, or for a root other than "Quib-One"), set once;
    // then older versions are converted and the engine's sections loaded.
    void loadPresetXml(const juce::XmlElement* element);

    // Loads a preset file and names the preset after it. A file that is missing or holds
    // no preset document changes nothing and returns false.
    bool loadPresetFile(const juce::String& path);

    // The user's switch of legacy mode; rescales the cutoffs so the sound stays the same.
    void setLegacyMode(bool shouldBeOn);

    PresetLockFlags readLockFlags() const;

    // IQuibLoadPresetBrowser
    bool loadPreset(const juce::String& path) override;
    bool savePreset(const juce::String& path) override;
    juce::String getCurrentPresetPath() override { return currentPresetPath.get(); }
    juce::String getCurrentPresetName() override { return currentPresetName.get(); }
    void setCurrentPresetPath(const juce::String& path) override { currentPresetPath = path; }
    void setCurrentPresetName(const juce::String& name) override { currentPresetName = name; }

    // For formats that deliver them (CLAP): a host's note expression for a key (tuning in
    // semitones, brightness and pressure 0..1; see QuibMpeProcessor::NoteExpression), applied
    // from the next sample on; and whether a voice still sounds the key, held or releasing.
    // Audio thread.
    void applyNoteExpression(int expressionId, int key, double value);
    bool isKeySounding(int key) const;
    // Audio thread, for formats that choke notes (CLAP): the key's voices stop within a few
    // milliseconds, released or not, and nothing holds the key any more; a key below 0
    // chokes every key.
    void chokeNote(int key);

    // Audio thread: a host's new value for the parameter at this host index, applied to the
    // engine from the next sample on without a lock. The parameter takes the value too, but
    // its listeners (editor, wrapper) are not called: the caller tells them later from
    // another thread, when the parameter state already holds the value and calls no engine
    // listener again.
    void applyParameterOnAudioThread(int hostIndex, float normalisedValue);

    // MIDI events due at this sample of the current block, then one stereo sample.
    void processMidiAtSample(int sampleIndex);
    void renderSample(float& left, float& right);
    // Whether a block with these events is exact silence without being rendered: no event,
    // a silent engine and every effect at rest (such a block costs next to nothing).
    bool isSilentBlock(const juce::MidiBuffer& midiMessages) const;

    // What the editor reads and edits besides the parameter attachments; lives as long as
    // the processor.
    EditorModel& getEditorModel() { return *editorModel; }

    std::unique_ptr<Params> params;
    std::unique_ptr<QuibProperties> properties;
    LockedString currentPresetPath;
    LockedString currentPresetName;
    TouchedParameter touchedParameterId;
    std::atomic<bool> fxLock{false}, arpSeqLock{false}, freeEnvelopeLock{false};

private:
    // Tests and tools reach the engine objects through it; the editor uses EditorModel.
    friend struct ProcessorInternals;

    std::unique_ptr<SynthEngine> engine;
    std::unique_ptr<ReverbEngine> reverb;
    std::unique_ptr<DelayEngine> delay;
    std::unique_ptr<ChorusEngine> chorus;
    std::unique_ptr<EqEngine> eq;
    std::unique_ptr<QuibMpeProcessor> mpeProcessor;
    std::unique_ptr<QuibMidiProcessor> midiProcessor;
    std::unique_ptr<MidiInput> midiInput;
    std::unique_ptr<EditorModel> editorModel;
    float engineSampleRate = 44100.0f;
    float cachedTempo = -1.0f;

    // A host's reset, carried out by the audio thread at the start of a block.
    std::atomic<bool> soundResetRequested{false};
    void silenceEverything();
    // The last sample played, and the fade from it that follows a reset.
    std::array<float, 2> lastOutput{}, declickFrom{};
    int declickLength = 1, declickRemaining = 0;
    void applyDeclick(float* left, float* right, int numSamples);

    // For applyParameterOnAudioThread: by host index, the parameter, the parameter state's
    // value of it and whether the MPE processor listens to it; and the engine objects that
    // listen to parameters (each ignores the IDs it does not know).
    struct HostParameter
    {
        juce::RangedAudioParameter* parameter = nullptr;
        std::atomic<float>* stateValue = nullptr;
        bool switchesMpe = false;
    };
    std::vector<HostParameter> hostParameters;
    std::vector<juce::AudioProcessorValueTreeState::Listener*> engineListeners;

    EditorFactory editorFactory;

    // A preset leaves the session's MIDI-learn controls alone; the host state restores them.
    enum class DocumentKind
    {
        preset,
        hostState
    };
    void applyDocument(const juce::XmlElement* element, DocumentKind kind);
    void applyVersionConversions(int version, const PresetLockFlags& flags, std::vector<std::optional<float>>& targets);
    // The listener's cutoff fields depend on the legacy flag as well as on the values.
    void refreshCutoffFields();

    // Serialises preset loads, saves and host-state calls between the host's threads and
    // the editor. The audio thread never takes it.
    juce::CriticalSection presetLock;
    // The details of the preset loaded or restored (PresetDetails), under presetLock.
    juce::StringPairArray presetDetails{false};

    void prepareSampleRate(float sampleRate);
    void followHostTransport();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(QuibAudioProcessor)
};
