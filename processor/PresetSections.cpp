/*
 * Writes the engine's state that lives outside the parameters into child elements of a preset
 * root, and reads it back. writeAll appends the MIDI map, matrix, envelope, envelope steps,
 * sequencer and tuning children in a fixed order. readAll reads them back, skipping each section
 * whose lock flag is on, and skipping the MIDI map unless the caller asks for it. Each reader
 * collects its values in local storage, limiting or checking them as it goes, and only then writes
 * them to the owning object. readNumber and readInteger are the shared attribute parsers: a
 * missing, non-finite or overflowing value becomes a fallback or a limit instead of NaN or a
 * wrapped integer.
 */
#include "processor/PresetSections.h"

#include "engine/SynthEngine.h"
#include "engine/modulation/FreeEnvelope.h"
#include "engine/modulation/ModMatrix.h"
#include "engine/sequencing/StepSequencer.h"
#include "processor/KeptText.h"
#include "processor/PresetLocks.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

namespace PresetSections
{
namespace
{
// One "map" entry per controller that has an assignment, so an empty map still writes an empty
// "midimap" child.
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
    // Without a "midimap" child, the map is left exactly as it was; it is not cleared.
    if (element == nullptr)
        return;
    for (const auto* entry : element->getChildIterator())
    {
        const int controller = entry->getIntAttribute("controllernumber", 0);
        // A missing or non-numeric controller number reads as 0. Numbers outside 0..numControllers
        // - 1 are dropped, so map.set only ever gets a valid index.
        if (controller < 0 || controller >= MidiLearnMap::numControllers)
            continue;
        // The document's assignments replace those of the same controllers; the rest stay.
        map.set(controller, entry->getStringAttribute("param"));
    }
}

ModMatrix* matrixOf(SynthEngine& engine)
{
    // With no voice manager this gives null, and both writeMatrix and readMatrix accept that.
    return engine.voiceManager != nullptr ? engine.voiceManager->modMatrix.get() : nullptr;
}

float clampedNumber(const juce::XmlElement& element, const char* name, double fallback, float low, float high)
{
    // A missing or non-finite value takes the fallback before limiting, and then the float is
    // limited. Example: 1.7 with limits 0..1 gives 1, and "nan" gives the fallback 0.
    return juce::jlimit(low, high, static_cast<float>(readNumber(element, name, fallback)));
}

// A number kept as the document holds it, as near as a float comes: a magnitude beyond the
// float range becomes the largest float of its sign, so that it is written back as a number.
float storedNumber(const juce::XmlElement& element, const char* name, double fallback)
{
    constexpr double largest = std::numeric_limits<float>::max();
    // Example: a stored 1e40 gives the largest float (about 3.4e38), and -1e40 gives its negative;
    // 0.75 passes unchanged.
    return static_cast<float>(std::clamp(readNumber(element, name, fallback), -largest, largest));
}

SplinePoint readPoint(const juce::XmlElement& element)
{
    SplinePoint point;
    // A missing coordinate reads as 0.
    point.centerPointX = clampedNumber(element, "centerPointX", 0.0, 0.0f, 1.0f);
    point.centerPointY = clampedNumber(element, "centerPointY", 0.0, 0.0f, 1.0f);
    // The left handle never lies right of its point, the right handle never left of it.
    point.controlPointLeftX =
        std::min(clampedNumber(element, "controlPointLeftX", 0.0, 0.0f, 1.0f), point.centerPointX);
    point.controlPointLeftY = clampedNumber(element, "controlPointLeftY", 0.0, 0.0f, 1.0f);
    point.controlPointRightX =
        std::max(clampedNumber(element, "controlPointRightX", 0.0, 0.0f, 1.0f), point.centerPointX);
    point.controlPointRightY = clampedNumber(element, "controlPointRightY", 0.0, 0.0f, 1.0f);
    // These flags are read but have no effect: readEnvelope clears them and sets its own after
    // sorting.
    point.isStartPoint = element.getBoolAttribute("isStartPoint", false);
    point.isEndPoint = element.getBoolAttribute("isEndPoint", false);
    return point;
}
} // namespace

void writeEnvelope(juce::XmlElement& root, const FreeEnvelope& envelope)
{
    auto* curve = root.createNewChildElement("envelope");
    // Points are written in getPoints order. When a curve is longer than the capacity, the reader
    // depends on this order to treat the last child as the end point.
    for (const auto& point : envelope.getPoints())
    {
        auto* child = curve->createNewChildElement("splinePoint");
        child->setAttribute("isStartPoint", point.isStartPoint ? 1 : 0);
        child->setAttribute("isEndPoint", point.isEndPoint ? 1 : 0);
        child->setAttribute("centerPointX", static_cast<double>(point.centerPointX));
        child->setAttribute("centerPointY", static_cast<double>(point.centerPointY));
        child->setAttribute("controlPointLeftX", static_cast<double>(point.controlPointLeftX));
        child->setAttribute("controlPointLeftY", static_cast<double>(point.controlPointLeftY));
        child->setAttribute("controlPointRightX", static_cast<double>(point.controlPointRightX));
        child->setAttribute("controlPointRightY", static_cast<double>(point.controlPointRightY));
    }

    // The step values go into a sibling "steps" child rather than into "envelope", one "step" per
    // entry of envelope.steps.
    auto* steps = root.createNewChildElement("steps");
    for (const auto& step : envelope.steps)
        steps->createNewChildElement("step")->setAttribute("value", static_cast<double>(step.load()));
}

