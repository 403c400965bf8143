/*
 * Runs the per-sample vector passes over the voices' structure-of-arrays state. Each public pass
 * snapshots the data it needs, packs it into PassArgs and dispatches to an SSE2 or AVX2
 * instantiation of one template, which walks only the lane groups that have bits set in laneBits.
 * Per-voice state is written back with masked stores, so voices outside the pass keep their state,
 * while per-sample outputs are stored for the whole group. The modulation pass reads matrix rows
 * from the previous evaluation, the sources pass fills the matrix's source lanes before the next
 * evaluation, and the mixer pass reads the freshly evaluated rows to build the filter inputs and
 * amplifier values.
 */
#include "engine/voice/VoiceLanes.h"

#include "engine/LaneMath.h"
#include "engine/ParamListener.h"
#include "engine/modulation/ModMatrix.h"

// Copies every setting the passes need from the listener once per sample, so the vector code reads
// plain members instead of the listener; the filter settings are filled field by field in the
// body.
VoiceFrame::VoiceFrame(const ParamListener& pl)
    : osc1Voices(pl.osc1NumberOfVoices), osc2Voices(pl.osc2NumberOfVoices), osc1Waveform(pl.osc1Waveform),
      osc2Waveform(pl.osc2Waveform), subWaveform(pl.subOscWaveform), osc1Phase(pl.osc1Phase), osc2Phase(pl.osc2Phase),
      osc1Stereo(pl.osc1Stereo), osc1Mix(pl.osc1Mix), osc2Stereo(pl.osc2Stereo), osc2Mix(pl.osc2Mix),
      osc1HardSync(pl.osc1HardSync), osc2HardSync(pl.osc2HardSync),
      freeEnvelopeSmooth(pl.freeEnvelopeSmooth), envelopes{{{pl.ampAttack, pl.ampDecay, pl.ampSustain, pl.ampRelease,
                                                             pl.ampShapeAttack, pl.ampShapeDecay, pl.ampShapeRelease},
                                                            {pl.adsr1Attack, pl.adsr1Decay, pl.adsr1Sustain,
                                                             pl.adsr1Release, pl.adsr1ShapeAttack, pl.adsr1ShapeDecay,
                                                             pl.adsr1ShapeRelease},
                                                            {pl.adsr2Attack, pl.adsr2Decay, pl.adsr2Sustain,
                                                             pl.adsr2Release, pl.adsr2ShapeAttack, pl.adsr2ShapeDecay,
                                                             pl.adsr2ShapeRelease}}},
      lfos{{{pl.lfo1Waveform, pl.lfo1Delay, pl.lfo1Unipolar, pl.lfo1Skew},
            {pl.lfo2Waveform, pl.lfo2Delay, pl.lfo2Unipolar, pl.lfo2Skew}}},
      portamentoMode(pl.portamentoMode), fineTune(pl.fineTune), subOscFineTune(pl.subOscFineTune),
      osc1FineTune(pl.osc1FineTune), osc2FineTune(pl.osc2FineTune), breath(pl.breathSmoothed),
      modulationWheel(pl.modulationwheelSmoothed), pitchWheel(pl.pitchwheelSmoothed), pressure(pl.pressureSmoothed),
      p1(pl.p1), p2(pl.p2), p3(pl.p3), p4(pl.p4), subOscInv(pl.subOscInv), osc1Inv(pl.osc1Inv), osc2Inv(pl.osc2Inv)
{
    filter.mode1 = pl.filter1Mode;
    filter.mode2 = pl.filter2Mode;
    filter.keyFollow1 = pl.filter1KeyFollow;
    filter.keyFollow2 = pl.filter2KeyFollow;
    filter.parallel = pl.filterRouting;
    filter.switches[0] = {pl.filter1Osc1, pl.filter1Osc2, pl.filter1Osc3, pl.filter1Noise};
    filter.switches[1] = {pl.filter2Osc1, pl.filter2Osc2, pl.filter2Osc3, pl.filter2Noise};
    filter.balance = pl.filterBalance;
    filter.drive = pl.filterDrive;
}

