// Import of ".tun" tuning files: what the parser takes from a file's text, what an import
// changes (and what a file without a tuning leaves alone), and the pitch a note plays at
// after importing a real file.
#include "gui/presets/TuningFileImport.h"
#include "support/CaseName.h"
#include "support/HostileFiles.h"
#include "support/PlainProcessor.h"
#include "support/TextEncodings.h"
#include "support/ToolbarFixture.h"
#include "support/Watchdog.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <optional>

namespace
{
// One row of the parse table: the text handed to the parser, the notes whose value should differ
// from the note number, and whether a tuning section should be found at all.
struct ParseCase
{
    const char* what;
    const char* text;
    // Values are in semitones, so a file's "note 1=150" (150 cents) is stored here as 1.5.
    std::map<int, float> changed; // entries that differ from note n at n
    // False for text with no [Tuning] or [Exact Tuning] header, where the parser is expected to
    // return an empty optional.
    bool hasSection = true;
};

class ParseTun : public ::testing::TestWithParam<ParseCase>
{};

TEST_P(ParseTun, Table)
{
    const auto& c = GetParam();
    // parseTun takes the file's text and returns an optional table indexed by note number.
    const auto table = TuningFile::parseTun(c.text);
    // A missing table must mean the case expects no section; a table that is present is checked
    // for every note.
    ASSERT_EQ(table.has_value(), c.hasSection);
    if (!table)
        return;
    // All 128 notes are checked, not only the changed ones, so a stray write to any other entry
    // also fails the case.
    for (int note = 0; note < 128; ++note)
    {
        const auto found = c.changed.find(note);
        // An unlisted note keeps its own number, the equal-tempered value: note 61 is expected at
        // 61.0.
        const float expected = found != c.changed.end() ? found->second : static_cast<float>(note);
        EXPECT_FLOAT_EQ((*table)[static_cast<size_t>(note)], expected) << "note " << note;
    }
}

// Among these cases, an [Exact Tuning] section overrides [Tuning] in either order, and "note
// 9=abc" sets note 9 to 0. Lines that are out of range, negative, non-finite, lack an equals sign
// or begin with a capital "Note" change nothing. With lone CR line ends, note 3 falls under
// [Info], so only notes 1 and 2 change.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseTun,
    ::testing::Values(
        ParseCase{
            "exact section wins when it comes last", "[Tuning]\nnote 1=150\n[Exact Tuning]\nnote 2=250\n", {{2, 2.5f}}},
        ParseCase{"exact section wins when it comes first",
                  "[Exact Tuning]\nnote 2=250\n[Tuning]\nnote 1=150\n",
                  {{2, 2.5f}}},
        ParseCase{"tuning section alone", "[Info]\nName=x\n[Tuning]\nnote 1=150\n", {{1, 1.5f}}},
        ParseCase{"headers in any case", "[EXACT TUNING]\nnote 7=750\n", {{7, 7.5f}}},
        ParseCase{"cents to semitones with spaces and CR LF", "[Tuning]\r\n  note 7 = 750.5 \r\n\r\n", {{7, 7.505f}}},
        ParseCase{"capital Note comment and basefreq lines are skipped",
                  "[Exact Tuning]\nNote 7=750\n; note 8=850\nbasefreq = 8.17\n",
                  {}},
        ParseCase{"notes outside 0 to 127", "[Tuning]\nnote 128=100\nnote -1=100\nnote 99999999999999999999=100\n", {}},
        ParseCase{"negative and non finite values",
                  "[Tuning]\nnote 1=-100\nnote 2=inf\nnote 3=nan\nnote 4=1e39\nnote 5=-inf\n",
                  {}},
        ParseCase{"CR alone ends a line, as older Mac editors save",
                  "[Tuning]\rnote 1=150\rnote 2=250\r\r[Info]\rnote 3=350\r",
                  {{1, 1.5f}, {2, 2.5f}}},
        ParseCase{"a later line wins", "[Tuning]\nnote 5=510\nnote 5=520\n", {{5, 5.2f}}},
        ParseCase{"an empty index is note 0", "[Tuning]\nnote =750\n", {{0, 7.5f}}},
        ParseCase{"a line without equals sign", "[Tuning]\nnote 7 750\n", {}},
        ParseCase{
            "text after the number is ignored", "[Tuning]\nnote 7=750 cents\nnote 9=abc\n", {{7, 7.5f}, {9, 0.0f}}},
        ParseCase{"a section that ends at once", "[Exact Tuning][Info]\nnote 7=750\n", {}},
        ParseCase{"no section", "note 7=750\n", {}, false}, ParseCase{"empty text", "", {}, false}),
    CaseName());

