// The CPU cost of the whole plug-in on the workloads its budget is set for, and of the inner
// loops on their own, printed as one table. "% of one core" is processing time over audio
// time: the processor's processBlock is timed alone (block 256) on the thread's own CPU clock,
// the median of several runs, with the workloads interleaved so that a busy moment of the
// machine spreads over all of them.
//
//     brenor_cpu [--runs N] [--seconds S] [--only TEXT] [--sse2]
//
// --sse2 runs the SSE2 kernels on a processor that has AVX2.
#include "../tests/support/ParameterFixture.h"
#include "../tests/support/ProcessorInternals.h"
#include "../tests/support/TemporaryHome.h"
#include "engine/ParamListener.h"
#include "engine/Simd.h"
#include "engine/effects/ChorusEngine.h"
#include "engine/effects/DelayEngine.h"
#include "engine/effects/EqEngine.h"
#include "engine/effects/ReverbEngine.h"
#include "engine/filters/FilterStage.h"
#include "engine/modulation/ModMatrix.h"
#include "engine/oscillators/OscillatorBank.h"
#include "engine/voice/VoiceLanes.h"
#include "processor/QuibAudioProcessor.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace
{
// One block length for every workload. At 48 kHz, 256 samples are about 5.3 ms of audio.
constexpr int kBlockSize = 256;

// The processing time of this thread alone: time the scheduler gave other work on a busy
// machine is not counted.
double threadSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    // Folds whole seconds and nanoseconds into one double, so differences of two reads give
    // seconds directly.
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// What reading the thread clock twice costs, subtracted from every timed block.
double clockOverhead()
{
    // Measured once, on the first call, and cached for the process. It takes 1001 back-to-back
    // read pairs and keeps the median, index 500 after sorting, so a single preempted pair cannot
    // skew it.
    static const double overhead = [] {
        std::vector<double> samples;
        for (int i = 0; i < 1001; ++i)
        {
            const double start = threadSeconds();
            samples.push_back(threadSeconds() - start);
        }
        std::sort(samples.begin(), samples.end());
        return samples[samples.size() / 2];
    }();
    return overhead;
}

// An empty only selects every workload and inner loop. A value keeps those whose name contains it.
struct Options
{
    int runs = 7;
    double seconds = 2.0;
    std::string only;
    bool sse2 = false;
};

// Takes the vector by value, so sorting leaves the caller's runs in order. Empty gives 0. An even
// count averages the two middle values, so {1, 2, 3, 4} gives 2.5.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n == 0 ? 0.0 : (n % 2 == 1 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]));
}

//==============================================================================
// Whole-plug-in workloads.

using Settings = std::vector<std::pair<ParamId, float>>; // normalised values

// One modulation route, added to the matrix of a whole-plug-in run and of VoiceRig alike.
struct Connection
{
    ModMatrix::Source source;
    ModMatrix::Target target;
    float knob; // 0.5 is no modulation
};

// Ten connections of the kinds sounds use: envelopes and LFOs on cutoffs, widths, pitch,
// level and pan.
const std::vector<Connection> kTenConnections = {
    {ModMatrix::lfo1Source, ModMatrix::filter1CutoffTarget, 0.6f},
    {ModMatrix::lfo2Source, ModMatrix::osc1PwTarget, 0.7f},
    {ModMatrix::adsr1Source, ModMatrix::filter2CutoffTarget, 0.65f},
    {ModMatrix::modWheelSource, ModMatrix::osc1DetuneTarget, 0.8f},
    {ModMatrix::velocitySource, ModMatrix::masterVolumeTarget, 0.6f},
    {ModMatrix::keytrackSource, ModMatrix::filter1ResonanceTarget, 0.55f},
    {ModMatrix::adsr2Source, ModMatrix::osc2TuneTarget, 0.52f},
    {ModMatrix::alternateSource, ModMatrix::masterPanTarget, 0.6f},
    {ModMatrix::randomSource, ModMatrix::osc2PwTarget, 0.7f},
    {ModMatrix::lfo1Source, ModMatrix::noisePanTarget, 0.7f},
};

