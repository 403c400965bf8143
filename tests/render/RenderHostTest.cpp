// The render host on the built plug-ins: every format loads headless and shows the documented
// parameters in host order, a demo render writes a WAV of finite samples, parameter changes
// and note expressions land where they are sent, and every kind of bad input ends the program
// with a message and a non-zero exit code.
#include "support/EscapedTexts.h"
#include "support/ExpectedParameters.h"
#include "support/HostileFileNames.h"
#include "support/HostileFiles.h"
#include "support/Measure.h"
#include "support/StateOfSize.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{
namespace fs = std::filesystem;

struct RenderRun
{
    int exitCode = -1;
    std::string out, err;
};

std::string quoted(const std::string& text)
{
    std::string result = "'";
    for (char c : text)
        result += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return result + "'";
}

std::string readText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeText(const fs::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

std::vector<std::string> split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, separator))
        parts.push_back(part);
    return parts;
}

// Every run gets the test's own folder as working directory and HOME, so the plug-in's
// settings and presets land there and never in a real user's folders.
class RenderHost : public testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "brenor-render-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }

    void TearDown() override
    {
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }

    // shellPrefix: shell commands run before render in the same shell, for limits it inherits.
    RenderRun render(const std::vector<std::string>& arguments, const std::string& shellPrefix = {})
    {
        // An unreachable display: JUCE would otherwise reach for :0, which may be another
        // test's short-lived Xvfb.
        // The time limit only turns a run that blocks for good (on a FIFO, say) into a failure
        // (exit code 124) instead of a hang.
        std::string command = "cd " + quoted(dir.string()) + " && " + shellPrefix + " HOME=" + quoted(dir.string()) +
                              " DISPLAY=:65000 timeout -k 5 90 " + quoted(BRENOR_RENDER_EXE);
        for (const auto& argument : arguments)
            command += " " + quoted(argument);
        command += " > out.txt 2> err.txt";
        const int status = std::system(command.c_str());
        RenderRun run;
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        run.out = readText(dir / "out.txt");
        run.err = readText(dir / "err.txt");
        return run;
    }

    fs::path dir;
};

struct Format
{
    const char* name;
    const char* path;
    bool wrapperParametersFollow; // the VST3 wrapper adds Bypass and MIDI-controller stand-ins
};

const Format kFormats[] = {
    {"VST3", BRENOR_VST3_BUNDLE, true},
    {"VST2", BRENOR_VST2_FILE, false},
    {"CLAP", BRENOR_CLAP_FILE, false},
};

TEST_F(RenderHost, EveryFormatPublishesTheParametersInHostOrder)
{
    for (const auto& format : kFormats)
    {
        SCOPED_TRACE(format.name);
        const auto run = render({"--plugin", format.path, "--list"});
        ASSERT_EQ(run.exitCode, 0) << run.err;

        const auto lines = split(run.out, '\n');
        ASSERT_GE(lines.size(), std::size(expected::kParameters));
        for (const auto& parameter : expected::kParameters)
        {
            const auto fields = split(lines[static_cast<size_t>(parameter.hostIndex)], '\t');
            ASSERT_EQ(fields.size(), 4u) << lines[static_cast<size_t>(parameter.hostIndex)];
            EXPECT_EQ(fields[0], std::to_string(parameter.hostIndex));
            EXPECT_EQ(fields[2], parameter.name);
            EXPECT_FALSE(fields[3].empty()) << parameter.id;
        }
        // The value texts travel through the wrapper: the default volume, 0.5, is -12.04 dB.
        EXPECT_EQ(split(lines[0], '\t')[3], "-12.04 dB");

        if (format.wrapperParametersFollow)
        {
            ASSERT_GT(lines.size(), 170u);
            EXPECT_EQ(split(lines[170], '\t')[2], "Bypass");
            for (size_t i = 171; i < lines.size(); ++i)
                EXPECT_EQ(split(lines[i], '\t')[2].rfind("MIDI CC ", 0), 0u) << lines[i];
        }
        else
        {
            EXPECT_EQ(lines.size(), 170u);
        }
    }
}

struct WavFile
{
    int format = 0; // 1 integer PCM, 3 float
    int channels = 0, sampleRate = 0, bits = 0;
    std::vector<float> samples; // interleaved, scaled to -1..1
};

uint32_t le(const std::string& bytes, size_t at, int size)
{
    uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<size_t>(i)]);
    return value;
}

bool readWav(const fs::path& path, WavFile& wav)
{
    const auto bytes = readText(path);
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0)
        return false;
    for (size_t at = 12; at + 8 <= bytes.size();)
    {
        const auto id = bytes.substr(at, 4);
        const size_t size = le(bytes, at + 4, 4);
        const size_t body = at + 8;
        if (body + size > bytes.size())
            return false;
        if (id == "fmt ")
        {
            wav.format = static_cast<int>(le(bytes, body, 2));
            wav.channels = static_cast<int>(le(bytes, body + 2, 2));
            wav.sampleRate = static_cast<int>(le(bytes, body + 4, 4));
            wav.bits = static_cast<int>(le(bytes, body + 14, 2));
            if (wav.format == 0xfffe && size >= 26) // extensible: the sub-format's first two bytes
                wav.format = static_cast<int>(le(bytes, body + 24, 2));
        }
        else if (id == "data" && wav.bits > 0)
        {
            const size_t width = static_cast<size_t>(wav.bits / 8);
            for (size_t i = 0; i + width <= size; i += width)
            {
                if (wav.format == 3 && width == 4)
                {
                    float x;
                    const uint32_t raw = le(bytes, body + i, 4);
                    std::memcpy(&x, &raw, 4);
                    wav.samples.push_back(x);
                }
                else if (wav.format == 1 && width == 3)
                {
                    auto raw = static_cast<int32_t>(le(bytes, body + i, 3) << 8) >> 8;
                    wav.samples.push_back(static_cast<float>(raw) / 8388608.0f);
                }
                else
                    return false;
            }
        }
        at = body + size + (size & 1);
    }
    return wav.channels > 0;
}