namespace
{
using dsp::load;
using dsp::select;
using dsp::splat;
using dsp::storeMasked;
using M = ModMatrix;
// The integer mask type matching the float vector V, used both for lane masks and for comparison
// results.
template <typename V> using I = lanes::I<V>;

// The value of a target for the lanes: the row's entry, or the base where no connection
// drives the target.
template <typename V> BRENOR_INLINE V target(const ModMatrix& matrix, const float* bases, int t, int lane0)
{
    // Each row holds one value per lane. The sentinel unmodulated marks lanes with no connection
    // for target t, and those lanes take bases[t] broadcast to the whole group.
    const V row = load<V>(matrix.rows[t] + lane0);
    return select<V>(row == ModMatrix::unmodulated, splat<V>(bases[t]), row);
}

// Gathers one LFO's lane arrays for the group into the State that Lfo::step advances; storeLfo
// writes the same fields back in the same order.
template <typename V> BRENOR_INLINE void loadLfo(const VoiceLanes::LfoLane& l, int lane0, Lfo::State<V>& s)
{
    s = {load<V>(l.phase + lane0),
         load<V>(l.heldValue + lane0),
         load<V>(l.fadeIn + lane0),
         load<V>(l.slewValue + lane0),
         load<V>(l.slewStep + lane0),
         load<V>(l.slewFactor + lane0),
         dsp::loadInts<V>(l.delayCounter + lane0),
         dsp::loadInts<V>(l.slewJump + lane0),
         dsp::loadInts<V>(l.seed + lane0)};
}

// Only lanes set in m are written, so voices outside the pass keep their LFO state even though
// their lanes were loaded and stepped.
template <typename V> BRENOR_INLINE void storeLfo(VoiceLanes::LfoLane& l, int lane0, const Lfo::State<V>& s, I<V> m)
{
    storeMasked<V>(l.phase + lane0, s.phase, m);
    storeMasked<V>(l.heldValue + lane0, s.heldValue, m);
    storeMasked<V>(l.fadeIn + lane0, s.fadeIn, m);
    storeMasked<V>(l.slewValue + lane0, s.slewValue, m);
    storeMasked<V>(l.slewStep + lane0, s.slewStep, m);
    storeMasked<V>(l.slewFactor + lane0, s.slewFactor, m);
    dsp::storeIntsMasked<V>(l.delayCounter + lane0, s.delayCounter, m);
    dsp::storeIntsMasked<V>(l.slewJump + lane0, s.slewJump, m);
    dsp::storeIntsMasked<V>(l.seed + lane0, s.seed, m);
}

// One step of a smoother of the lanes with its own coefficients.
template <typename V> BRENOR_INLINE V smoothLanes(VoiceLanes::Smoother& s, int lane0, I<V> m, V input)
{
    // The step advances state in place; the new state is written back only for masked lanes, while
    // the returned output covers the whole group.
    V state = load<V>(s.state + lane0);
    const V out = lanes::smooth<V>(state, load<V>(s.a + lane0), load<V>(s.b + lane0), input);
    storeMasked<V>(s.state + lane0, state, m);
    return out;
}

template <typename V>
BRENOR_INLINE void modulationGroup(VoiceLanes& L, const VoiceFrame& f, const ModMatrix& matrix, const float* bases,
                                   int lane0, I<V> m)
{
    // Each envelope's stage and value are stepped in place and stored under the mask, but its
    // output goes to envelopeOut unmasked, so every lane of the group is written.
    for (size_t e = 0; e < VoiceLanes::numEnvelopes; ++e)
    {
        auto& envelope = L.envelopes[e];
        I<V> stage = dsp::loadInts<V>(envelope.stage + lane0);
        V value = load<V>(envelope.value + lane0);
        const V out = Adsr::step<V>(stage, value, load<V>(L.minimumRate + lane0), f.envelopes[e]);
        dsp::storeIntsMasked<V>(envelope.stage + lane0, stage, m);
        storeMasked<V>(envelope.value + lane0, value, m);
        dsp::store<V>(L.envelopeOut[e] + lane0, out);
    }
    // The free envelope's target comes from the voices' first pass, and it is smoothed with
    // per-lane coefficients before it becomes a source.
    dsp::store<V>(L.freeEnvelopeOut + lane0, smoothLanes<V>(L.smoothers[VoiceLanes::freeEnvelopeSmoother], lane0, m,
                                                            load<V>(L.freeEnvelopeTarget + lane0)));

    // LFO rates, pulse widths, tunes and FM are read before this sample's evaluation of the
    // matrix: they carry the voice's previous sample.
    const int rateTargets[2] = {M::lfo1RateTarget, M::lfo2RateTarget};
    // Both LFOs step with their rate target and their own per-lane sample rates; the mask goes to
    // Lfo::step as well as to the store.
    for (size_t i = 0; i < 2; ++i)
    {
        auto& l = L.lfos[i];
        Lfo::State<V> s;
        loadLfo<V>(l, lane0, s);
        const V out =
            Lfo::step<V>(s, target<V>(matrix, bases, rateTargets[i], lane0), load<V>(l.sampleRate + lane0),
                         load<V>(l.inverseSampleRate + lane0), load<V>(l.slewSampleRate + lane0), f.lfos[i], m);
        storeLfo<V>(l, lane0, s, m);
        dsp::store<V>(L.lfoOut[i] + lane0, out);
    }

    const int widthTargets[3] = {M::subOscPwTarget, M::osc1PwTarget, M::osc2PwTarget};
    // Pulse widths are clamped to 0.01..0.99, so a target of 1.2 gives 0.99; an unconnected target
    // uses the clamped base value.
    for (size_t i = 0; i < 3; ++i)
        storeMasked<V>(L.pulseWidths[i] + lane0,
                       lanes::clampOf<V>(target<V>(matrix, bases, widthTargets[i], lane0), 0.01f, 0.99f), m);

    // Pitch: tuning and per-note offset smoothed, then glide.
    const V pitchTarget = load<V>(L.notePitch + lane0) + smoothLanes<V>(L.smoothers[VoiceLanes::pitchOffsetSmoother],
                                                                        lane0, m, load<V>(L.pitchOffsetTarget + lane0));
    // Portamento mode 0 jumps straight to the target pitch. Any other mode moves the stored glide
    // value toward it using the per-lane glide step.
    const V pitch = f.portamentoMode == 0 ? pitchTarget
                                          : lanes::moveToward<V>(load<V>(L.glide.value + lane0), pitchTarget,
                                                                 load<V>(L.glide.step + lane0));
    // The glided pitch is both the next sample's starting point and the input of the keytrack
    // source in writeSources.
    storeMasked<V>(L.glide.value + lane0, pitch, m);

    // FM from oscillator 2's frequency of the previous sample.
    const V sampleRate = load<V>(L.sampleRate + lane0), inverseSampleRate = load<V>(L.inverseSampleRate + lane0);
    // FM applies only to masked lanes whose FM target is above zero. A group with no such lane
    // skips the sine entirely and leaves fmOffset at zero.
    const V fm = target<V>(matrix, bases, M::fmTarget, lane0);
    const I<V> fmOn = m & (fm > 0.0f);
    V fmOffset{};
    if (lanes::any<V>(fmOn))
    {
        // The modulator's frequency is recovered from oscillator 2's stored increment. For
        // example, 0.01 at 48000 Hz gives 480 Hz, and the FM phase advances by that amount each
        // sample.
        const V modulatorHz = load<V>(L.increments[2] + lane0) * sampleRate;
        V ph = load<V>(L.fmPhase + lane0) + modulatorHz * inverseSampleRate;
        // Subtracting 1 until the phase is below 1, rather than once, brings it back into range
        // even after a step past 2.
        for (I<V> wraps = fmOn & (ph >= 1.0f); lanes::any<V>(wraps); wraps = fmOn & (ph >= 1.0f))
            ph = select<V>(wraps, ph - 1.0f, ph);
        storeMasked<V>(L.fmPhase + lane0, ph, fmOn);
        const V sine = lanes::parabolicSin<V>(lanes::timesInDouble<V>(ph, 6.283185307179586));
        // Adding 1 shifts the sine upward, and the depth grows with the square of the FM amount:
        // an amount of 0.5 gives a quarter of the depth at 1.
        fmOffset = select<V>(fmOn, (sine + 1.0f) * modulatorHz * 20.0f * fm * fm, V{});
    }

    // pitchSum is the glided note pitch plus master tune and fine tune; the mixer pass hands it to
    // the filters.
    const V P = target<V>(matrix, bases, M::masterTuneTarget, lane0) + pitch + f.fineTune;
    dsp::store<V>(L.pitchSum + lane0, P);
    // Each exponent is semitones relative to 69. With zero fine tunes and tune targets, a pitch
    // sum of 69 gives exponent 0 for oscillators 1 and 2, while the sub sits 12 lower at -12.
    const V exponents[3] = {P - 12.0f + f.subOscFineTune + target<V>(matrix, bases, M::subOscTuneTarget, lane0) -
                                24.0f - 45.0f,
                            f.osc1FineTune + P + target<V>(matrix, bases, M::osc1TuneTarget, lane0) - 24.0f - 45.0f,
                            f.osc2FineTune + P + target<V>(matrix, bases, M::osc2TuneTarget, lane0) - 24.0f - 45.0f};
    for (size_t i = 0; i < 3; ++i)
    {
        // 0.083333336 is 1/12 and turns semitones into octaves for fastExp2. An exponent of 0
        // gives 440 Hz, 12 gives 880 Hz and -12 gives 220 Hz.
        V hz = lanes::fastExp2<V>(exponents[i] * 0.083333336f) * 440.0f;
        // Only index 1, oscillator 1, receives the FM offset, which is driven by oscillator 2's
        // frequency.
        if (i == 1)
            hz = hz + fmOffset;
        // The clamp to 1..18000 Hz comes after FM is added, and the result becomes cycles per
        // sample. For example, 440 Hz at 48000 Hz gives about 0.00917.
        storeMasked<V>(L.increments[i] + lane0, lanes::clampOf<V>(hz, 1.0f, 18000.0f) * inverseSampleRate, m);
    }

    // The MPE pressure and timbre smoothers run last; writeSources reads their outputs.
    dsp::store<V>(L.pressureOut + lane0, smoothLanes<V>(L.smoothers[VoiceLanes::pressureSmoother], lane0, m,
                                                        load<V>(L.pressureTarget + lane0)));
    dsp::store<V>(L.timbreOut + lane0,
                  smoothLanes<V>(L.smoothers[VoiceLanes::timbreSmoother], lane0, m, load<V>(L.timbreTarget + lane0)));
}

// Fills the matrix's source lanes for one lane group from this sample's pass outputs, the voices'
// per-lane values and the frame's global controllers, which are broadcast to every lane.
template <typename V>
BRENOR_INLINE void sourcesGroup(const VoiceLanes& L, const VoiceFrame& f, ModMatrix& matrix, int lane0)
{
    auto& s = matrix.sourceLanes;
    // The stores are unmasked, so every lane of the group is written, including lanes of voices
    // that are not rendered.
    const auto put = [&](int source, V value) BRENOR_INLINE_LAMBDA { dsp::store<V>(s[source] + lane0, value); };
    put(M::adsrAmpSource, load<V>(L.envelopeOut[VoiceLanes::ampEnvelope] + lane0));
    put(M::adsr1Source, load<V>(L.envelopeOut[VoiceLanes::adsr1] + lane0));
    put(M::modEnvSource, load<V>(L.freeEnvelopeOut + lane0));
    put(M::lfo1Source, load<V>(L.lfoOut[0] + lane0));
    put(M::lfo2Source, load<V>(L.lfoOut[1] + lane0));
    put(M::breathSource, splat<V>(f.breath));
    put(M::modWheelSource, splat<V>(f.modulationWheel));
    put(M::pitchWheelSource, splat<V>(f.pitchWheel));
    put(M::pressureSource, splat<V>(f.pressure));
    put(M::subOscSource, load<V>(L.subSample + lane0));
    put(M::velocitySource, load<V>(L.velocity + lane0));
    put(M::alternateSource, load<V>(L.alternate + lane0));
    put(M::randomSource, load<V>(L.randomValue + lane0));
    put(M::p1Source, splat<V>(f.p1));
    put(M::p2Source, splat<V>(f.p2));
    put(M::p3Source, splat<V>(f.p3));
    put(M::p4Source, splat<V>(f.p4));
    put(M::noiseSource, load<V>(L.noise + lane0));
    put(M::adsr2Source, load<V>(L.envelopeOut[VoiceLanes::adsr2] + lane0));
    // (pitch - 60) / 24, formed in double precision.
    const auto glide = __builtin_convertvector(load<V>(L.glide.value + lane0), lanes::D<V>);
    // For example, a glided pitch of 84 gives 1.0 and 36 gives -1.0.
    put(M::keytrackSource, __builtin_convertvector((glide - 60.0) * 0.0078125 * 5.333333492279053, V));
    put(M::mpeTimbreSource, load<V>(L.timbreOut + lane0));
    put(M::mpePressureSource, load<V>(L.pressureOut + lane0));
    // This reads the smoother's state directly: the smoothed per-note offset divided by 48, so an
    // offset of +48 gives 1.0.
    put(M::mpePitchSource, load<V>(L.smoothers[VoiceLanes::pitchOffsetSmoother].state + lane0) / 48.0f);
    // The noise colour source is the coloured noise filter's state as the mixer pass last left it,
    // so it lags one sample.
    put(M::noiseColourSource, load<V>(L.smoothers[VoiceLanes::noiseColourFilter].state + lane0));
}

// Builds each voice's filter inputs and amplifier values. Oscillator 2 is ring-modulated by
// oscillator 1, each source gets gain and pan, the noise is coloured, and then the filter
// controls, amplifier level and pan follow.
template <typename V>
BRENOR_INLINE void mixerGroup(VoiceLanes& L, const VoiceFrame& f, const ModMatrix& matrix, const float* bases,
                              FilterLanes& filters, int lane0, I<V> m)
{
    const auto t = [&](int index) BRENOR_INLINE_LAMBDA { return target<V>(matrix, bases, index, lane0); };

    // bankOut holds this sample's output of both oscillator banks, left and right for each bank.
    V o1l = load<V>(L.bankOut[0][0] + lane0), o1r = load<V>(L.bankOut[0][1] + lane0);
    V o2l = load<V>(L.bankOut[1][0] + lane0), o2r = load<V>(L.bankOut[1][1] + lane0);
    const V ring = t(M::ringTarget);
    // With ring above zero, oscillator 2 blends toward the product: at 1 it becomes o1*o2, and at
    // 0.25 it is three quarters dry plus a quarter product. At or below zero it passes unchanged.
    const I<V> ringOn = ring > 0.0f;
    o2l = select<V>(ringOn, o1l * o2l * ring + o2l * (1.0f - ring), o2l);
    o2r = select<V>(ringOn, o1r * o2r * ring + o2r * (1.0f - ring), o2r);

    std::array<std::array<V, 2>, numFilterSources> mix;
    const V zero{};
    {
        // Volume targets are scaled by 4, floored at zero and multiplied by the inversion setting;
        // a target of 0.25 therefore gives a gain of 1.
        const V g = lanes::maxOf<V>(zero, 4.0f * t(M::subOscVolumeTarget)) * f.subOscInv;
        const V q = t(M::subOscPanTarget);
        const V sub = load<V>(L.subSample + lane0);
        // The sub oscillator is mono, so one sample feeds both sides through panLeft and panRight.
        mix[subSource] = {sub * g * lanes::panLeft<V>(q), sub * g * lanes::panRight<V>(q)};
    }
    {
        const V g = lanes::maxOf<V>(zero, 4.0f * t(M::osc1VolumeTarget)) * f.osc1Inv;
        const V q = t(M::osc1PanTarget);
        mix[osc1Source] = {o1l * g * lanes::panLeft<V>(q), o1r * g * lanes::panRight<V>(q)};
    }
    {
        const V g = lanes::maxOf<V>(zero, 4.0f * t(M::osc2VolumeTarget)) * f.osc2Inv;
        const V q = t(M::osc2PanTarget);
        mix[osc2Source] = {o2l * g * lanes::panLeft<V>(q), o2r * g * lanes::panRight<V>(q)};
    }
    const V noise = load<V>(L.noise + lane0);
    {
        // The colour's factor, and the filter's coefficients from it, change only when the
        // colour does.
        const V colour = t(M::noiseColorTarget);
        // Lanes whose colour target differs from the last one seen recompute the factor as (1 -
        // colour clamped to 0..1) squared times 25. For example, colour 0.6 gives 0.4 squared
        // times 25 = 4.
        const I<V> changed = colour != load<V>(L.lastNoiseColour + lane0);
        // The last colour is updated only for changed masked lanes, and unchanged lanes carry the
        // stored factor forward.
        storeMasked<V>(L.lastNoiseColour + lane0, colour, m & changed);
        const V c = 1.0f - lanes::minOf<V>(splat<V>(1.0f), lanes::maxOf<V>(zero, colour));
        const V factor = select<V>(changed, c * c * 25.0f, load<V>(L.noiseColourFactor + lane0));
        storeMasked<V>(L.noiseColourFactor + lane0, factor, m);

        auto& s = L.smoothers[VoiceLanes::noiseColourFilter];
        // Filter coefficients are recomputed only where the factor differs from the one the
        // smoother last used: a = rate * factor / 44100 and b = 1 / (a + 1).
        const I<V> newFactor = m & (factor != load<V>(s.factor + lane0));
        if (lanes::any<V>(newFactor))
        {
            const V a = load<V>(s.rate + lane0) * factor / 44100.0f;
            storeMasked<V>(s.factor + lane0, factor, newFactor);
            storeMasked<V>(s.a + lane0, a, newFactor);
            storeMasked<V>(s.b + lane0, 1.0f / (a + 1.0f), newFactor);
        }
        const V coloured = smoothLanes<V>(s, lane0, m, noise);
        const V v = t(M::noiseVolumeTarget);
        // Noise volume is squared and scaled by 4 with no floor, so a negative volume target gives
        // the same level as its magnitude.
        const V sample = coloured * v * v * 4.0f;
        const V q = t(M::noisePanTarget);
        mix[noiseFilterSource] = {sample * lanes::panLeft<V>(q), sample * lanes::panRight<V>(q)};
    }

    const FilterLanes::Controls<V> controls{t(M::filter1CutoffTarget),    t(M::filter2CutoffTarget),
                                            t(M::filter1ResonanceTarget), t(M::filter2ResonanceTarget),
                                            t(M::filter1EnvelopeTarget),  t(M::filter2EnvelopeTarget),
                                            t(M::filterLinkTarget)};
    // Besides the mixed sources and control targets, the filters receive the pitch sum, ADSR 1's
    // output and the raw, uncoloured noise.
    filters.prepareLanes<V>(lane0, m, f.filter, controls, load<V>(L.pitchSum + lane0),
                            load<V>(L.envelopeOut[VoiceLanes::adsr1] + lane0), noise, mix);

    const V amp = load<V>(L.envelopeOut[VoiceLanes::ampEnvelope] + lane0);
    // The amplifier level is the amp envelope times the master volume target (floored at zero and
    // scaled by 4) times the per-voice velocity gain.
    dsp::store<V>(L.amplifierLevel + lane0,
                  amp * lanes::maxOf<V>(zero, t(M::masterVolumeTarget)) * 4.0f * load<V>(L.velocityGain + lane0));
    dsp::store<V>(L.masterPan + lane0, lanes::clampOf<V>(t(M::masterPanTarget), 0.0f, 1.0f));
}

// Each pass over the groups of lanes that hold a rendered voice.
template <typename V, typename Pass> BRENOR_INLINE void forGroups(uint32_t laneBits, Pass&& pass)
{
    // Walks groups of the vector width, taking each group's slice of laneBits. For example, with
    // width 4 and laneBits 0x21, lanes 0..3 get 0b0001 and lanes 4..7 get 0b0010; empty groups are
    // skipped.
    constexpr int width = dsp::widthOf<V>;
    for (int lane0 = 0; lane0 < VoiceLanes::numLanes; lane0 += width)
    {
        const uint32_t bits = (laneBits >> lane0) & ((1u << width) - 1u);
        if (bits != 0)
            pass(lane0, dsp::laneMask<V>(bits));
    }
}

// The targets' unmodulated values, read once per pass.
struct Bases
{
    float values[ModMatrix::numTargets];
    // Reading every base once per pass lets target() broadcast it without a getBaseValue call per
    // lane group.
    explicit Bases(const ModMatrix& matrix)
    {
        for (int t = 0; t < ModMatrix::numTargets; ++t)
            values[t] = matrix.getBaseValue(t);
    }
};

// Gives the SSE2 and AVX2 entry points one shared signature. bases, filters and sourceMatrix are
// null in the passes that don't use them.
struct PassArgs
{
    VoiceLanes& lanes;
    uint32_t bits;
    const VoiceFrame& frame;
    const ModMatrix& matrix;
    const float* bases;
    FilterLanes* filters;    // the mixer's
    ModMatrix* sourceMatrix; // the sources'
};

template <typename V> BRENOR_INLINE void modulation(const PassArgs& a)
{
    forGroups<V>(a.bits, [&](int lane0, I<V> m) BRENOR_INLINE_LAMBDA {
        modulationGroup<V>(a.lanes, a.frame, a.matrix, a.bases, lane0, m);
    });
}
template <typename V> BRENOR_INLINE void sources(const PassArgs& a)
{
    forGroups<V>(a.bits, [&](int lane0, I<V>)
                             BRENOR_INLINE_LAMBDA { sourcesGroup<V>(a.lanes, a.frame, *a.sourceMatrix, lane0); });
}
template <typename V> BRENOR_INLINE void mixer(const PassArgs& a)
{
    forGroups<V>(a.bits, [&](int lane0, I<V> m) BRENOR_INLINE_LAMBDA {
        mixerGroup<V>(a.lanes, a.frame, a.matrix, a.bases, *a.filters, lane0, m);
    });
}

// BRENOR_AVX2 marks the wide variants, and useAvx2 chooses between each pair at run time.
void modulationSse2(const PassArgs& a)
{
    modulation<dsp::Vec4>(a);
}
BRENOR_AVX2 void modulationAvx2(const PassArgs& a)
{
    modulation<dsp::WideVec>(a);
}
void sourcesSse2(const PassArgs& a)
{
    sources<dsp::Vec4>(a);
}
BRENOR_AVX2 void sourcesAvx2(const PassArgs& a)
{
    sources<dsp::WideVec>(a);
}
void mixerSse2(const PassArgs& a)
{
    mixer<dsp::Vec4>(a);
}
BRENOR_AVX2 void mixerAvx2(const PassArgs& a)
{
    mixer<dsp::WideVec>(a);
}

// The AVX2 variants are used only when dsp::simdLevel reports avx2; any other level takes the SSE2
// ones.
bool useAvx2()
{
    return dsp::simdLevel() == dsp::SimdLevel::avx2;
}
} // namespace

