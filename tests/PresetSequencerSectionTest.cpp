// The sixteen sequencer steps in a preset document: values kept as stored, whatever their
// range, steps without a child kept, extra children ignored.
#include "engine/sequencing/StepSequencer.h"
#include "processor/PresetSections.h"
#include "support/RecordingVoices.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace
{
// Wraps the given step elements in a "Quib-One" root with a "sequencer" child, the shape
// readSequencer reads; the callers dereference the parsed result at once, so every text passed
// here has to be well-formed.
std::unique_ptr<juce::XmlElement> sequencerDocument(const juce::String& steps)
{
    return juce::parseXML("<Quib-One><sequencer>" + steps + "</sequencer></Quib-One>");
}

// Marks every step so that a step the reader left alone is recognisable.
void markAll(StepSequencer& sequencer)
{
    for (auto& step : sequencer.steps)
    {
        // The mark values 5 and 0.25 differ from what an empty step element yields (noteoffset 0,
        // velocity 0.5), so a step the reader reset to defaults can be told apart from one it left
        // alone.
        step.noteoffset = 5;
        step.velocity = 0.25f;
    }
}
} // namespace

// Each row gives one step element's attributes and what step 0 must hold afterwards; a missing
// attribute takes the default shown in the first row (0, false, false, false, 0.5, 1.0), and
// out-of-range values such as velocity 2.5 or length -3 are stored unchanged.
TEST(PresetSequencerSection, StepValuesAreKeptAsStored)
{
    constexpr int32_t largest = std::numeric_limits<int32_t>::max();
    constexpr int32_t smallest = std::numeric_limits<int32_t>::min();
    constexpr float largestFloat = std::numeric_limits<float>::max();
    const struct
    {
        const char* attributes;
        int32_t noteoffset;
        bool pause, slide, slideadsr;
        float velocity, length;
    } cases[] = {
        {"", 0, false, false, false, 0.5f, 1.0f},
        {"noteoffset=\"-12\" pause=\"1\" velocity=\"0.75\" length=\"0.7\"", -12, true, false, false, 0.75f, 0.7f},
        {"noteoffset=\"60\" slide=\"1\" slideadsr=\"1\"", 60, false, true, true, 0.5f, 1.0f},
        {"noteoffset=\"-60\"", -60, false, false, false, 0.5f, 1.0f},
        {"noteoffset=\"2147483647\"", largest, false, false, false, 0.5f, 1.0f},
        {"noteoffset=\"-2147483648\"", smallest, false, false, false, 0.5f, 1.0f},
        // Beyond 32 bits the nearest end, not a wrapped-round value.
        {"noteoffset=\"99999999999\"", largest, false, false, false, 0.5f, 1.0f},
        {"noteoffset=\"-4294967297\"", smallest, false, false, false, 0.5f, 1.0f},
        // Read as integers are: blanks first, digits up to the first other character.
        {"noteoffset=\" 7.9\"", 7, false, false, false, 0.5f, 1.0f},
        {"noteoffset=\"nan\" velocity=\"nan\" length=\"inf\"", 0, false, false, false, 0.5f, 1.0f},
        {"velocity=\"2.5\" length=\"2.5\"", 0, false, false, false, 2.5f, 2.5f},
        {"velocity=\"-0.1\" length=\"-3\"", 0, false, false, false, -0.1f, -3.0f},
        // As near as a float comes.
        {"velocity=\"1e300\" length=\"-1e300\"", 0, false, false, false, largestFloat, -largestFloat},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.attributes);
        RecordingVoices voices;
        StepSequencer sequencer(voices);
        markAll(sequencer);
        // The version is taken after marking, so the comparison at the end sees only what
        // readSequencer did.
        const auto version = sequencer.version();
        // The document holds a single step element, so only step 0 takes the row's values and
        // steps 1 to 15 must still carry the mark.
        PresetSections::readSequencer(*sequencerDocument(juce::String("<step ") + c.attributes + "/>"), sequencer);

        const auto& step = sequencer.steps[0];
        EXPECT_EQ(step.noteoffset.load(), c.noteoffset);
        EXPECT_EQ(step.pause.load(), c.pause);
        EXPECT_EQ(step.slide.load(), c.slide);
        EXPECT_EQ(step.slideadsr.load(), c.slideadsr);
        EXPECT_EQ(step.velocity.load(), c.velocity);
        EXPECT_EQ(step.length.load(), c.length);
        // Step 1 still holding 5 shows that one child fills one step and no more.
        EXPECT_EQ(sequencer.steps[1].noteoffset.load(), 5);
        // The version must move on every read, which the end of the next test also requires for a
        // document with no sequencer section at all.
        EXPECT_NE(sequencer.version(), version);
    }
}