TEST_F(RenderHost, DemoRenderWritesAStereoWavOfFiniteSamples)
{
    struct Case
    {
        const char* formatPath;
        const char* sampleFormat; // extra option
        int wavFormat, bits;
    };
    const Case cases[] = {
        {BRENOR_VST3_BUNDLE, "", 1, 24},
        {BRENOR_VST2_FILE, "--float", 3, 32},
        {BRENOR_CLAP_FILE, "--float", 3, 32},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.formatPath);
        std::vector<std::string> arguments = {"--plugin", c.formatPath, "--demo", "--out",
                                              "demo.wav", "--rate",     "48000"};
        if (*c.sampleFormat)
            arguments.push_back(c.sampleFormat);
        const auto run = render(arguments);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        // Standard error is for render's own messages: no loader or framework chatter.
        EXPECT_EQ(run.err, "");
        EXPECT_NE(run.out.find("% of real time"), std::string::npos) << run.out;
        EXPECT_NE(run.out.find("dBFS"), std::string::npos) << run.out;

        WavFile wav;
        ASSERT_TRUE(readWav(dir / "demo.wav", wav));
        EXPECT_EQ(wav.format, c.wavFormat);
        EXPECT_EQ(wav.bits, c.bits);
        EXPECT_EQ(wav.channels, 2);
        EXPECT_EQ(wav.sampleRate, 48000);
        // The demo phrase lasts a few seconds, plus the release tail.
        const double seconds = static_cast<double>(wav.samples.size()) / 2.0 / 48000.0;
        EXPECT_GT(seconds, 3.0);
        EXPECT_LT(seconds, 10.0);
        size_t finite = 0;
        for (float x : wav.samples)
            finite += std::isfinite(x) && std::abs(x) <= 1.0f ? 1u : 0u;
        EXPECT_EQ(finite, wav.samples.size());
    }
}

TEST_F(RenderHost, NotesAndMidiFileSetTheLength)
{
    // A one-beat note at 120 BPM from a MIDI file: note-on at 0, note-off after 480 ticks of
    // a 480-tick quarter note.
    const unsigned char track[] = {0x00, 0x90, 60, 100, 0x83, 0x60, 0x80, 60, 0, 0x00, 0xff, 0x2f, 0x00};
    std::string midi = std::string("MThd") + std::string("\0\0\0\x06\0\0\0\x01\x01\xe0", 10) + "MTrk" +
                       std::string("\0\0\0", 3) + static_cast<char>(sizeof track) +
                       std::string(reinterpret_cast<const char*>(track), sizeof track);
    writeText(dir / "one.mid", midi);

    struct Case
    {
        std::vector<std::string> arguments;
        double seconds; // expected length of the WAV
    };
    const Case cases[] = {
        {{"--notes", "0:60:100:0.5, 1:64:90:1"}, 2.0 + 2.0}, // last note ends at 2 s, 2 s tail
        {{"--midi", "one.mid"}, 0.5 + 2.0},                  // one beat at 120 BPM, 2 s tail
        {{"--midi", "one.mid", "--seconds", "1.25"}, 1.25},  // an explicit length wins
        {{"--seconds", "0.5", "--block", "100"}, 0.5},       // nothing to play, last block short
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.arguments[0] + " " + c.arguments[1]);
        auto arguments = c.arguments;
        for (const char* a : {"--plugin", BRENOR_VST3_BUNDLE, "--out", "notes.wav", "--float"})
            arguments.push_back(a);
        const auto run = render(arguments);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        WavFile wav;
        ASSERT_TRUE(readWav(dir / "notes.wav", wav));
        EXPECT_NEAR(static_cast<double>(wav.samples.size()) / 2.0 / 44100.0, c.seconds, 1.0 / 44100.0);
    }
}