// Normalised 1.0 is the top of each parameter's range: the most voices per note and per
// oscillator, the last filter routing, and every effect on.
const Settings kWorstCase = {
    {ParamId::numberOfVoices, 1.0f},
    {ParamId::osc1NumberOfVoices, 1.0f},
    {ParamId::osc2NumberOfVoices, 1.0f},
    {ParamId::filterRouting, 1.0f},
    {ParamId::eqOn, 1.0f},
    {ParamId::chorusOne, 1.0f},
    {ParamId::chorusTwo, 1.0f},
    {ParamId::delayOn, 1.0f},
    {ParamId::reverbOn, 1.0f},
};

// Every effect on and nothing sounding: their tails are silent, yet they still run.
const Settings kEffectsOn = {
    {ParamId::eqOn, 1.0f},    {ParamId::chorusOne, 1.0f}, {ParamId::chorusTwo, 1.0f},
    {ParamId::delayOn, 1.0f}, {ParamId::reverbOn, 1.0f},
};

// Chooses which MIDI addNotes writes into each block.
enum class Notes
{
    none,
    rollingChord, // a new note every 0.1 s, each held 1 s, ten notes
    twelveHeld    // twelve notes from the start, held throughout
};

// One row of the printed table. settings are applied over the default preset, and tenConnections
// adds kTenConnections to the engine's matrix.
struct Workload
{
    const char* name;
    double sampleRate;
    Notes notes;
    Settings settings;
    bool tenConnections;
};

// Printed in this order; --only keeps the rows whose name contains its text.
const std::vector<Workload> kWorkloads = {
    {"default sound, rolling chord, 48 kHz", 48000.0, Notes::rollingChord, {}, false},
    {"default sound, rolling chord, 96 kHz", 96000.0, Notes::rollingChord, {}, false},
    {"idle, no notes, 48 kHz", 48000.0, Notes::none, {}, false},
    {"idle, no notes, every effect on, 48 kHz", 48000.0, Notes::none, kEffectsOn, false},
    {"worst case, 48 kHz", 48000.0, Notes::twelveHeld, kWorstCase, false},
    {"worst case, 96 kHz", 96000.0, Notes::twelveHeld, kWorstCase, false},
    {"worst case + 10 connections, 48 kHz", 48000.0, Notes::twelveHeld, kWorstCase, true},
    {"worst case + 10 connections, 96 kHz", 96000.0, Notes::twelveHeld, kWorstCase, true},
};

// Called once per block. It writes only the events whose sample time falls inside this block, at
// their offset from the block's start.
void addNotes(Notes notes, juce::MidiBuffer& midi, int64_t blockStart, double sampleRate)
{
    const auto inBlock = [&](double seconds, auto&& make) {
        // At 48 kHz the fourth chord note starts at 0.3 s, which is sample 14400. Block 56 starts
        // at 14336, so the event lands at offset 64 of that block.
        const auto at = static_cast<int64_t>(seconds * sampleRate) - blockStart;
        if (at >= 0 && at < kBlockSize)
            midi.addEvent(make(), static_cast<int>(at));
    };
    if (notes == Notes::rollingChord)
    {
        const int chord[] = {48, 52, 55, 59, 62, 65, 69, 72, 76, 79};
        for (int i = 0; i < 10; ++i)
        {
            const double start = 0.1 * i;
            inBlock(start, [&] { return juce::MidiMessage::noteOn(1, chord[i], 0.8f); });
            inBlock(start + 1.0, [&] { return juce::MidiMessage::noteOff(1, chord[i]); });
        }
    }
    else if (notes == Notes::twelveHeld)
    {
        // Notes 41, 44, … 74, all at time zero, so only the first block receives them, and none is
        // ever released.
        for (int i = 0; i < 12; ++i)
            inBlock(0.0, [&] { return juce::MidiMessage::noteOn(1, 41 + 3 * i, 0.8f); });
    }
}