// The children are named "anything" to show the reader goes by position, not by tag name; the
// 20-child row shows that children past the sixteenth are dropped.
TEST(PresetSequencerSection, ChildrenFillStepsInOrderUpToSixteen)
{
    const struct
    {
        int children;
        int changed; // steps 1..changed take the document's values, the rest keep theirs
    } cases[] = {{0, 0}, {3, 3}, {16, 16}, {20, 16}};

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.children);
        juce::String steps;
        for (int i = 0; i < c.children; ++i)
            steps << "<anything noteoffset=\"" << (i + 10) << "\"/>";
        RecordingVoices voices;
        StepSequencer sequencer(voices);
        markAll(sequencer);
        PresetSections::readSequencer(*sequencerDocument(steps), sequencer);

        for (int i = 0; i < StepSequencer::numSteps; ++i)
        {
            const auto& step = sequencer.steps[static_cast<size_t>(i)];
            // Steps past the last child keep the mark 5; with 20 children, all 16 steps are filled
            // (10 to 25).
            EXPECT_EQ(step.noteoffset.load(), i < c.changed ? i + 10 : 5) << i;
            // The children give no velocity, so a filled step reading 0.5 rather than the marked
            // 0.25 shows that absent attributes are reset to defaults, not kept.
            EXPECT_FLOAT_EQ(step.velocity.load(), i < c.changed ? 0.5f : 0.25f) << i;
            // The reader must never renumber steps, whatever the number of children.
            EXPECT_EQ(step.index.load(), i) << "a step keeps its position";
        }
    }

    // No "sequencer" child leaves every step and still marks the sequencer changed.
    RecordingVoices voices;
    StepSequencer sequencer(voices);
    markAll(sequencer);
    const auto version = sequencer.version();
    PresetSections::readSequencer(juce::XmlElement("Quib-One"), sequencer);
    EXPECT_EQ(sequencer.steps[0].noteoffset.load(), 5);
    EXPECT_NE(sequencer.version(), version);
}

TEST(PresetSequencerSection, WriterGivesSixteenStepsInAttributeOrder)
{
    RecordingVoices voices;
    StepSequencer sequencer(voices);
    // Step 2 is written as the third child, found by index 2 below.
    auto& step = sequencer.steps[2];
    step.noteoffset = -7;
    step.pause = true;
    step.velocity = 0.3f;

    juce::XmlElement root("Quib-One");
    PresetSections::writeSequencer(root, sequencer);
    const auto* element = root.getChildByName("sequencer");
    // Sixteen children are expected even though only one step differs from the defaults, so every
    // step is written.
    ASSERT_EQ(element->getNumChildElements(), StepSequencer::numSteps);
    const auto* third = element->getChildElement(2);
    // The written attributes must appear in exactly this order and number, not just be present.
    const char* const keys[] = {"noteoffset", "pause", "slide", "slideadsr", "velocity", "length"};
    ASSERT_EQ(third->getNumAttributes(), 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(third->getAttributeName(i), keys[i]);
    EXPECT_EQ(third->getStringAttribute("noteoffset"), "-7");
    EXPECT_EQ(third->getStringAttribute("pause"), "1");
    // 0.3f is not exactly representable; it is written as its double value to 15 significant
    // digits, a text that reads back to the same float.
    EXPECT_EQ(third->getStringAttribute("velocity"), "0.300000011920929");
    // Length was never set, so the default 1 is written with one decimal place as "1.0".
    EXPECT_EQ(third->getStringAttribute("length"), "1.0");
}