void readEnvelope(const juce::XmlElement& root, FreeEnvelope& envelope)
{
    // Every child is a point, whatever its tag. Our documents list the points in curve order, so
    // past the capacity the first capacity - 1 and the last, the end point, are read: what capping
    // the sorted curve kept of such a document, without copying and sorting every child first.
    std::vector<SplinePoint> points;
    points.reserve(FreeEnvelope::capacity);
    if (const auto* curve = root.getChildByName("envelope"))
    {
        const juce::XmlElement* last = nullptr;
        for (const auto* child : curve->getChildIterator())
        {
            // A child is appended while fewer than capacity - 1 points are held; each later child
            // only replaces last, so the final child is the one kept. Example with capacity 4 and
            // six children: children 1-3 are read, 4 and 5 are passed over, and 6 becomes the
            // fourth point.
            if (points.size() + 1 < static_cast<size_t>(FreeEnvelope::capacity))
                points.push_back(readPoint(*child));
            else
                last = child;
        }
        if (last != nullptr)
            points.push_back(readPoint(*last));
    }

    // Zero-initialised, so every step the document has no child for, or all of them when there is
    // no "steps" child, reads as 0. This differs from readSequencer, where missing steps keep
    // their values.
    std::array<float, FreeEnvelope::numSteps> stepValues{};
    if (const auto* steps = root.getChildByName("steps"))
    {
        size_t index = 0;
        for (const auto* child : steps->getChildIterator())
        {
            if (index >= stepValues.size())
                break;
            // Children past numSteps are ignored by the break above. Each value is limited to
            // -1..1, and a missing or non-finite one reads as 0.
            stepValues[index++] = clampedNumber(*child, "value", 0.0, -1.0f, 1.0f);
        }
    }

    // A curve needs a start and an end point: fewer than two points give the default
    // shape, and whatever flags the document carries, the first point in curve order starts
    // it and the last ends it. setPoints sorts the inner points again and caps the list.
    if (points.size() < 2)
        envelope.resetPoints();
    else
    {
        // Sorting comes before the flags are set, so the start flag lands on the leftmost point
        // even when the document listed the points out of order or flagged others.
        FreeEnvelope::sortPoints(points);
        for (auto& point : points)
            point.isStartPoint = point.isEndPoint = false;
        points.front().isStartPoint = true;
        points.back().isEndPoint = true;
        envelope.setPoints(points);
    }

    for (size_t i = 0; i < stepValues.size(); ++i)
        envelope.steps[i] = stepValues[i];
    // Called after both the points and the steps are written, so it follows the complete new
    // state.
    envelope.markChanged();
}

void writeSequencer(juce::XmlElement& root, const StepSequencer& sequencer)
{
    auto* element = root.createNewChildElement("sequencer");
    for (const auto& step : sequencer.steps)
    {
        auto* child = element->createNewChildElement("step");
        child->setAttribute("noteoffset", static_cast<int>(step.noteoffset.load()));
        child->setAttribute("pause", step.pause ? 1 : 0);
        child->setAttribute("slide", step.slide ? 1 : 0);
        child->setAttribute("slideadsr", step.slideadsr ? 1 : 0);
        child->setAttribute("velocity", static_cast<double>(step.velocity.load()));
        child->setAttribute("length", static_cast<double>(step.length.load()));
    }
}

void readSequencer(const juce::XmlElement& root, StepSequencer& sequencer)
{
    // Values are parsed into this local array first; count records how many children were read,
    // and only those steps are written to the sequencer.
    std::array<SequencerStep::Values, StepSequencer::numSteps> parsed{};
    size_t count = 0;

    if (const auto* element = root.getChildByName("sequencer"))
    {
        for (const auto* child : element->getChildIterator())
        {
            if (count >= parsed.size())
                break;
            auto& step = parsed[count++];
            // readInteger limits an out-of-range offset instead of wrapping it. Example:
            // "99999999999" gives 2147483647, and "abc" gives 0.
            step.noteoffset = readInteger(*child, "noteoffset", 0);
            step.pause = child->getBoolAttribute("pause", false);
            step.slide = child->getBoolAttribute("slide", false);
            step.slideadsr = child->getBoolAttribute("slideadsr", false);
            // A missing or non-finite velocity falls back to 0.5, and a missing or non-finite
            // length to 1.0, separately for each step.
            step.velocity = storedNumber(*child, "velocity", 0.5);
            step.length = storedNumber(*child, "length", 1.0);
        }
    }

    // Steps the document has no child for keep their values.
    for (size_t i = 0; i < count; ++i)
        sequencer.steps[i].setValues(parsed[i]);
    sequencer.markChanged();
}