// Runs before the matrix is evaluated for this sample, so it reads the rows the previous
// evaluation left, along with fresh base values.
void VoiceLanes::runModulation(uint32_t laneBits, const VoiceFrame& frame, const ModMatrix& matrix)
{
    const Bases bases(matrix);
    const PassArgs args{*this, laneBits, frame, matrix, bases.values, nullptr, nullptr};
    useAvx2() ? modulationAvx2(args) : modulationSse2(args);
}

void VoiceLanes::writeSources(uint32_t laneBits, const VoiceFrame& frame, ModMatrix& matrix)
{
    // The same matrix is passed as the read-only matrix and as the writable destination for the
    // sources.
    const PassArgs args{*this, laneBits, frame, matrix, nullptr, nullptr, &matrix};
    useAvx2() ? sourcesAvx2(args) : sourcesSse2(args);
}

// Runs after this sample's evaluation, so every target it reads reflects this sample's sources.
void VoiceLanes::runMixer(uint32_t laneBits, const VoiceFrame& frame, const ModMatrix& matrix, FilterLanes& filters)
{
    const Bases bases(matrix);
    const PassArgs args{*this, laneBits, frame, matrix, bases.values, &filters, nullptr};
    useAvx2() ? mixerAvx2(args) : mixerSse2(args);
}
