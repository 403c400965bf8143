/*
 * Parses the render host's comma-separated command-line lists of timed parameter changes, typed
 * parameter texts and timed note expressions into vectors. Each entry is split on its own
 * separators, trimmed of spaces and tabs, and checked field by field. The first bad entry sets
 * error and returns false, and entries before it stay appended. An empty list has no entries and
 * succeeds.
 */
#include "HostEvents.h"

#include <cmath>
#include <cstdlib>
#include <sstream>

namespace render
{
namespace
{
// getline yields no part for empty text and none after a trailing separator, so "a," gives one
// part, while "a,,b" gives an empty middle part that each parser then rejects.
std::vector<std::string> split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, separator))
        parts.push_back(part);
    return parts;
}

std::string trimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t");
    const auto last = text.find_last_not_of(" \t");
    return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

// Accepts only text that strtod consumes whole after trimming and that is finite, so "1e3" passes
// while "", "2s", "inf" and "nan" fail.
bool number(const std::string& text, double& value)
{
    const auto clean = trimmed(text);
    char* end = nullptr;
    value = std::strtod(clean.c_str(), &end);
    return !clean.empty() && end == clean.c_str() + clean.size() && std::isfinite(value);
}

bool validTime(double seconds)
{
    return seconds >= 0.0 && seconds < 3600.0;
}

// An entry's position in this array is the expression id stored, so volume is 0 and pressure 6.
const char* const kExpressionKinds[] = {"volume", "pan", "tuning", "vibrato", "expression", "brightness", "pressure"};
} // namespace

bool parseParameterChanges(const std::string& text, std::vector<ParameterChange>& changes, std::string& error)
{
    for (const auto& entry : split(text, ','))
    {
        // The time ends at the first colon and the value starts after the last '=', so the name
        // between may hold ':' or '=': "0.5:a=b=1" names "a=b" with value 1, and "1.5:Cutoff=0.25"
        // gives 1.5 s, "Cutoff", 0.25.
        const auto colon = entry.find(':');
        const auto equals = entry.rfind('=');
        ParameterChange change{};
        if (colon == std::string::npos || equals == std::string::npos || equals < colon ||
            !number(entry.substr(0, colon), change.seconds) || !number(entry.substr(equals + 1), change.value) ||
            !validTime(change.seconds))
        {
            error = "parameter change \"" + entry + "\" is not t:name=value (t in seconds)";
            return false;
        }
        change.parameter = trimmed(entry.substr(colon + 1, equals - colon - 1));
        if (change.parameter.empty())
        {
            error = "parameter change \"" + entry + "\" names no parameter";
            return false;
        }
        changes.push_back(change);
    }
    return true;
}

bool parseTypedValues(const std::string& text, std::vector<TypedValue>& values, std::string& error)
{
    for (const auto& entry : split(text, ','))
    {
        const auto equals = entry.find('=');
        // With no '=' substr takes the whole entry, and the npos check below still rejects it.
        const auto parameter = trimmed(entry.substr(0, equals));
        if (equals == std::string::npos || parameter.empty())
        {
            error = "typed value \"" + entry + "\" is not name=text";
            return false;
        }
        // The text keeps its spaces and may be empty, as in "Mode=", but it cannot hold a comma,
        // which ends the entry.
        values.push_back({parameter, entry.substr(equals + 1)});
    }
    return true;
}

bool parseNoteExpressions(const std::string& text, std::vector<NoteExpression>& expressions, std::string& error)
{
    for (const auto& entry : split(text, ','))
    {
        const auto fields = split(entry, ':');
        NoteExpression expression{};
        double key = -1.0;
        expression.expressionId = -1;
        // Kinds match after trimming, exactly and case-sensitively; an unknown kind leaves the id
        // at -1, which the check below refuses.
        if (fields.size() == 4)
            for (int i = 0; i < 7; ++i)
                if (trimmed(fields[2]) == kExpressionKinds[i])
                    expression.expressionId = i;
        if (fields.size() != 4 || !number(fields[0], expression.seconds) || !number(fields[1], key) ||
            !number(fields[3], expression.value) || expression.expressionId < 0 || !validTime(expression.seconds) ||
            key != std::floor(key) || key < 0.0 || key > 127.0)
        {
            error = "note expression \"" + entry +
                    "\" is not t:key:kind:value (kind volume, pan, tuning, vibrato, expression, brightness or "
                    "pressure; key 0..127)";
            return false;
        }
        // The key already passed the integral 0..127 test, so "60.0" becomes 60 while "60.5" was
        // refused.
        expression.key = static_cast<int>(key);
        expressions.push_back(expression);
    }
    return true;
}

} // namespace render
