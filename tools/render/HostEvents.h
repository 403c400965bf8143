// What the render host sends besides notes: parameter changes at given times (any format) and
// note expressions (CLAP only), from the command line.
#pragma once

#include <string>
#include <vector>

namespace render
{

struct ParameterChange
{
    double seconds;
    std::string parameter; // display name or host index
    double value;          // plain value for CLAP, 0..1 for VST3 and VST2
};

// A text typed into a parameter's field, which the plug-in reads.
struct TypedValue
{
    std::string parameter; // display name or host index
    std::string text;
};

struct NoteExpression
{
    double seconds;
    int key;
    int expressionId; // the interface's number: 0 volume .. 6 pressure
    double value;
};

// "t:Name=value,..." with t in seconds. Returns false with a message on error.
bool parseParameterChanges(const std::string& text, std::vector<ParameterChange>& changes, std::string& error);

// "Name=text,...": the text after the first '=', as typed. Returns false with a message on error.
bool parseTypedValues(const std::string& text, std::vector<TypedValue>& values, std::string& error);

// "t:key:kind:value,..." with kind one of volume, pan, tuning, vibrato, expression, brightness,
// pressure. Returns false with a message on error.
bool parseNoteExpressions(const std::string& text, std::vector<NoteExpression>& expressions, std::string& error);

} // namespace render