class TuningImport : public ToolbarFixture
{
protected:
    // "Just C.tun" from the test fixtures folder is a real tuning file that tunes A as 5/3 above
    // C.
    static juce::File fixture() { return juce::File(BRENOR_TEST_FIXTURES).getChildFile("tuning/Just C.tun"); }

    // The tuning state an import must leave alone when the file holds no tuning.
    void startFromAKnownTuning()
    {
        // Note 60 is moved off its equal-tempered value and the tuning lock is set, so the test
        // can tell whether an import replaced the table and released the lock.
        auto table = model().tuningTable();
        table[60] = 60.25f;
        model().setTuning("Before.tun", table);
        model().setLocked(EditorModel::Lock::tuning, true);
    }

    // Checks the name, the moved note 60, an untouched neighbour and the lock, all of which
    // startFromAKnownTuning set.
    void expectKnownTuning()
    {
        EXPECT_EQ(model().tuningName(), "Before.tun");
        EXPECT_EQ(model().tuningTable()[60], 60.25f);
        EXPECT_EQ(model().tuningTable()[61], 61.0f);
        EXPECT_TRUE(model().isLocked(EditorModel::Lock::tuning));
    }

    // The folder of the last chosen file, kept under "tuningDirectory"; empty when nothing is
    // stored.
    juce::String rememberedFolder() { return settings().getValue("tuningDirectory", {}); }
};

TEST_F(TuningImport, ARealFileNamesTheTuningReleasesTheLockAndShowsOnTheToolbar)
{
    startFromAKnownTuning();
    auto& toolbar = openToolbar();
    // The toolbar's padlock starts on, matching the lock set just above.
    EXPECT_TRUE(toolbar.tuningLock().getToggleState());

    TuningFile::importTuningFile(model(), settings(), fixture());
    EXPECT_EQ(model().tuningName(), "Just C.tun");
    EXPECT_FALSE(model().isLocked(EditorModel::Lock::tuning));
    // A = 5/3 above C: 884.36 cents into the octave instead of 900.
    EXPECT_NEAR(model().tuningTable()[69], 68.843587f, 1e-5f);
    // C, the tonic of the file, stays at its equal-tempered value.
    EXPECT_EQ(model().tuningTable()[60], 60.0f);
    // The import stores the folder of the chosen file, and the chooser later starts there.
    EXPECT_EQ(juce::File(rememberedFolder()), fixture().getParentDirectory());

    // Runs the toolbar's timer tick by hand, so the toolbar reads the new name and lock from the
    // model before they are checked.
    toolbar.timerCallback();
    EXPECT_EQ(toolbar.tuningStatus().getText(), "Just C.tun");
    EXPECT_FALSE(toolbar.tuningLock().getToggleState()) << "the padlock shows the lock now in force";
}

TEST_F(TuningImport, AFileWithoutATuningChangesNothingButIsRemembered)
{
    const auto folder = presets.getChildFile("tunings");
    folder.createDirectory();
    const auto noSection = folder.getChildFile("readme.tun");
    noSection.replaceWithText("[Info]\nnote 7=750\n");
    const auto binary = folder.getChildFile("binary.tun");
    // The header comes first, so this file has a section even though the bytes after it are not
    // valid text.
    binary.replaceWithText("[Tuning]");
    binary.appendData("\xff\xfe\x80\x01", 4); // not UTF-8, no note lines

    const auto huge = folder.getChildFile("huge.tun");
    // The header and one note line, padded with more than a million semicolons, so the file should
    // be refused for its size before any parsing.
    huge.replaceWithText("[Tuning]\nnote 7=750\n" + juce::String::repeatedString(";", 1 << 20));

    using Result = TuningFile::ImportResult;
    struct Case
    {
        const char* what;
        juce::File file;
        Result result;
    };
    // Every outcome except "imported" must leave the known tuning in place. The malformed file
    // still imports because its header is readable.
    for (const auto& c : {Case{"no section", noSection, Result::noTuning},
                          Case{"missing file", folder.getChildFile("gone.tun"), Result::unreadable},
                          Case{"a folder", folder, Result::unreadable}, Case{"too large", huge, Result::tooLarge},
                          Case{"malformed bytes", binary, Result::imported}})
    {
        SCOPED_TRACE(c.what);
        startFromAKnownTuning();
        // The stored folder is cleared first, so the check below shows that this import stored it,
        // even when the import failed.
        settings().setValue("tuningDirectory", "");
        EXPECT_EQ(TuningFile::importTuningFile(model(), settings(), c.file), c.result);
        if (c.result == Result::imported)
            EXPECT_EQ(model().tuningName(), "binary.tun");
        else
            expectKnownTuning();
        // The folder is remembered whatever the result. For the folder case it is the folder's own
        // parent.
        EXPECT_EQ(juce::File(rememberedFolder()), c.file.getParentDirectory());
    }
}

