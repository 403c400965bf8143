// The sixteen sequencer steps in a preset document: values limited to what the step editor
// and the voices handle, steps without a child kept, extra children ignored.
#include "engine/sequencing/StepSequencer.h"
#include "processor/PresetSections.h"
#include "support/RecordingVoices.h"

#include <gtest/gtest.h>

namespace
{
std::unique_ptr<juce::XmlElement> sequencerDocument(const juce::String& steps)
{
    return juce::parseXML("<Quib-One><sequencer>" + steps + "</sequencer></Quib-One>");
}

// Marks every step so that a step the reader left alone is recognisable.
void markAll(StepSequencer& sequencer)
{
    for (auto& step : sequencer.steps)
    {
        step.noteoffset = 5;
        step.velocity = 0.25f;
    }
}
} // namespace

TEST(PresetSequencerSection, StepValuesAreLimited)
{
    const struct
    {
        const char* attributes;
        int noteoffset;
        bool pause, slide, slideadsr;
        float velocity, length;
    } cases[] = {
        {"", 0, false, false, false, 0.5f, 1.0f},
        {"noteoffset=\"-12\" pause=\"1\" velocity=\"0.75\" length=\"0.7\"", -12, true, false, false, 0.75f, 0.7f},
        {"noteoffset=\"60\" slide=\"1\" slideadsr=\"1\"", 48, false, true, true, 0.5f, 1.0f},
        {"noteoffset=\"-2147483647\"", -48, false, false, false, 0.5f, 1.0f},
        {"noteoffset=\"nan\" velocity=\"nan\" length=\"inf\"", 0, false, false, false, 0.5f, 1.0f},
        {"velocity=\"1.5\" length=\"-3\"", 0, false, false, false, 1.0f, 0.0f},
        {"velocity=\"-0.1\" length=\"2\"", 0, false, false, false, 0.0f, 1.0f},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.attributes);
        RecordingVoices voices;
        StepSequencer sequencer(voices);
        markAll(sequencer);
        const auto version = sequencer.version();
        PresetSections::readSequencer(*sequencerDocument(juce::String("<step ") + c.attributes + "/>"), sequencer);

        const auto& step = sequencer.steps[0];
        EXPECT_EQ(step.noteoffset.load(), c.noteoffset);
        EXPECT_EQ(step.pause.load(), c.pause);
        EXPECT_EQ(step.slide.load(), c.slide);
        EXPECT_EQ(step.slideadsr.load(), c.slideadsr);
        EXPECT_FLOAT_EQ(step.velocity.load(), c.velocity);
        EXPECT_FLOAT_EQ(step.length.load(), c.length);
        EXPECT_EQ(sequencer.steps[1].noteoffset.load(), 5);
        EXPECT_NE(sequencer.version(), version);
    }
}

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
            EXPECT_EQ(step.noteoffset.load(), i < c.changed ? i + 10 : 5) << i;
            EXPECT_FLOAT_EQ(step.velocity.load(), i < c.changed ? 0.5f : 0.25f) << i;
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
    auto& step = sequencer.steps[2];
    step.noteoffset = -7;
    step.pause = true;
    step.velocity = 0.3f;

    juce::XmlElement root("Quib-One");
    PresetSections::writeSequencer(root, sequencer);
    const auto* element = root.getChildByName("sequencer");
    ASSERT_EQ(element->getNumChildElements(), StepSequencer::numSteps);
    const auto* third = element->getChildElement(2);
    const char* const keys[] = {"noteoffset", "pause", "slide", "slideadsr", "velocity", "length"};
    ASSERT_EQ(third->getNumAttributes(), 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(third->getAttributeName(i), keys[i]);
    EXPECT_EQ(third->getStringAttribute("noteoffset"), "-7");
    EXPECT_EQ(third->getStringAttribute("pause"), "1");
    EXPECT_EQ(third->getStringAttribute("velocity"), "0.300000011920929");
    EXPECT_EQ(third->getStringAttribute("length"), "1.0");
}