// One run: a fresh processor with the default sound and the workload's settings; returns
// the percentage of one core.
double runWorkload(const Workload& w, double seconds)
{
    // Each run builds its own processor, so no voice or effect tail carries over from the previous
    // run.
    QuibAudioProcessor processor;
    // The workload's settings are applied after the preset so that they override it.
    processor.loadPresetFile(BRENOR_SOURCE_DIR "/resources/presets/default.brenor");
    for (const auto& [id, value] : w.settings)
        processor.params->getParameter(id)->setValueNotifyingHost(value);
    if (w.tenConnections)
    {
        // Connections go straight into the engine's matrix before prepareToPlay.
        auto& matrix = *engineOf(processor).voiceManager->modMatrix;
        for (const auto& c : kTenConnections)
        {
            matrix.addConnection(c.source, c.target);
            matrix.setConnectionAmount(c.source, c.target, c.knob, false, 1.0f);
        }
    }
    // The rate and block size are set on the processor before it is prepared with the same values.
    processor.setRateAndBufferSizeDetails(w.sampleRate, kBlockSize);
    processor.prepareToPlay(w.sampleRate, kBlockSize);

    juce::AudioBuffer<float> buffer(2, kBlockSize);
    juce::MidiBuffer midi;
    // Truncated to whole blocks: 2 s at 48 kHz gives 375 blocks, and at 96 kHz 750. The audio time
    // below uses blocks times 256 rather than seconds for that reason.
    const auto blocks = static_cast<int64_t>(seconds * w.sampleRate / kBlockSize);
    const double overhead = clockOverhead();
    double busy = 0.0;
    for (int64_t b = 0; b < blocks; ++b)
    {
        // MIDI and buffer are rebuilt outside the timed span, so only processBlock is counted.
        midi.clear();
        addNotes(w.notes, midi, b * kBlockSize, w.sampleRate);
        buffer.clear();
        const double start = threadSeconds();
        processor.processBlock(buffer, midi);
        // The clock pair's own cost is taken off each block, since it is paid once per 256 samples
        // and would otherwise inflate the total.
        busy += threadSeconds() - start - overhead;
    }
    const double audio = static_cast<double>(blocks * kBlockSize) / w.sampleRate;
    // For example, 0.1 s of processing over 2 s of audio is 5 %.
    return 100.0 * busy / audio;
}

//==============================================================================
// Inner loops: each timed over many calls; reported in nanoseconds per voice and sample (per
// sample for the effects) and as the share of one core at 48 kHz with twelve voices.

struct InnerLoop
{
    // voicesPerCall divides the per-call time. make builds the loop's state once and returns the
    // call that is timed.
    const char* name;
    int voicesPerCall; // 0: an effect, one sample per call
    std::function<std::function<void()>()> make;
};

struct Sink
{
    // volatile keeps the compiler from discarding the timed work, whose only use is this running
    // sum.
    volatile float value = 0.0f;
    void take(float x) { value = value + x; }
};
Sink sink;

const BlepTables& tables()
{
    // Built on first use and shared by every bank.
    static const BlepTables t;
    return t;
}

// The low twelve bits set, one per voice, 4095; the masks below run voices 0 to 11.
constexpr uint32_t kTwelveVoices = (1u << 12) - 1u;

// One bank of twelve voices, each with its own pitch.
std::function<void()> oscillatorBanks(int waveform, int cores)
{
    struct Rig
    {
        BankLanes bank{tables()};
        float increment[BankLanes::numLanes], width[BankLanes::numLanes], detune[BankLanes::numLanes];
        float sync[BankLanes::numLanes], left[BankLanes::numLanes], right[BankLanes::numLanes];
    };
    // Held through a shared pointer so the returned std::function, which may be copied, keeps
    // using one bank and one set of arrays.
    auto rig = std::make_shared<Rig>();
    for (int v = 0; v < BankLanes::numLanes; ++v)
    {
        rig->bank.setWaveform(v, waveform);
        rig->bank.setUnison(v, cores, 0.0f);
        rig->bank.setStereoAndMix(v, 0.5f, 0.5f);
        // A different pitch per lane: lane 0 gets 0.004, lane 11 gets 0.015.
        rig->increment[v] = 0.004f + 0.001f * static_cast<float>(v);
        rig->width[v] = 0.4f;
        rig->detune[v] = 0.3f;
        rig->sync[v] = -1.0f;
    }
    return [rig] {
        // Both outputs are zeroed before each render, so every call starts from the same state.
        std::fill(std::begin(rig->left), std::end(rig->left), 0.0f);
        std::fill(std::begin(rig->right), std::end(rig->right), 0.0f);
        rig->bank.render(kTwelveVoices, rig->increment, rig->width, rig->detune, rig->sync, rig->left, rig->right);
        // Reading one lane of each side makes the render's result reach the sink.
        sink.take(rig->left[3] + rig->right[7]);
    };
}