// A tuning saved by another program in another encoding, with a comment beyond ASCII, reads
// as the same tuning.
TEST_F(TuningImport, EveryUsualEncodingGivesTheSameTuning)
{
    const auto folder = presets.getChildFile("tunings");
    folder.createDirectory();
    // A comment line with characters beyond ASCII, then note 69 at 6884.36 cents, which is 68.8436
    // semitones.
    const auto text =
        juce::String::fromUTF8("; Stimmung f\xc3\xbcr Cembalo, \xc2\xa9 Ren\xc3\xa9\x65\n[Tuning]\nnote 69=6884.36\n");
    for (const auto& row : textencodings::kEncodings)
    {
        SCOPED_TRACE(row.what);
        // The encoding's label, with spaces made dashes, becomes the file name, so each encoding
        // writes its own file.
        const auto file = folder.getChildFile(juce::String(row.what).replaceCharacter(' ', '-') + ".tun");
        const auto bytes = textencodings::encoded(text, row.encoding);
        ASSERT_TRUE(file.replaceWithData(bytes.data(), bytes.size()));
        startFromAKnownTuning();
        EXPECT_EQ(TuningFile::importTuningFile(model(), settings(), file), TuningFile::ImportResult::imported);
        EXPECT_NEAR(model().tuningTable()[69], 68.8436f, 1e-4f);
        // Note 70 is not in the file and must stay at 70.
        EXPECT_EQ(model().tuningTable()[70], 70.0f);
    }
}

// A zero byte (a zero unit in UTF-16) would end the text there and leave every note after it in
// equal temperament under the file's name: such a file is refused whole, in any encoding.
TEST_F(TuningImport, AFileHoldingAZeroIsRefusedInEveryEncoding)
{
    const auto folder = presets.getChildFile("tunings");
    folder.createDirectory();
    for (const auto& row : textencodings::kEncodings)
    {
        SCOPED_TRACE(row.what);
        // U+0001 marks the place; its one 0x01 byte becomes the zero in every encoding.
        auto bytes = textencodings::encoded("[Tuning]\nnote 1=150\n\x01note 69=6884.36\n", row.encoding);
        // The zero replaces the first 0x01 byte, which lies between the two note lines.
        bytes[bytes.find('\x01')] = '\0';
        const auto file = folder.getChildFile(juce::String(row.what).replaceCharacter(' ', '-') + ".tun");
        ASSERT_TRUE(file.replaceWithData(bytes.data(), bytes.size()));
        startFromAKnownTuning();
        // The note 1 line before the zero would parse, yet nothing of it may reach the model.
        EXPECT_EQ(TuningFile::importTuningFile(model(), settings(), file), TuningFile::ImportResult::holdsZero);
        expectKnownTuning();
    }
}

// A file that was not imported is reported, as the toolbar and browser report their failures,
// naming the file and why; an import and a cancelled chooser say nothing.
TEST_F(TuningImport, TheMenuTellsWhyAFileWasNotImported)
{
    const auto folder = presets.getChildFile("tunings");
    folder.createDirectory();
    const auto noSection = folder.getChildFile("readme.tun");
    noSection.replaceWithText("[Info]\nnote 7=750\n");
    const auto huge = folder.getChildFile("huge.tun");
    // One byte more than 1 << 20, all semicolons and with no header: it is reported as too large,
    // not as lacking a section.
    huge.replaceWithText(juce::String::repeatedString(";", (1 << 20) + 1));
    const auto pipe = folder.getChildFile("pipe.tun");
    ASSERT_TRUE(hostilefiles::make(pipe.getFullPathName().toStdString(), hostilefiles::Kind::fifo));
    const auto zero = folder.getChildFile("zero.tun");
    ASSERT_TRUE(hostilefiles::make(zero.getFullPathName().toStdString(), hostilefiles::Kind::linkToZero));
    const auto zeroByte = folder.getChildFile("zero-byte.tun");
    // The length is passed as 32 because the literal holds a zero byte: 9 bytes for "[Tuning]\n",
    // 11 for "note 1=150\n", 1 zero byte and 11 for "note 2=250\n".
    ASSERT_TRUE(zeroByte.replaceWithData("[Tuning]\nnote 1=150\n\0note 2=250\n", 32));
    // It stays alive for the whole loop below, which also imports the FIFO and the device file.
    const testsupport::Watchdog watchdog("tuning imports of a FIFO and a device");

    struct Case
    {
        const char* what;
        juce::File file;
        const char* reason; // nullptr: nothing is told
    };
    auto& toolbar = openToolbar();
    for (const auto& c : {Case{"no section", noSection, "no [Tuning] or [Exact Tuning] section"},
                          Case{"missing file", folder.getChildFile("gone.tun"), "could not be read"},
                          Case{"too large", huge, "larger than a tuning file can be"},
                          Case{"a zero byte", zeroByte, "holds a zero byte"}, Case{"a FIFO", pipe, "could not be read"},
                          Case{"a device", zero, "could not be read"}, Case{"a tuning", fixture(), nullptr},
                          Case{"cancelled", juce::File(), nullptr}})
    {
        SCOPED_TRACE(c.what);
        dialogs.messages.clear();
        // Choosing "load tuning file" in the menu opens a chooser, and dialogs.choose completes it
        // with the case's file. An empty File is what the "cancelled" case chooses.
        toolbar.presetBar().menu().optionsMenuCallback(QuibPresetPopupMenu::loadTuningFile);
        dialogs.choose(c.file);
        if (c.reason == nullptr)
        {
            EXPECT_TRUE(dialogs.messages.empty());
            continue;
        }
        // Exactly one message per failed file: no repeats and no extra message for the same file.
        ASSERT_EQ(dialogs.messages.size(), 1u);
        EXPECT_EQ(dialogs.messages[0].title, "Microtuning");
        // The message begins with the quoted file name, and the reason follows the colon.
        EXPECT_TRUE(dialogs.messages[0].message.startsWith("\"" + c.file.getFileName() + "\" was not loaded: "))
            << dialogs.messages[0].message;
        EXPECT_TRUE(dialogs.messages[0].message.contains(c.reason)) << dialogs.messages[0].message;
    }
}

