#include "gui/presets/TuningFileImport.h"

#include "engine/OutsideText.h"
#include "processor/EditorModel.h"
#include "processor/OutsideFile.h"
#include "processor/ParameterIds.h"
#include "processor/QuibProperties.h"
#include "processor/TextDecoding.h"

#include <cmath>
#include <cstring>

namespace TuningFile
{
namespace
{
constexpr int kNumNotes = static_cast<int>(std::tuple_size_v<Table>);
// A full 128-note file is a few kilobytes; anything far larger is not a tuning file.
constexpr juce::int64 kLargestFile = 1 << 20;

// Leading white space, a sign, then digits up to the first other character; no digits read
// as 0. Runs past 127 are out of range however long they are, so nothing overflows.
std::optional<int> noteNumber(const juce::String& token)
{
    auto text = token.getCharPointer().findEndOfWhitespace();
    bool negative = false;
    if (*text == '-' || *text == '+')
        negative = (text.getAndAdvance() == '-');

    int note = 0;
    for (; text.isDigit(); ++text)
    {
        note = note * 10 + static_cast<int>(*text - '0');
        if (note >= kNumNotes)
            return std::nullopt;
    }
    if (negative && note != 0)
        return std::nullopt;
    return note;
}

std::optional<float> semitones(const juce::String& token)
{
    // Locale-independent; text after the number is ignored, no number reads as 0.
    const auto cents = static_cast<float>(token.getDoubleValue());
    const float value = cents / 100.0f;
    if (!std::isfinite(value) || value < 0.0f)
        return std::nullopt;
    return value;
}

// Tuning files are plain ASCII in practice; one with a Latin-1 comment or saved as UTF-16 is
// read as the preset files are, since the framework's UTF-8 reading can step past the end of
// malformed text.
juce::String textOf(const juce::MemoryBlock& bytes)
{
    const auto text = textdecoding::toUtf8(bytes.getData(), bytes.getSize());
    return juce::String::fromUTF8(text.data(), static_cast<int>(text.size()));
}

juce::String section(const juce::String& text)
{
    for (const auto* header : {"[Exact Tuning]", "[Tuning]"})
        if (const int at = text.indexOfIgnoreCase(header); at >= 0)
        {
            const int start = at + static_cast<int>(std::strlen(header));
            const int end = text.indexOfChar(start, '[');
            return text.substring(start, end < 0 ? text.length() : end);
        }
    return {};
}
} // namespace

std::optional<Table> parseTun(const juce::String& text)
{
    if (text.indexOfIgnoreCase("[Exact Tuning]") < 0 && text.indexOfIgnoreCase("[Tuning]") < 0)
        return std::nullopt;

    Table table;
    for (int note = 0; note < kNumNotes; ++note)
        table[static_cast<size_t>(note)] = static_cast<float>(note);

    juce::StringArray lines;
    // CR, LF and CR LF each end a line (older Mac editors end lines with CR alone); the empty
    // piece between CR and LF is no note line.
    lines.addTokens(section(text), "\r\n", "");
    for (auto line : lines)
    {
        line = line.trim();
        if (!line.startsWith("note"))
            continue;
        const auto tokens = juce::StringArray::fromTokens(line.replace("note", "").trim(), "=", "");
        if (tokens.size() < 2)
            continue;
        const auto note = noteNumber(tokens[0]);
        const auto value = semitones(tokens[1]);
        if (note && value)
            table[static_cast<size_t>(*note)] = *value;
    }
    return table;
}

juce::File chooserStart(QuibPropertiesBase& settings)
{
    const auto remembered = settings.getValue(ParameterIds::tuningDirectory, {});
    if (outsidetext::isAbsolutePath(remembered) && juce::File(remembered).exists())
        return juce::File(remembered);
    return juce::File(settings.getPresetsDirectory());
}

ImportResult importTuningFile(EditorModel& model, QuibPropertiesBase& settings, const juce::File& chosen)
{
    if (chosen == juce::File())
        return ImportResult::cancelled;
    settings.setTuningDirectory(chosen.getParentDirectory().getFullPathName());

    const auto contents = OutsideFile::read(chosen, kLargestFile);
    if (contents.outcome == OutsideFile::Outcome::tooLarge)
        return ImportResult::tooLarge;
    if (contents.outcome != OutsideFile::Outcome::read)
        return ImportResult::unreadable;
    // Read up to a zero, the notes after it would silently keep equal temperament.
    if (textdecoding::holdsZero(contents.bytes.getData(), contents.bytes.getSize()))
        return ImportResult::holdsZero;
    const auto table = parseTun(textOf(contents.bytes));
    if (!table)
        return ImportResult::noTuning;

    model.setLocked(EditorModel::Lock::tuning, false);
    model.setTuning(chosen.getFileName(), *table);
    return ImportResult::imported;
}

juce::String describe(ImportResult result, const juce::File& chosen)
{
    const auto notLoaded = "\"" + chosen.getFileName() + "\" was not loaded: ";
    switch (result)
    {
        case ImportResult::imported:
        case ImportResult::cancelled:
            return {};
        case ImportResult::unreadable:
            return notLoaded + "the file could not be read.";
        case ImportResult::tooLarge:
            return notLoaded + "it is larger than a tuning file can be (" +
                   juce::File::descriptionOfSizeInBytes(kLargestFile) + ").";
        case ImportResult::holdsZero:
            return notLoaded + "it holds a zero byte, so it is no tuning text that can be read whole.";
        case ImportResult::noTuning:
            return notLoaded + "it holds no [Tuning] or [Exact Tuning] section.";
    }
    return {};
}
} // namespace TuningFile