namespace
{
void writeTuning(juce::XmlElement& root, const ParamListener& listener)
{
    // The name is an attribute; one "entry" child per note follows, in note order.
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
        // A missing name attribute gives empty text; a longer name is cut to KeptText::kLongest.
        name = KeptText::shortened(element->getStringAttribute("name"), KeptText::kLongest);
        int note = 0;
        for (const auto* entry : element->getChildIterator())
        {
            if (note >= TuningTable::size)
                break;
            const auto value = readNumber(*entry, "tuning", note);
            entries[static_cast<size_t>(note)] = static_cast<float>(value); // the table limits it
            ++note;
        }
    }

    // Every entry and the name are always written, so a document without "tuningtable" resets the
    // table to note numbers and the name to empty; the old values are not kept.
    for (int note = 0; note < TuningTable::size; ++note)
        listener.tuningTable.set(note, entries[static_cast<size_t>(note)]);
    listener.tuningName = name;
}
} // namespace

void writeMatrix(juce::XmlElement& root, const ModMatrix* matrix)
{
    auto* element = root.createNewChildElement("matrix");
    // With no matrix, an empty "matrix" child is still written, so the writer always produces the
    // same set of children.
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
    // With no matrix there is nothing to read. Otherwise, a document without a "matrix" child
    // passes an empty list below and clears every connection.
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
            // Kept as stored, also beyond the knob's range; the depth is bounded instead.
            connection.modIntensity = storedNumber(*child, "modIntensity", 0.5);
            // The depth is not stored; it is derived from the intensity just read, so the two
            // always agree.
            connection.depth = MatrixConnection::depthForIntensity(connection.modIntensity);
            // An index outside the matrix's tables must never reach them.
            if (ModMatrix::isValidSource(connection.source) && ModMatrix::isValidTarget(connection.target) &&
                ModMatrix::isValidSource(connection.amountsource))
                connections.add(connection);
        }
    }
    // The whole list is handed over in one call, after every child has been parsed and checked.
    matrix->setConnections(connections);
}

std::optional<double> readNumber(const juce::XmlElement& element, const juce::String& name)
{
    if (!element.hasAttribute(name))
        return std::nullopt;
    const double value = element.getDoubleAttribute(name);
    // Only a missing attribute or a non-finite result is turned away; every other parsed value
    // passes unchanged.
    if (!std::isfinite(value))
        return std::nullopt;
    return value;
}

double readNumber(const juce::XmlElement& element, const juce::String& name, double fallback)
{
    return readNumber(element, name).value_or(fallback);
}

int32_t readInteger(const juce::XmlElement& element, const juce::String& name, int32_t fallback)
{
    if (!element.hasAttribute(name))
        return fallback;
    const auto text = element.getStringAttribute(name);
    auto p = text.getCharPointer().findEndOfWhitespace();
    const bool negative = *p == '-';
    if (negative)
        ++p;
    constexpr int64_t beyond = int64_t{1} << 32; // past either end of the int32 range
    int64_t magnitude = 0;
    // The magnitude is capped at each digit, so it never overflows int64, however many digits
    // there are. Parsing stops at the first non-digit, so "12abc" reads 12. Example: "-3000000000"
    // gives magnitude 3000000000 and is limited to -2147483648.
    for (auto c = p.getAndAdvance(); c >= '0' && c <= '9'; c = p.getAndAdvance())
        magnitude = std::min(magnitude * 10 + static_cast<int64_t>(c - '0'), beyond);
    const int64_t value = negative ? -magnitude : magnitude;
    return static_cast<int32_t>(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// Dereferences freeEnvelope, arpSeqController with its stepSequencer, and paramListener without
// checking them; only the voice manager may be absent.
void writeAll(juce::XmlElement& root, SynthEngine& engine)
{
    writeMidiMap(root, engine.paramListener->midiLearnMap);
    writeMatrix(root, matrixOf(engine));
    writeEnvelope(root, *engine.freeEnvelope);
    writeSequencer(root, *engine.arpSeqController->stepSequencer);
    writeTuning(root, *engine.paramListener);
}

void readAll(const juce::XmlElement& root, SynthEngine& engine, const PresetLockFlags& flags, bool withMidiMap)
{
    auto& listener = *engine.paramListener;
    if (withMidiMap)
        readMidiMap(root, listener.midiLearnMap);
    // The matrix has no lock and is always read. The lock flags are checked here rather than in
    // the readers, because each reader overwrites its section whatever the flags.
    readMatrix(root, matrixOf(engine));
    if (!flags.freeEnvelopeLock)
        readEnvelope(root, *engine.freeEnvelope);
    if (!flags.arpSeqLock)
        readSequencer(root, *engine.arpSeqController->stepSequencer);
    if (!flags.tuningLock)
        readTuning(root, listener);
}
} // namespace PresetSections