// The oversampling chain alone: up and down again for both channels of twelve voices.
template <typename V> BRENOR_INLINE void upAndDown(halfband::Lanes& lanes, float x)
{
    // Steps by the vector width. For a width of four, lane0 takes 0, 4 and 8, covering twelve
    // lanes.
    for (int lane0 = 0; lane0 < 12; lane0 += dsp::widthOf<V>)
    {
        const auto all = dsp::laneMask<V>(~0u);
        for (auto& channel : lanes.channel)
        {
            // The upsampled values from one input are fed straight back to downsample on the same
            // channel state.
            std::array<V, 4> up;
            halfband::upsample<V>(channel, lane0, all, dsp::splat<V>(x), up);
            sink.take(halfband::downsample<V>(channel, lane0, all, up)[0]);
        }
    }
}
void upAndDownSse2(halfband::Lanes& lanes, float x)
{
    upAndDown<dsp::Vec4>(lanes, x);
}
BRENOR_AVX2 void upAndDownAvx2(halfband::Lanes& lanes, float x)
{
    upAndDown<dsp::WideVec>(lanes, x);
}

// The listener and matrix a pass over the voices' lanes reads.
struct VoiceRig
{
    // Ten connections, every envelope in attack, every LFO and voice at 48 kHz, and pitches 48 to
    // 59, one per voice.
    VoiceRig()
    {
        for (const auto& c : kTenConnections)
        {
            matrix.addConnection(c.source, c.target);
            matrix.setConnectionAmount(c.source, c.target, c.knob, false, 1.0f);
        }
        for (int v = 0; v < 12; ++v)
        {
            for (auto& e : lanes.envelopes)
                e.stage[v] = Adsr::attack;
            for (auto& l : lanes.lfos)
            {
                l.sampleRate[v] = l.slewSampleRate[v] = 48000.0f;
                l.inverseSampleRate[v] = 1.0f / 48000.0f;
            }
            lanes.sampleRate[v] = 48000.0f;
            lanes.inverseSampleRate[v] = 1.0f / 48000.0f;
            lanes.minimumRate[v] = Adsr::minimumRateFor(48000.0f);
            lanes.notePitch[v] = 48.0f + static_cast<float>(v);
        }
    }
    // Declaration order is construction order: the listener reads proc's state, and the matrix
    // reads the listener, so these four must stay in this order.
    ParameterOnlyProcessor proc;
    ParamListener listener{proc.state(), proc.params.legacyMode};
    ModMatrix matrix{listener};
    VoiceLanes lanes;
};

struct EffectRig
{
    // All four engines share one parameter state; effect() switches on only the one being timed.
    ParameterOnlyProcessor proc;
    EqEngine eq{proc.state()};
    ChorusEngine chorus{proc.state()};
    DelayEngine delay{proc.state()};
    ReverbEngine reverb{proc.state()};
    float phase = 0.0f;
};