TEST_F(TuningImport, ACancelledChooserChangesNothing)
{
    startFromAKnownTuning();
    // An empty File, as a cancelled chooser gives, must neither touch the tuning nor store a
    // folder.
    TuningFile::importTuningFile(model(), settings(), juce::File());
    expectKnownTuning();
    EXPECT_EQ(rememberedFolder(), "");
}

// The remembered folder comes from the settings file, which comes from outside: it counts only by
// a usable path, else the chooser starts in the presets folder.
TEST_F(TuningImport, TheChooserStartsInTheRememberedFolderOnlyByAUsablePath)
{
    const auto remembered = presets.getChildFile("Tunings");
    remembered.createDirectory();
    // Only an absolute path to an existing folder counts, with or without a trailing slash. Empty,
    // missing, relative, "~" and paths with "." or ".." parts all fall back to the presets folder.
    const struct
    {
        juce::String stored;
        juce::File expected;
    } cases[] = {
        {remembered.getFullPathName() + "/", remembered},
        {"", presets},
        {presets.getChildFile("gone").getFullPathName(), presets},
        {"Tunings", presets},
        {"~", presets},
        {remembered.getFullPathName() + "/.", presets},
        {remembered.getFullPathName() + "/../Tunings", presets},
        {"/..", presets},
    };
    for (const auto& c : cases)
    {
        settings().setValue("tuningDirectory", c.stored);
        // Full path names are compared, so the trailing slash of the first case must not change
        // the result.
        EXPECT_EQ(TuningFile::chooserStart(settings()).getFullPathName(), c.expected.getFullPathName()) << c.stored;
    }
}

TEST_F(TuningImport, TheMenusChooserCompletesWithTheImport)
{
    auto& toolbar = openToolbar();
    toolbar.presetBar().menu().optionsMenuCallback(QuibPresetPopupMenu::loadTuningFile);
    // The menu command opens exactly one chooser, and choosing in it runs the import.
    ASSERT_EQ(dialogs.choosers.size(), 1u);
    dialogs.choose(fixture());
    EXPECT_EQ(model().tuningName(), "Just C.tun");
}

TEST(TuningImportPitch, ANoteOfTheImportedTuningPlaysAtItsPitch)
{
    PlainProcessor plain;
    auto& model = plain.processor.getEditorModel();
    // No toolbar here: the import goes straight to the processor's own model and settings, and the
    // pitch is measured on the rendered audio.
    TuningFile::importTuningFile(model, model.settings(),
                                 juce::File(BRENOR_TEST_FIXTURES).getChildFile("tuning/Just C.tun"));
    // 440 Hz x 2^(-15.64 / 1200); 1 cent, as for the other rendered pitches.
    const double expected = 440.0 * std::pow(2.0, (6884.358713 - 6900.0) / 1200.0);
    // The measured frequency must lie within 1 cent of the expected one, which is 15.64 cents
    // below 440 Hz.
    EXPECT_NEAR(measure::cents(plain.playedFrequency(0.9, PlainProcessor::noteOn(1, 69)), expected), 0.0, 1.0);
}
} // namespace
