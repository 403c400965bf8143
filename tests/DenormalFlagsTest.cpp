// The audio callback flushes denormals for the length of a block only: inside the block
// flush-to-zero and denormals-are-zero are on, whatever the host's thread had set, and after
// it the host's thread has its own floating-point modes back. Nothing the engine renders
// reaches the host as a denormal number.
#include "processor/QuibAudioProcessor.h"
#include "support/PresetFolders.h"

#include <gtest/gtest.h>

#include <cmath>
#include <xmmintrin.h>

namespace
{
constexpr unsigned kFlushToZero = 0x8000, kDenormalsAreZero = 0x0040;
constexpr unsigned kRoundingMask = 0x6000, kRoundTowardZero = 0x6000;
constexpr unsigned kExceptionFlags = 0x003f; // sticky status bits, which any arithmetic may set

// Reads the floating-point modes at the point where the callback asks for the host's
// position, that is inside processBlock.
class ModeProbe : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override
    {
        seen = _mm_getcsr();
        return {};
    }
    mutable unsigned seen = 0;
};

// The host thread's modes, with every exception masked as hosts run.
struct HostModes
{
    const char* what;
    unsigned csr;
};

constexpr HostModes kHostModes[] = {
    {"NoFlags", 0x1f80},
    {"FlushToZeroOnly", 0x1f80 | kFlushToZero},
    {"BothFlags", 0x1f80 | kFlushToZero | kDenormalsAreZero},
    {"RoundTowardZero", 0x1f80 | kRoundTowardZero},
};

class DenormalFlags : public testing::Test
{
protected:
    DenormalFlags()
    {
        presetfolders::useFolderWithoutDefaultPreset();
        processor.setRateAndBufferSizeDetails(48000.0, 256);
        processor.prepareToPlay(48000.0, 256);
        processor.setPlayHead(&probe);
        // A note with a long release into delay and reverb.
        for (const auto* id : {"delayOn", "reverbOn"})
            processor.params->getParameter(id)->setValueNotifyingHost(1.0f);
        processor.params->getParameter("ampRelease")->setValueNotifyingHost(0.8f);
        midi.addEvent(juce::MidiMessage::noteOn(1, 48, 0.9f), 0);
        midi.addEvent(juce::MidiMessage::noteOff(1, 48), 200);
    }

    ~DenormalFlags() override { _mm_setcsr(saved); }

    // One block on a host thread whose modes are `host`; what the block left in the thread's
    // modes, and what it ran with.
    struct Modes
    {
        unsigned inside, after;
    };
    Modes renderBlock(unsigned host)
    {
        _mm_setcsr(host);
        processor.processBlock(buffer, midi);
        const Modes modes{probe.seen, _mm_getcsr()};
        _mm_setcsr(saved);
        return modes;
    }

    const unsigned saved = _mm_getcsr();
    QuibAudioProcessor processor;
    ModeProbe probe;
    juce::AudioBuffer<float> buffer{2, 256};
    juce::MidiBuffer midi;
};

TEST_F(DenormalFlags, SetForTheBlockAndRestoredAfterIt)
{
    for (const auto& host : kHostModes)
    {
        SCOPED_TRACE(host.what);
        for (int block = 0; block < 20; ++block)
        {
            const auto modes = renderBlock(host.csr);
            ASSERT_EQ(modes.after & ~kExceptionFlags, host.csr) << "block " << block;
            ASSERT_EQ(modes.inside & (kFlushToZero | kDenormalsAreZero), kFlushToZero | kDenormalsAreZero);
            ASSERT_EQ(modes.inside & kRoundingMask, host.csr & kRoundingMask);
        }
    }
}

// On a host thread that does not flush, a note's start, its release and the effects' tails
// arrive as normal numbers or zeros (the envelope's first step alone would give a denormal
// without the block's flags).
TEST_F(DenormalFlags, NothingReachesTheHostAsADenormal)
{
    int subnormals = 0;
    float smallest = 1.0f;
    for (int block = 0; block < 48000 * 3 / 256; ++block)
    {
        renderBlock(kHostModes[0].csr);
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
            {
                const float x = std::fabs(buffer.getSample(channel, i));
                subnormals += std::fpclassify(x) == FP_SUBNORMAL ? 1 : 0;
                if (x > 0.0f)
                    smallest = std::min(smallest, x);
            }
    }
    EXPECT_EQ(subnormals, 0) << "smallest magnitude " << smallest;
}
} // namespace