std::function<void()> effect(int which)
{
    auto rig = std::make_shared<EffectRig>();
    // which indexes this array: 0 EQ, 1 chorus, 2 delay, 3 reverb. The chorus case also turns on
    // the second unit.
    const ParamId on[] = {ParamId::eqOn, ParamId::chorusOne, ParamId::delayOn, ParamId::reverbOn};
    rig->proc.setPlain(on[which], 1.0f);
    if (which == 1)
        rig->proc.setPlain(ParamId::chorusTwo, 1.0f);
    // Every engine is prepared at 48 kHz, though the call below runs only the chosen one.
    rig->eq.prepare(48000.0f);
    rig->chorus.reserve(48000.0f);
    rig->chorus.prepare(48000.0f);
    rig->delay.reserve(48000.0f);
    rig->delay.prepare(48000.0f);
    rig->reverb.reserve(48000.0f);
    rig->reverb.prepare(48000.0f);
    return [rig, which] {
        // A ramp rising 0.01 per call. Past 1.0 it drops by 2, to about −0.99, so the input keeps
        // changing within ±1.
        rig->phase += 0.01f;
        if (rig->phase > 1.0f)
            rig->phase -= 2.0f;
        // Right is the negative of left, so the two channels differ.
        float l = rig->phase, r = -rig->phase;
        switch (which)
        {
            case 0:
                rig->eq.process(l, r);
                break;
            case 1:
                rig->chorus.process(l, r);
                break;
            case 2:
                rig->delay.process(l, r);
                break;
            default:
                rig->reverb.process(l, r);
                break;
        }
        sink.take(l + r);
    };
}

// The factories run only for selected loops, in main.
std::vector<InnerLoop> innerLoops()
{
    return {
        {"oscillator bank, saw, 1 core", 12, [] { return oscillatorBanks(1, 1); }},
        {"oscillator bank, saw, 7 cores", 12, [] { return oscillatorBanks(1, 7); }},
        {"filters 1+2 at 4x with the up/down-sampling, serial", 12,
         [] {
             auto lanes = std::make_shared<FilterLanes>();
             lanes->setSampleRate(48000.0f);
             FilterSettings settings;
             settings.cutoff1 = settings.cutoff2 = 0.7f;
             settings.resonance1 = settings.resonance2 = 0.3f;
             settings.switches[0] = {true, true, true, true};
             // x is mutable state of this copy of the call and ramps over ±1 like the effects'
             // phase.
             return std::function<void()>([lanes, settings, x = 0.0f]() mutable {
                 x = x > 1.0f ? -1.0f : x + 0.01f;
                 FilterLanes::Sources sources{};
                 sources[osc1Source] = {x, -x};
                 // Every voice is prepared on each call, so the settings' cost is timed along with
                 // the filtering.
                 for (int v = 0; v < 12; ++v)
                     lanes->prepare(v, settings, 60.0f, 0.5f, 0.0f, sources);
                 lanes->process(kTwelveVoices, false, 0.5f);
                 sink.take(lanes->output(5).filteredLeft);
             });
         }},
        {"up/down-sampling chain alone, stereo", 12,
         [] {
             auto lanes = std::make_shared<halfband::Lanes>();
             return std::function<void()>([lanes, x = 0.0f]() mutable {
                 x = x > 1.0f ? -1.0f : x + 0.01f;
                 // Chooses the kernel at each call from the current SIMD level, so a level forced
                 // by --sse2 takes effect here too.
                 dsp::simdLevel() == dsp::SimdLevel::avx2 ? upAndDownAvx2(*lanes, x) : upAndDownSse2(*lanes, x);
             });
         }},
        {"envelopes, LFOs, pitch and smoothers", 12,
         [] {
             auto rig = std::make_shared<VoiceRig>();
             return std::function<void()>([rig] {
                 const VoiceFrame frame(rig->listener);
                 rig->lanes.runModulation(kTwelveVoices, frame, rig->matrix);
                 sink.take(rig->lanes.increments[1][4]);
             });
         }},
        {"matrix evaluation, 10 connections", 12,
         [] {
             auto rig = std::make_shared<VoiceRig>();
             return std::function<void()>([rig] {
                 // Nudges one source lane so each evaluation works on a changed input.
                 rig->matrix.sourceLanes[ModMatrix::lfo1Source][3] += 0.001f;
                 rig->matrix.evaluateLanes(kTwelveVoices);
                 sink.take(rig->matrix.rows[ModMatrix::filter1CutoffTarget][3]);
             });
         }},
        {"EQ", 0, [] { return effect(0); }},
        {"chorus, both units", 0, [] { return effect(1); }},
        {"delay", 0, [] { return effect(2); }},
        {"reverb", 0, [] { return effect(3); }},
    };
}