TEST_F(RenderHost, BadInputEndsWithAMessageAndNonZeroExit)
{
    writeText(dir / "broken.mid", "MThd but not really a MIDI file");
    writeText(dir / "broken.brenor", "volume = 0.25, not a document");
    writeText(dir / "huge.brenor", "<Quib-One version=\"6\" volume=\"0.25\"/>");
    fs::resize_file(dir / "huge.brenor", (4 << 20) + 1); // sparse: larger than any preset file
    writeText(dir / "not-a-plugin.so", "plain text");
    const auto deepDocuments = hostilefiles::deepDocuments();
    for (size_t i = 0; i < deepDocuments.size(); ++i)
        writeText(dir / ("deep-" + std::to_string(i) + ".brenor"), deepDocuments[i].text);
    for (const auto* name : {"pipe.brenor", "pipe.bin", "pipe.mid"})
        ASSERT_TRUE(hostilefiles::make(dir / name, hostilefiles::Kind::fifo));
    ASSERT_TRUE(hostilefiles::make(dir / "zero.brenor", hostilefiles::Kind::linkToZero));

    struct Case
    {
        std::vector<std::string> arguments;
        int exitCode;
        const char* message;
    };
    const std::string plugin = BRENOR_VST3_BUNDLE;
    const Case cases[] = {
        {{"--plugin", plugin, "--bogus"}, 2, "unknown option --bogus"},
        {{"--plugin", plugin, "--out"}, 2, "missing value after --out"},
        {{"--demo"}, 2, "no plug-in given"},
        {{"--plugin", plugin, "--rate", "0"}, 2, "--rate wants a number"},
        {{"--plugin", plugin, "--rate", "fast"}, 2, "--rate wants a number"},
        {{"--plugin", plugin, "--block", "0"}, 2, "--block wants a number"},
        {{"--plugin", plugin, "--block", "64.5"}, 2, "whole number"},
        {{"--plugin", plugin, "--tempo", "nan"}, 2, "--tempo wants a number"},
        {{"--plugin", plugin, "--notes", "0:60:100"}, 2, "is not t:note:vel:dur"},
        {{"--plugin", plugin, "--notes", "0:128:100:1"}, 2, "out of range"},
        {{"--plugin", plugin, "--notes", "0:60:0:1"}, 2, "out of range"},
        {{"--plugin", plugin, "--demo", "--notes", "0:60:100:1"}, 2, "only one of"},
        {{"--plugin", plugin, "--state", "a", "--preset", "b"}, 2, "only one of"},
        {{"--plugin", "missing.vst3", "--demo"}, 3, "plug-in not found"},
        {{"--plugin", "not-a-plugin.so", "--demo"}, 3, "not a loadable"},
        {{"--plugin", plugin, "--midi", "broken.mid"}, 4, "cannot read MIDI file"},
        {{"--plugin", plugin, "--midi", "missing.mid"}, 4, "MIDI file not found"},
        {{"--plugin", plugin, "--midi", "pipe.mid"}, 4, "MIDI file is not a regular file"},
        {{"--plugin", plugin, "--state", "missing.bin"}, 4, "state file not found"},
        {{"--plugin", plugin, "--state", "pipe.bin"}, 4, "state file is not a regular file"},
        {{"--plugin", plugin, "--preset", "pipe.brenor"}, 4, "preset file is not a regular file"},
        {{"--plugin", plugin, "--preset", "zero.brenor"}, 4, "preset file is not a regular file"},
        {{"--plugin", plugin, "--preset", "deep-0.brenor"}, 4, "not an XML document"},
        // In the host's UTF-8 locale the parser skips these characters before the root.
        {{"--plugin", plugin, "--preset", "deep-1.brenor"}, 4, "not an XML document"},
        {{"--plugin", plugin, "--preset", "deep-2.brenor"}, 4, "not an XML document"},
        {{"--plugin", plugin, "--preset", "broken.brenor"}, 4, "not an XML document"},
        {{"--plugin", plugin, "--preset", "missing.brenor"}, 4, "preset file not found"},
        {{"--plugin", plugin, "--preset", "huge.brenor"}, 4, "larger than 4 MiB"},
        {{"--plugin", plugin, "--preset", "d\xc3\xa9j\xc3\xa0.brenor"}, 4, "/d\xc3\xa9j\xc3\xa0.brenor"},
        {{"--plugin", plugin, "--out", "no-such-folder/x.wav"}, 5, "cannot write"},
        {{"--plugin", plugin, "--param", "0.5:Volume"}, 2, "is not t:name=value"},
        {{"--plugin", plugin, "--param", "0.5:No Such Knob=1"}, 2, "no parameter \"No Such Knob\""},
        {{"--plugin", plugin, "--expression", "0:60:tuning:1"}, 2, "needs a CLAP plug-in"},
        {{"--plugin", BRENOR_CLAP_FILE, "--expression", "0:60:wobble:1"}, 2, "is not t:key:kind:value"},
        {{"--plugin", plugin, "--type", "Volume"}, 2, "is not name=text"},
        {{"--plugin", plugin, "--type", "No Such Knob=1"}, 2, "no parameter \"No Such Knob\""},
        {{"--plugin", BRENOR_CLAP_FILE, "--type", "Volume=-6 dB"}, 2, "needs a VST3 plug-in"},
        {{"--plugin", plugin, "--type", "Volume=\xc0\x80" + std::string(240, 'A')}, 2, "not UTF-8"},
    };
    for (const auto& c : cases)
    {
        std::string line;
        for (const auto& a : c.arguments)
            line += a + " ";
        SCOPED_TRACE(line);
        const auto run = render(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
}

// An output the disk cuts short (here a file-size limit of 4 KiB, with SIGXFSZ ignored as a
// nearly full disk gives short writes) fails with a message, and the file that was there keeps
// its bytes; no temporary file is left beside it.
TEST_F(RenderHost, AnOutputCutShortFailsAndLeavesTheOldFile)
{
    for (const std::string option : {"--out", "--save-state"})
    {
        SCOPED_TRACE(option);
        const std::string old(100, 'o');
        writeText(dir / "kept", old);
        const auto run =
            render({"--plugin", BRENOR_VST3_BUNDLE, "--demo", option, "kept"}, "trap '' XFSZ && ulimit -f 8 &&");
        EXPECT_EQ(run.exitCode, 5);
        EXPECT_NE(run.err.find("cannot write"), std::string::npos) << run.err;
        EXPECT_EQ(readText(dir / "kept"), old);
        for (const auto& entry : fs::directory_iterator(dir))
            EXPECT_FALSE(entry.path().filename().string().rfind(".kept", 0) == 0) << entry.path();
    }
}

// A text typed into a VST3 host's field is read by the plug-in as the parameter's own value
// text, following the sync switch typed before it; a text that stands for no value leaves the
// parameter where it is. (The VST2 and CLAP hosts have tests of their own.)
TEST_F(RenderHost, TypedTextsLandWhereTheirTextSaysThroughVst3)
{
    const auto run = render({"--plugin", BRENOR_VST3_BUNDLE, "--type",
                             "Volume=-6 dB,Pan=0.00,Transpose=-7,Osc1 Waveform=saw,LFO 1 Sync=1,LFO 1 Rate=1/4T,"
                             "Fine Tune=0.5,Fine Tune=no value",
                             "--list"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto lines = split(run.out, '\n');
    ASSERT_GE(lines.size(), 170u);

    struct Expected
    {
        size_t hostIndex;
        const char* text;
    };
    const Expected rows[] = {{0, "-6.00 dB"}, {1, "0.00"}, {3, "-7"}, {33, "SAW"}, {101, "1/4T"}, {2, "0.50"}};
    for (const auto& row : rows)
    {
        const auto fields = split(lines[row.hostIndex], '\t');
        ASSERT_EQ(fields.size(), 4u) << lines[row.hostIndex];
        EXPECT_EQ(fields[3], row.text) << fields[2];
    }
}

TEST_F(RenderHost, PresetAndStateReachThePluginThroughEveryFormat)
{
    // Volume 0.25 reads 20 log10(0.25^2) = -24.08 dB, away from the default's -12.04 dB.
    writeText(dir / "quiet.brenor", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n"
                                    "<Quib-One version=\"6\" presetName=\"Quiet\" volume=\"0.25\"/>\r\n");
    auto volumeText = [](const std::string& listing) { return split(split(listing, '\n').at(0), '\t').at(3); };

    for (const auto& format : kFormats)
    {
        SCOPED_TRACE(format.name);
        const auto saved = render(
            {"--plugin", format.path, "--preset", "quiet.brenor", "--seconds", "0.01", "--save-state", "saved.bin"});
        ASSERT_EQ(saved.exitCode, 0) << saved.err;
        const auto state = readText(dir / "saved.bin");
        ASSERT_FALSE(state.empty()) << "the plug-in gives the host its state";

        // The plug-in's own block, without any wrapper envelope: magic, length, text, zero.
        ASSERT_GT(state.size(), 9u);
        EXPECT_EQ(state.substr(0, 4), "VC2!");
        EXPECT_EQ(le(state, 4, 4), state.size() - 9);
        EXPECT_EQ(state.back(), '\0');

        const auto fromPreset = render({"--plugin", format.path, "--preset", "quiet.brenor", "--list"});
        ASSERT_EQ(fromPreset.exitCode, 0) << fromPreset.err;
        EXPECT_EQ(volumeText(fromPreset.out), "-24.08 dB");

        const auto fromState = render({"--plugin", format.path, "--state", "saved.bin", "--list"});
        ASSERT_EQ(fromState.exitCode, 0) << fromState.err;
        EXPECT_EQ(volumeText(fromState.out), "-24.08 dB");
    }
}

// Bytes in the order the VST3 wrapper reads them: little-endian words, big-endian VST2 headers.
std::string littleEndian(uint64_t value, int size)
{
    std::string bytes;
    for (int i = 0; i < size; ++i)
        bytes += static_cast<char>((value >> (8 * i)) & 0xff);
    return bytes;
}

std::string bigEndian(uint32_t value)
{
    return {static_cast<char>(value >> 24), static_cast<char>(value >> 16), static_cast<char>(value >> 8),
            static_cast<char>(value)};
}

// The framework's stream form of a count: its length in bytes, then the bytes.
std::string compressedCount(uint32_t value)
{
    std::string bytes = littleEndian(value, 4);
    while (!bytes.empty() && bytes.back() == '\0')
        bytes.pop_back();
    return static_cast<char>(bytes.size()) + bytes;
}

// A state as the VST3 wrapper stores it: the plug-in's block, a zero word, the wrapper's private
// section, that section's size and the name that marks it.
std::string withPrivateSection(const std::string& state, const std::string& section, uint64_t declaredSize)
{
    return state + littleEndian(0, 8) + section + littleEndian(declaredSize, 8) + "JUCEPrivateData";
}

// Host states that lie about their own layout, given to the VST3 wrapper: a private section
// larger than the state, a section whose tree claims two billion children or nests 200,000
// deep, VST2 bank headers and a VST3 preset file whose lengths and offsets point outside the
// bytes. None may crash the host; a state whose private section does not fit is not used, the
// others are used without their broken parts, or ignored as the plug-in ignores what is no state.
TEST_F(RenderHost, Vst3StatesWhoseLayoutLiesNeitherCrashNorReadOutsideTheirBytes)
{
    const auto quiet = hostilefiles::stateBlock("<Quib-One version=\"6\" volume=\"0.25\"/>"); // -24.08 dB
    const std::string tree = "JUCEPrivateData" + std::string(1, '\0');
    const std::string bypassOff =
        tree + compressedCount(1) + "Bypass" + std::string(1, '\0') + compressedCount(1) + '\x03' + compressedCount(0);
    const std::string manyChildren = tree + compressedCount(0) + compressedCount(0x7fffffff);
    std::string deep = tree + compressedCount(0) + compressedCount(1);
    for (int i = 0; i < 200000; ++i)
        deep += "a" + std::string(1, '\0') + compressedCount(0) + compressedCount(1);
    deep += "a" + std::string(1, '\0') + compressedCount(0) + compressedCount(0);

    std::string shortBank = "CcnK" + bigEndian(100) + "FBCh";
    std::string vstwPastTheEnd = "VstW" + bigEndian(0x7ffffff0) + bigEndian(1) + "CcnK";
    std::string presetPastTheEnd = "VST3" + littleEndian(1, 4) + std::string(32, 'A') + littleEndian(0x7ffffff0, 8);
    std::string presetNegativeChunk = "VST3" + littleEndian(1, 4) + std::string(32, 'A') + littleEndian(48, 8) +
                                      "List" + littleEndian(1, 4) + "Comp" + littleEndian(uint64_t(-1000), 8) +
                                      littleEndian(1000, 8);

    const std::string defaultVolume = "-12.04 dB", stateVolume = "-24.08 dB";
    const struct
    {
        const char* what;
        std::string state;
        const std::string& volume;
    } cases[] = {
        {"a private section of the wrapper's own (the control)", withPrivateSection(quiet, bypassOff, bypassOff.size()),
         stateVolume},
        {"a private section larger than the state", withPrivateSection(quiet, bypassOff, uint64_t(1) << 62),
         defaultVolume},
        {"a private section one byte larger than the bytes before it",
         withPrivateSection(quiet, bypassOff, quiet.size() + bypassOff.size() + 1), defaultVolume},
        {"a private tree of two billion children", withPrivateSection(quiet, manyChildren, manyChildren.size()),
         stateVolume},
        {"a private tree nested 200,000 deep", withPrivateSection(quiet, deep, deep.size()), stateVolume},
        {"a VST2 bank shorter than its header", shortBank, defaultVolume},
        {"a VST2 wrapper block whose header runs past the end", vstwPastTheEnd, defaultVolume},
        {"a VST3 preset file whose chunk list lies past the end", presetPastTheEnd, defaultVolume},
        {"a VST3 preset file with a chunk before its start", presetNegativeChunk, defaultVolume},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        writeText(dir / "state.bin", c.state);
        const auto run = render({"--plugin", BRENOR_VST3_BUNDLE, "--state", "state.bin", "--list"});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(split(split(run.out, '\n').at(0), '\t').at(3), c.volume);
    }
}

// A state file is the plug-in's block, as --save-state writes it, so the text's size decides what
// loads through render and the VST3 (whose wrapper adds its own data only to what a host
// stores): the largest text loads, and is saved back with its preset name kept to its bound; one
// of a byte more is refused by render from the file's size, and by the plug-in when its block
// leaves out the closing zero, so that the file fits.
TEST_F(RenderHost, TheLargestStateTextLoadsThroughVst3AndOneByteMoreIsRefused)
{
    writeText(dir / "quiet.brenor", "<Quib-One version=\"6\" volume=\"0.25\"/>"); // -24.08 dB
    const auto saved =
        render({"--plugin", BRENOR_CLAP_FILE, "--preset", "quiet.brenor", "--seconds", "0.01", "--save-state", "s"});
    ASSERT_EQ(saved.exitCode, 0) << saved.err;
    const auto document = stateofsize::textOf(readText(dir / "s"));

    {
        SCOPED_TRACE("the largest text, its preset name filling it");
        const auto largest = stateofsize::blockWithLongName(document, stateofsize::kLargestText);
        ASSERT_FALSE(largest.empty());
        writeText(dir / "largest.bin", largest);
        const auto run = render({"--plugin", BRENOR_VST3_BUNDLE, "--state", "largest.bin", "--seconds", "0.01",
                                 "--save-state", "back.bin"});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        // The name was lengthened at its start, so what is kept is the lengthening.
        const std::string name = "presetName=\"";
        const auto at = document.find(name) + name.size();
        auto kept = document;
        kept.replace(at, document.find('"', at) - at, std::string(4096, 'x'));
        EXPECT_TRUE(readText(dir / "back.bin") == hostilefiles::stateBlock(kept))
            << "saved back with the name's first 4,096 characters";
    }

    const auto largestFile = std::to_string(8 + stateofsize::kLargestText + 1);
    const struct
    {
        const char* what;
        size_t textSize;
        bool closingZero;
        int exitCode;
        std::string shows; // the volume's text, or the refusal
    } cases[] = {
        {"one byte more", stateofsize::kLargestText + 1, true, 4,
         "state file is larger than " + largestFile + " bytes"},
        {"one byte more in a file of the largest size", stateofsize::kLargestText + 1, false, 0, "-12.04 dB"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        writeText(dir / "state.bin", stateofsize::block(document, c.textSize, c.closingZero));
        const auto run = render({"--plugin", BRENOR_VST3_BUNDLE, "--state", "state.bin", "--list"});
        ASSERT_EQ(run.exitCode, c.exitCode) << run.err;
        if (c.exitCode == 0)
            EXPECT_EQ(split(split(run.out, '\n').at(0), '\t').at(3), c.shows);
        else
            EXPECT_NE(run.err.find(c.shows), std::string::npos) << run.err;
    }
}

// A project whose state text fills the largest size with a description of raw quotes (each
// written back as the six bytes "&quot;") loads in every format, and what the plug-in hands the
// host then loads again, with the same sound and the texts kept to their bounds: it was once
// written as 67 MB, which no format reads, and the project reopened without its sound.
TEST_F(RenderHost, AStateOfTextsWrittenLongerLoadsAgainInEveryFormat)
{
    writeText(dir / "quiet.brenor", "<Quib-One version=\"6\" volume=\"0.25\"/>"); // -24.08 dB
    const auto saved =
        render({"--plugin", BRENOR_CLAP_FILE, "--preset", "quiet.brenor", "--seconds", "0.01", "--save-state", "s"});
    ASSERT_EQ(saved.exitCode, 0) << saved.err;
    const auto& quotes = escapedtexts::rows().front();
    const auto filled =
        escapedtexts::filled(stateofsize::textOf(readText(dir / "s")), quotes, 5000, stateofsize::kLargestText);
    ASSERT_EQ(filled.size(), stateofsize::kLargestText);
    writeText(dir / "filled.bin", hostilefiles::stateBlock(filled));

    for (const auto& format : kFormats)
    {
        SCOPED_TRACE(format.name);
        const auto first =
            render({"--plugin", format.path, "--state", "filled.bin", "--seconds", "0.01", "--save-state", "back.bin"});
        ASSERT_EQ(first.exitCode, 0) << first.err;
        const auto back = readText(dir / "back.bin");
        ASSERT_GT(back.size(), 9u);
        EXPECT_LT(back.size(), size_t{1} << 20) << "the texts were kept to their bounds";
        const auto text = stateofsize::textOf(back);
        EXPECT_NE(text.find("description=\"&quot;&quot;"), std::string::npos);

        const auto again =
            render({"--plugin", format.path, "--state", "back.bin", "--seconds", "0.01", "--save-state", "again.bin"});
        ASSERT_EQ(again.exitCode, 0) << again.err;
        EXPECT_TRUE(readText(dir / "again.bin") == back) << "the same sound and texts";
        const auto listed = render({"--plugin", format.path, "--state", "back.bin", "--list"});
        ASSERT_EQ(listed.exitCode, 0) << listed.err;
        EXPECT_EQ(split(split(listed.out, '\n').at(0), '\t').at(3), "-24.08 dB");
    }
}

// The files below folder that a user sees (hidden ones aside), by path, with their bytes.
std::map<std::string, std::string> visibleFilesBelow(const fs::path& folder)
{
    std::map<std::string, std::string> files;
    std::error_code error;
    for (auto entry = fs::recursive_directory_iterator(folder, error);
         !error && entry != fs::recursive_directory_iterator(); entry.increment(error))
        if (entry->path().filename().string().front() != '.' && entry->is_regular_file())
            files[fs::relative(entry->path(), folder).string()] = readText(entry->path());
    return files;
}

// Every format started at once (as a host scans VST3, VST2 and CLAP in parallel processes) under
// a home where the plug-in never ran: after one more start the presets folder holds the bank as
// a single first start writes it.
TEST_F(RenderHost, StartsOfEveryFormatAtOnceMakeOneWholeBank)
{
    const auto start = [&](const std::string& home, const char* plugin) {
        return "HOME=" + quoted((dir / home).string()) + " DISPLAY=:65000 timeout -k 5 90 " +
               quoted(BRENOR_RENDER_EXE) + " --plugin " + quoted(plugin) + " --list > /dev/null";
    };
    const auto presets = [&](const std::string& home) { return dir / home / ".config/Marnwell/Brenor/presets"; };
    fs::create_directory(dir / "single");
    ASSERT_EQ(std::system(start("single", BRENOR_CLAP_FILE).c_str()), 0);
    const auto single = visibleFilesBelow(presets("single"));
    ASSERT_GT(single.size(), 60u);

    for (const auto* home : {"together-1", "together-2"})
    {
        SCOPED_TRACE(home);
        fs::create_directory(dir / home);
        std::string together = "status=0; pids=;";
        for (const auto& format : kFormats)
            together += " " + start(home, format.path) + " & pids=\"$pids $!\";";
        together += " for p in $pids; do wait $p || status=1; done; exit $status";
        writeText(dir / "together.sh", together);
        EXPECT_EQ(std::system(("bash " + (dir / "together.sh").string()).c_str()), 0);
        ASSERT_EQ(std::system(start(home, BRENOR_VST2_FILE).c_str()), 0);
        EXPECT_TRUE(visibleFilesBelow(presets(home)) == single) << "the bank as a single first start writes it";
        EXPECT_FALSE(fs::exists(presets(home) / ".factory-bank-unfinished"));
    }
}

// render makes two instances through VST3 and VST2 (the scan's, then the one it plays), as hosts
// do: while another process installs the bank, the process waits for that install once, not once
// per instance. The bound is 3 s (QuibPropertiesBase::kLongestInstallWait); the time is the run's
// own beyond that of the same run where the bank is installed already.
TEST_F(RenderHost, AProcessWaitsForAnothersInstallOnceInAll)
{
    const auto presets = [](const fs::path& home) { return home / ".config/Marnwell/Brenor/presets"; };
    const auto list = [](const fs::path& home, const char* plugin) {
        const auto command = "HOME=" + quoted(home.string()) + " DISPLAY=:65000 timeout -k 5 90 " +
                             quoted(BRENOR_RENDER_EXE) + " --plugin " + quoted(plugin) + " --list > /dev/null";
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(std::system(command.c_str()), 0) << plugin;
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    const auto installed = dir / "installed";
    fs::create_directory(installed);
    list(installed, BRENOR_CLAP_FILE);
    ASSERT_TRUE(fs::is_directory(presets(installed) / "Quib"));

    // The lock as an install in another process holds it, before the bank's first folder.
    const auto waiting = dir / "waiting";
    ASSERT_TRUE(fs::create_directories(presets(waiting)));
    const int lock = open((presets(waiting) / ".factory-bank-lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(flock(lock, LOCK_EX | LOCK_NB), 0);
    for (const auto* plugin : {BRENOR_VST3_BUNDLE, BRENOR_VST2_FILE})
    {
        SCOPED_TRACE(plugin);
        const double alone = list(installed, plugin);
        const double extra = list(waiting, plugin) - alone;
        // Half a wait of slack for a busy machine; a wait per instance would take 6 s.
        EXPECT_LT(extra, 4.5);
        for (const auto& entry : fs::directory_iterator(presets(waiting)))
            EXPECT_FALSE(entry.is_directory()) << "the install is left to the lock's holder";
    }
    close(lock);
}

// Preset files other programs saved in UTF-16 or Latin-1 are read as the plug-in reads them.
TEST_F(RenderHost, PresetFilesInOtherEncodingsReachThePlugin)
{
    const std::string ascii = "<?xml version=\"1.0\"?>\r\n<Quib-One version=\"6\" presetName=\"Zo";
    std::string utf16 = "\xff\xfe";
    for (const char c : ascii + "\xeb\" volume=\"0.25\"/>")
        utf16 += std::string{c, '\0'};
    const struct
    {
        const char* file;
        std::string bytes;
    } cases[] = {
        {"latin1.brenor", ascii + "\xeb\" volume=\"0.25\"/>\r\n"},
        {"utf16.brenor", utf16},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.file);
        writeText(dir / c.file, c.bytes);
        const auto run = render({"--plugin", BRENOR_VST3_BUNDLE, "--preset", c.file, "--list"});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(split(split(run.out, '\n').at(0), '\t').at(3), "-24.08 dB");
    }
}
} // namespace

namespace
{
// Renders the demo phrase through a format and checks that it is heard: -40 dBFS over the whole
// phrase and its tail, far above silence, far below a mix level.
void expectAudibleDemo(const fs::path& dir, const RenderRun& run)
{
    ASSERT_EQ(run.exitCode, 0) << run.err;
    WavFile wav;
    ASSERT_TRUE(readWav(dir / "demo.wav", wav));
    double sum = 0.0;
    for (float x : wav.samples)
        sum += static_cast<double>(x) * x;
    EXPECT_GT(std::sqrt(sum / static_cast<double>(wav.samples.size())), 0.01);
}

// The demo phrase is not only finite: it is heard, through every format.
TEST_F(RenderHost, TheDemoPhraseIsAudibleThroughEveryFormat)
{
    for (const auto& format : kFormats)
    {
        SCOPED_TRACE(format.name);
        expectAudibleDemo(dir, render({"--plugin", format.path, "--demo", "--out", "demo.wav", "--float"}));
    }
}

// Names that are not UTF-8 and files that are not what their names promise in the presets
// folder (listed and searched as every format starts: a FIFO and devices as "default.brenor" in
// folders searched before the valid one, presets too deep to parse elsewhere), and host states
// nested too deep to parse (also behind characters the host's locale makes white space): each
// format starts without blocking and plays.
TEST_F(RenderHost, EveryFormatPlaysWithHostileNamesAndFilesInThePresetsFolder)
{
    const auto presets = dir / ".config" / "Marnwell" / "Brenor" / "presets";
    hostilenames::fill(presets);
    for (size_t i = 0; i < hostilefiles::kRows.size(); ++i)
    {
        const auto& row = hostilefiles::kRows[i];
        const auto path = row.regularFile ? presets / ("Hostile " + std::to_string(i) + ".brenor")
                                          : presets / ("A" + std::to_string(i)) / "default.brenor";
        ASSERT_TRUE(hostilefiles::make(path, row.kind)) << row.what;
    }
    for (const auto& deep : hostilefiles::deepDocuments())
    {
        SCOPED_TRACE(deep.what);
        writeText(dir / "deep-state.bin", hostilefiles::stateBlock(deep.text));
        for (const auto& format : kFormats)
        {
            SCOPED_TRACE(format.name);
            expectAudibleDemo(dir, render({"--plugin", format.path, "--state", "deep-state.bin", "--demo", "--out",
                                           "demo.wav", "--float"}));
        }
    }
    // Nothing was written beside them: the factory bank is installed only into a folder without
    // sub-folders.
    EXPECT_FALSE(fs::exists(presets / "Quib"));
}

// An arpeggiated key in time with the host: at 120 BPM the eighth-note steps start every
// 11025 samples at 44.1 kHz, counted from the key. Each step is a short pluck (no sustain, no release), so an
// onset is the first loud sample after the previous pluck has died away.
TEST_F(RenderHost, ArpeggiatedStepsLandWhereTheTempoSays)
{
    writeText(dir / "arp.brenor",
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n"
              "<Quib-One version=\"6\" presetName=\"Arp\" arpOn=\"1\" arpSeqTempoSync=\"1\" arpSeqTempo=\"0\""
              " arpMode=\"0\" arpRange=\"0\" arpSeqShuffle=\"0\" ampAttack=\"0\" ampDecay=\"0.15\""
              " ampSustain=\"0\" ampRelease=\"0\" subOscVolume=\"0\" reverbOn=\"0\" delayOn=\"0\" chorusOne=\"0\" "
              "chorusTwo=\"0\"/>\r\n");
    const double rate = 44100.0;
    const double step = rate * 60.0 / 120.0 / 2.0;
    for (const auto& format : kFormats)
    {
        SCOPED_TRACE(format.name);
        const auto run =
            render({"--plugin", format.path, "--preset", "arp.brenor", "--notes", "0.5:60:100:2.1", "--tempo", "120",
                    "--rate", "44100", "--seconds", "2.7", "--out", "arp.wav", "--float"});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        WavFile wav;
        ASSERT_TRUE(readWav(dir / "arp.wav", wav));

        std::vector<float> left;
        float loudest = 0.0f;
        for (size_t i = 0; i < wav.samples.size(); i += 2)
        {
            left.push_back(wav.samples[i]);
            loudest = std::max(loudest, std::abs(wav.samples[i]));
        }
        ASSERT_GT(loudest, 0.01f);
        std::vector<double> onsets;
        for (size_t i = 0; i < left.size(); ++i)
            if (std::abs(left[i]) > 0.2f * loudest && (onsets.empty() || i > onsets.back() + 0.6 * step))
                onsets.push_back(static_cast<double>(i));

        ASSERT_GE(onsets.size(), 8u);
        for (size_t k = 0; k < 8; ++k)
        {
            // 2 ms: the voice's onset delay and the first cycle's rise to the threshold.
            EXPECT_NEAR(onsets[k] - onsets[0], static_cast<double>(k) * step, 0.002 * rate) << "step " << k;
        }
        // The first step starts with the key (half a second in, once the sound's parameters
        // have settled after the preset load).
        EXPECT_NEAR(onsets[0], 0.5 * rate, 0.005 * rate);
    }
}
} // namespace

namespace
{
std::vector<float> leftChannel(const WavFile& wav)
{
    std::vector<float> left;
    for (size_t i = 0; i < wav.samples.size(); i += static_cast<size_t>(wav.channels))
        left.push_back(wav.samples[i]);
    return left;
}

// A volume change sent at sample 1200, inside the third block of 512: the CLAP plug-in takes
// it at that very sample; JUCE's VST3 hosting hands it over with the block, from its start.
TEST_F(RenderHost, AParameterChangeLandsWhereTheFormatCanPlaceIt)
{
    struct Case
    {
        const char* path;
        size_t firstChanged;
    };
    const Case cases[] = {
        {BRENOR_CLAP_FILE, 1200},
        {BRENOR_VST3_BUNDLE, 1024},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.path);
        const std::vector<std::string> common = {"--plugin", c.path, "--notes",   "0:60:100:1", "--rate", "48000",
                                                 "--block",  "512",  "--seconds", "0.05",       "--float"};
        auto reference = common;
        reference.insert(reference.end(), {"--out", "reference.wav"});
        auto changed = common;
        changed.insert(changed.end(), {"--out", "changed.wav", "--param", "0.025:Volume=0.1"});

        const auto first = render(reference);
        ASSERT_EQ(first.exitCode, 0) << first.err;
        const auto second = render(changed);
        ASSERT_EQ(second.exitCode, 0) << second.err;
        WavFile a, b;
        ASSERT_TRUE(readWav(dir / "reference.wav", a));
        ASSERT_TRUE(readWav(dir / "changed.wav", b));
        EXPECT_EQ(measure::firstDifference(leftChannel(a), leftChannel(b)), c.firstChanged);
    }
}

// With MPE on, a tuning expression of +12 semitones sent half a second into a note raises its
// pitch by an octave from there on.
TEST_F(RenderHost, ANoteExpressionRetunesTheVoiceOfItsKey)
{
    writeText(dir / "mpe.brenor",
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n"
              "<Quib-One version=\"6\" presetName=\"Mpe\" mpeEnabled=\"1\" mpePitchEnabled=\"1\"/>\r\n");
    const auto run =
        render({"--plugin", BRENOR_CLAP_FILE, "--preset", "mpe.brenor", "--notes", "0:57:100:1.2", "--expression",
                "0.5:57:tuning:12", "--rate", "48000", "--seconds", "1", "--out", "mpe.wav", "--float"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    WavFile wav;
    ASSERT_TRUE(readWav(dir / "mpe.wav", wav));
    const auto left = leftChannel(wav);
    constexpr size_t window = 8192;
    const double before = measure::peakFrequency(measure::slice(left, 8000, 8000 + window), 48000.0, window, 50.0);
    const double after = measure::peakFrequency(measure::slice(left, 32000, 32000 + window), 48000.0, window, 50.0);
    // One percent: the spectrum peak's interpolation on a detuned two-oscillator sound.
    EXPECT_NEAR(after / before, 2.0, 0.02);
}
} // namespace
