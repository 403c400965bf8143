/*
 * Turns the host's CLAP transport into JUCE position info for the processor. beginBlock takes the
 * block's transport, changeTransport replaces it at a sample within the block, and getPosition
 * extrapolates from the transport last stated to the current offset. Fixed-point CLAP times are
 * converted to beats and seconds, and a tempo ramp is integrated so that beat positions follow it.
 */
#include "plugin/clap/ClapPlayHead.h"

namespace
{
double beats(clap::BeatTime t)
{
    // CLAP beat and seconds times are fixed-point integers; dividing by the factor gives the real
    // value.
    return static_cast<double>(t) / static_cast<double>(clap::kBeatTimeFactor);
}

double seconds(clap::SecondsTime t)
{
    return static_cast<double>(t) / static_cast<double>(clap::kSecondsTimeFactor);
}
} // namespace

void ClapPlayHead::beginBlock(const clap::TransportEvent* transport)
{
    hasTransport = transport != nullptr;
    if (hasTransport)
        current = *transport;
    // Both are reset, so the block's transport counts as stated at its first sample.
    transportSample = 0;
    offset = 0;
}

void ClapPlayHead::changeTransport(const clap::TransportEvent& transport, uint32_t sample)
{
    current = transport;
    hasTransport = true;
    transportSample = sample;
}

juce::Optional<juce::AudioPlayHead::PositionInfo> ClapPlayHead::getPosition() const
{
    if (!hasTransport)
        return {};

    const auto flags = current.flags;
    const bool playing = (flags & clap::kTransportIsPlaying) != 0;
    const bool hasTempo = (flags & clap::kTransportHasTempo) != 0;
    // Samples since the transport was stated; the timeline moves on only while playing.
    const double elapsed = offset > transportSample ? static_cast<double>(offset - transportSample) : 0.0;
    // An offset not past the transport's sample counts as no time elapsed. While stopped,
    // positions stay where the transport put them.
    const double moved = playing ? elapsed : 0.0;

    PositionInfo info;
    info.setIsPlaying(playing);
    info.setIsRecording((flags & clap::kTransportIsRecording) != 0);
    info.setIsLooping((flags & clap::kTransportIsLoopActive) != 0);

    // The tempo follows its ramp over elapsed samples even when stopped: 120 bpm with an increment
    // of 0.001 per sample reads 120.5 after 500 samples.
    if (hasTempo)
        info.setBpm(current.tempo + current.tempoIncrement * elapsed);

    if ((flags & clap::kTransportHasTimeSignature) != 0)
        info.setTimeSignature(TimeSignature{current.timeSignatureNumerator, current.timeSignatureDenominator});

    if ((flags & clap::kTransportHasBeatsTimeline) != 0)
    {
        // Beats covered so far: the integral of the tempo ramp over the samples moved.
        const double beatsMoved =
            hasTempo && sampleRate > 0.0
                ? (current.tempo * moved + 0.5 * current.tempoIncrement * moved * moved) / (60.0 * sampleRate)
                : 0.0;
        // Without a ramp, 120 bpm at 48000 Hz over 24000 moved samples adds 120 * 24000 / (60 *
        // 48000) = 1 beat.
        info.setPpqPosition(beats(current.songPositionBeats) + beatsMoved);
        info.setPpqPositionOfLastBarStart(beats(current.barStart));
        info.setBarCount(current.barNumber);
        info.setLoopPoints(LoopPoints{beats(current.loopStartBeats), beats(current.loopEndBeats)});
    }

    // The sample rate is needed both to turn moved samples into seconds and to turn seconds back
    // into samples.
    if ((flags & clap::kTransportHasSecondsTimeline) != 0 && sampleRate > 0.0)
    {
        const double time = seconds(current.songPositionSeconds) + moved / sampleRate;
        info.setTimeInSeconds(time);
        // Rounded rather than truncated, so floating-point error in time * sampleRate does not
        // lose a sample.
        info.setTimeInSamples(static_cast<juce::int64>(std::llround(time * sampleRate)));
    }
    return info;
}