// Returns nanoseconds per call. 20000 untimed calls warm the state and caches first. One clock
// pair spans 200000 calls, so its cost needs no subtraction.
double timeInnerLoop(const std::function<void()>& call)
{
    constexpr int kCalls = 200000;
    for (int i = 0; i < kCalls / 10; ++i)
        call();
    const double start = threadSeconds();
    for (int i = 0; i < kCalls; ++i)
        call();
    return 1e9 * (threadSeconds() - start) / kCalls;
}

bool selected(const Options& o, const char* name)
{
    // strstr makes this a case-sensitive substring match.
    return o.only.empty() || std::strstr(name, o.only.c_str()) != nullptr;
}

// Unknown arguments, and a value-taking flag without its value, print the usage and exit with 2;
// --help exits with 0.
Options parse(int argc, char** argv)
{
    Options o;
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--runs" && hasValue)
            o.runs = std::max(1, std::atoi(argv[++i]));
        else if (arg == "--seconds" && hasValue)
            o.seconds = std::max(0.1, std::atof(argv[++i]));
        else if (arg == "--only" && hasValue)
            o.only = argv[++i];
        else if (arg == "--sse2")
            o.sse2 = true;
        else
        {
            std::fprintf(stderr, "usage: brenor_cpu [--runs N] [--seconds S] [--only TEXT] [--sse2]\n");
            std::exit(arg == "--help" ? 0 : 2);
        }
    }
    return o;
}
} // namespace

int main(int argc, char** argv)
{
    const Options options = parse(argc, argv);
    // Forced before any processor or loop is built, so every later choice of kernel sees the SSE2
    // level.
    if (options.sse2)
        dsp::forceSimdLevel(dsp::SimdLevel::sse2);
    testsupport::TemporaryHome home; // the processor reads and writes settings under HOME
    // Kept alive for all of main, around every processor made below.
    const juce::ScopedJuceInitialiser_GUI juceInit;

    std::vector<const Workload*> workloads;
    for (const auto& w : kWorkloads)
        if (selected(options, w.name))
            workloads.push_back(&w);
    const auto loops = innerLoops();

    std::vector<std::vector<double>> workloadRuns(workloads.size());
    std::vector<std::vector<double>> loopRuns(loops.size());
    std::vector<std::function<void()>> loopCalls;
    for (const auto& loop : loops)
        loopCalls.push_back(selected(options, loop.name) ? loop.make() : std::function<void()>{});

    // Each run measures every selected workload once and then every selected loop once, so each
    // row's median is taken over the same number of runs.
    for (int run = 0; run < options.runs; ++run)
    {
        for (size_t i = 0; i < workloads.size(); ++i)
            workloadRuns[i].push_back(runWorkload(*workloads[i], options.seconds));
        for (size_t i = 0; i < loops.size(); ++i)
            if (loopCalls[i])
                loopRuns[i].push_back(timeInnerLoop(loopCalls[i]));
    }

    std::printf("| workload (block %d, median of %d runs of %.1f s) | %% of one core |\n", kBlockSize, options.runs,
                options.seconds);
    std::printf("|---|---|\n");
    for (size_t i = 0; i < workloads.size(); ++i)
        std::printf("| %s | %.3f |\n", workloads[i]->name, median(workloadRuns[i]));

    std::printf("\n| inner loop (median of %d runs) | ns per voice and sample (effects: per sample) | %% of one core "
                "at 48 kHz, 12 voices |\n",
                options.runs);
    std::printf("|---|---|---|\n");
    for (size_t i = 0; i < loops.size(); ++i)
    {
        if (!loopCalls[i])
            continue;
        const int perCall = loops[i].voicesPerCall;
        // Effects have a perCall of 0; max turns that into 1, so their figure stays per sample.
        const double ns = median(loopRuns[i]) / std::max(1, perCall);
        // A voice loop at 10 ns per voice and sample gives 10 × 12 × 48000 × 1e-9 × 100 = 5.76 %.
        // An effect at 100 ns per sample gives 0.48 %.
        const double share = ns * (perCall > 0 ? 12.0 : 1.0) * 48000.0 * 1e-9 * 100.0;
        std::printf("| %s | %.1f | %.3f |\n", loops[i].name, ns, share);
    }
    return 0;
}
