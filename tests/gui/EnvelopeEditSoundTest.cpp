// An envelope drawn on the page is what the engine plays: while a note sounds with the
// free envelope on the master volume, dragging the curve up makes the very next block
// louder, and that block allocates nothing.
#include "engine/modulation/ModMatrix.h"
#include "gui/pages/EnvelopeEditorView.h"
#include "gui/pages/FreeEnvelopeComponent.h"
#include "processor/ParameterIds.h"
#include "support/AllocationCounter.h"
#include "support/PageFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr int kBlock = 256;

double rms(const juce::AudioBuffer<float>& audio)
{
    return static_cast<double>(audio.getRMSLevel(0, 0, audio.getNumSamples()));
}
} // namespace

class EnvelopeEditSound : public PageFixture
{
protected:
    void renderBlock()
    {
        audio.clear();
        processor->processBlock(audio, midi);
        midi.clear();
    }

    juce::AudioBuffer<float> audio{2, kBlock};
    juce::MidiBuffer midi;
};

TEST_F(EnvelopeEditSound, ADragOnThePageChangesTheNextBlockWithoutAllocating)
{
    processor->setRateAndBufferSizeDetails(44100.0, kBlock);
    processor->prepareToPlay(44100.0, kBlock);
    set(ParameterIds::freeEnvelopeUnipolar, 0.0f); // the flat default then plays 0
    set(ParameterIds::freeEnvelopeTrigger, 0.0f);
    set(ParameterIds::freeEnvelopeSmooth, 0.0f);
    ASSERT_TRUE(model().addConnection(ModMatrix::modEnvSource, ModMatrix::masterVolumeTarget));
    model().setConnectionAmount(ModMatrix::modEnvSource, ModMatrix::masterVolumeTarget, 1.0f, false);

    auto& view = open<FreeEnvelopeComponent>().getEditorView();
    midi.addEvent(juce::MidiMessage::noteOn(1, 57, 0.9f), 0);
    for (int i = 0; i < 40; ++i) // past the attack, and every first-time path warmed up
        renderBlock();
    const double before = rms(audio);
    ASSERT_GT(before, 1e-3) << "the note sounds";

    // The start point dragged to the top takes the end point along: the curve is 1 throughout.
    view.mouseDown(guiprobe::mouseAt(view, {0.0f, 66.0f}));
    view.mouseDrag(guiprobe::mouseAt(view, {0.0f, 0.0f}, {0.0f, 66.0f}, true));

    int allocations = 0;
    {
        ScopedAllocationCounter counter;
        renderBlock();
        allocations = counter.count();
    }
    const double after = rms(audio);
    EXPECT_EQ(allocations, 0);
    EXPECT_GT(after, 1.5 * before) << before << " -> " << after;

    // And back down: the curve at the bottom silences the master volume.
    view.mouseDrag(guiprobe::mouseAt(view, {0.0f, 132.0f}, {0.0f, 66.0f}, true));
    renderBlock();
    renderBlock();
    EXPECT_LT(rms(audio), 0.1 * before);
}
