#include "processor/PresetSections.h"

#include "engine/ModMatrix.h"
#include "engine/SynthEngine.h"
#include "processor/PresetLocks.h"

#include <array>
#include <cmath>

namespace PresetSections
{
namespace
{
constexpr int kNumEnvelopeSteps = 16;
constexpr int kNumSequencerSteps = 16;

// Tuning entries are pitches in semitones. The voices turn them into frequencies, so
// entries are kept within an octave below MIDI note 0 and a little above note 127.
constexpr float kLowestTuning = -12.0f;
constexpr float kHighestTuning = 140.0f;

void writeMidiMap(juce::XmlElement& root, const MidiLearnMap& map)
{
    auto* element = root.createNewChildElement("midimap");
    for (int controller = 0; controller < MidiLearnMap::numControllers; ++controller)
    {
        if (!map.contains(controller))
            continue;
        auto* entry = element->createNewChildElement("map");
        entry->setAttribute("param", map.get(controller));
        entry->setAttribute("controllernumber", controller);
    }
}

void readMidiMap(const juce::XmlElement& root, MidiLearnMap& map)
{
    const auto* element = root.getChildByName("midimap");
    if (element == nullptr)
        return;
    for (const auto* entry : element->getChildIterator())
    {
        const int controller = entry->getIntAttribute("controllernumber", 0);
        if (controller < 0 || controller >= MidiLearnMap::numControllers)
            continue;
        // The document's assignments replace those of the same controllers; the rest stay.
        map.set(controller, entry->getStringAttribute("param"));
    }
}

// The matrix that voices evaluate; none until the voice manager owns one.
ModMatrix* matrixOf(SynthEngine&)
{
    return nullptr;
}

void writeEnvelope(juce::XmlElement& root, SynthEngine&)
{
    root.createNewChildElement("envelope");
    auto* steps = root.createNewChildElement("steps");
    for (int i = 0; i < kNumEnvelopeSteps; ++i)
        steps->createNewChildElement("step")->setAttribute("value", 0.0);
}

void readEnvelope(const juce::XmlElement&, SynthEngine&) {}

void writeSequencer(juce::XmlElement& root, SynthEngine&)
{
    auto* element = root.createNewChildElement("sequencer");
    for (int i = 0; i < kNumSequencerSteps; ++i)
    {
        auto* step = element->createNewChildElement("step");
        step->setAttribute("noteoffset", 0);
        step->setAttribute("pause", 0);
        step->setAttribute("slide", 0);
        step->setAttribute("slideadsr", 0);
        step->setAttribute("velocity", 0.5);
        step->setAttribute("length", 1.0);
    }
}

void readSequencer(const juce::XmlElement&, SynthEngine&) {}

void writeTuning(juce::XmlElement& root, const ParamListener& listener)
{
    auto* element = root.createNewChildElement("tuningtable");
    element->setAttribute("name", listener.tuningName.get());
    for (int note = 0; note < TuningTable::size; ++note)
        element->createNewChildElement("entry")->setAttribute("tuning",
                                                              static_cast<double>(listener.tuningTable[note]));
}

void readTuning(const juce::XmlElement& root, ParamListener& listener)
{
    std::array<float, TuningTable::size> entries;
    for (int note = 0; note < TuningTable::size; ++note)
        entries[static_cast<size_t>(note)] = static_cast<float>(note);
    juce::String name;

    if (const auto* element = root.getChildByName("tuningtable"))
    {
        name = element->getStringAttribute("name");
        int note = 0;
        for (const auto* entry : element->getChildIterator())
        {
            if (note >= TuningTable::size)
                break;
            const auto value = readNumber(*entry, "tuning", note);
            entries[static_cast<size_t>(note)] = juce::jlimit(kLowestTuning, kHighestTuning, static_cast<float>(value));
            ++note;
        }
    }

    for (int note = 0; note < TuningTable::size; ++note)
        listener.tuningTable.set(note, entries[static_cast<size_t>(note)]);
    listener.tuningName = name;
}
} // namespace

void writeMatrix(juce::XmlElement& root, const ModMatrix* matrix)
{
    auto* element = root.createNewChildElement("matrix");
    if (matrix == nullptr)
        return;
    for (const auto& connection : matrix->getConnections())
    {
        auto* child = element->createNewChildElement("connection");
        child->setAttribute("source", connection.source);
        child->setAttribute("target", connection.target);
        child->setAttribute("amountsource", connection.amountsource);
        child->setAttribute("snap", connection.snap ? 1 : 0);
        child->setAttribute("modIntensity", static_cast<double>(connection.modIntensity));
    }
}

void readMatrix(const juce::XmlElement& root, ModMatrix* matrix)
{
    if (matrix == nullptr)
        return;
    juce::Array<MatrixConnection> connections;
    if (const auto* element = root.getChildByName("matrix"))
    {
        for (const auto* child : element->getChildIterator())
        {
            MatrixConnection connection;
            connection.source = child->getIntAttribute("source", 0);
            connection.target = child->getIntAttribute("target", 0);
            connection.amountsource = child->getIntAttribute("amountsource", 13);
            connection.snap = child->getBoolAttribute("snap", false);
            connection.modIntensity = static_cast<float>(readNumber(*child, "modIntensity", 0.5));
            connection.depth = MatrixConnection::depthForIntensity(connection.modIntensity);
            // An index outside the matrix's tables must never reach them.
            if (ModMatrix::isValidSource(connection.source) && ModMatrix::isValidTarget(connection.target) &&
                ModMatrix::isValidSource(connection.amountsource))
                connections.add(connection);
        }
    }
    matrix->setConnections(connections);
}

std::optional<double> readNumber(const juce::XmlElement& element, const juce::String& name)
{
    if (!element.hasAttribute(name))
        return std::nullopt;
    const double value = element.getDoubleAttribute(name);
    if (!std::isfinite(value))
        return std::nullopt;
    return value;
}

double readNumber(const juce::XmlElement& element, const juce::String& name, double fallback)
{
    return readNumber(element, name).value_or(fallback);
}

void writeAll(juce::XmlElement& root, SynthEngine& engine)
{
    writeMidiMap(root, engine.paramListener->midiLearnMap);
    writeMatrix(root, matrixOf(engine));
    writeEnvelope(root, engine);
    writeSequencer(root, engine);
    writeTuning(root, *engine.paramListener);
}

void readAll(const juce::XmlElement& root, SynthEngine& engine, const PresetLockFlags& flags)
{
    auto& listener = *engine.paramListener;
    if (!listener.midilock)
        readMidiMap(root, listener.midiLearnMap);
    readMatrix(root, matrixOf(engine));
    if (!flags.freeEnvelopeLock)
        readEnvelope(root, engine);
    if (!flags.arpSeqLock)
        readSequencer(root, engine);
    if (!flags.tuningLock)
        readTuning(root, listener);
}
} // namespace PresetSections
