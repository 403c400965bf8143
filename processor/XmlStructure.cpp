#include "processor/XmlStructure.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace XmlStructure
{
namespace
{
// The parser's white space for single bytes. In a UTF-8 locale it also skips characters such as
// U+3000 and U+2028 (whatever iswspace accepts); this scan refuses them wherever the parser would
// skip them, and passes them over only inside text, where the parser keeps them as text too.
bool isSpace(char c)
{
    return c == ' ' || (c >= 9 && c <= 13);
}

// The parser's name characters below 128; it may take letters above that too, which this scan
// refuses instead.
bool isNameChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
           c == ':' || c == '.';
}

bool isNameStart(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isHexDigit(char c)
{
    return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

char lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

class Scan
{
public:
    Scan(std::string_view textToScan, const Limits& limitsToKeep) : text(textToScan), limits(limitsToKeep) {}

    bool run()
    {
        // Before the root only what the scan has read itself: the parser skips more (any
        // character the locale calls white space), so whatever else stands there is refused, as
        // is a text with no root element or a document type declaration.
        if (!skipSpaceCommentsAndInstructions() || !at("<") || at("<!"))
            return false;
        int depth = 0;
        for (;;)
        {
            // Text up to the next markup or reference is only passed over, and counted.
            const auto runStart = pos;
            pos = text.find_first_of("<&", pos);
            if (pos == std::string_view::npos)
                return false; // ends inside the root element
            if (!inText && holdsMoreThanSpace(runStart, pos) && !enterText())
                return false;
            if (at("&"))
            {
                if (!enterText() || !skipReference())
                    return false;
                continue;
            }
            inText = false;
            if (at("</"))
            {
                // The parser closes the innermost element at any end tag, whatever its name.
                const auto end = text.find('>', pos);
                if (end == std::string_view::npos)
                    return false;
                pos = end + 1;
                if (--depth == 0)
                    return true;
            }
            else if (at("<![CDATA["))
            {
                if (!countNode() || !skipPast("]]>", 9))
                    return false;
            }
            else if (at("<!--"))
            {
                if (!skipPast("-->", 4))
                    return false;
            }
            else if (at("<!") || at("<?"))
            {
                return false;
            }
            else
            {
                if (++depth > limits.deepestNesting || !countNode())
                    return false;
                bool empty = false;
                if (!readStartTag(empty))
                    return false;
                if (empty && --depth == 0)
                    return true;
            }
        }
    }

private:
    bool at(std::string_view what) const { return text.compare(pos, what.size(), what) == 0; }

    bool countNode() { return ++nodes <= limits.mostNodes; }

    // The first reference or character other than white space since the last tag begins a text
    // node; what follows up to the next tag joins it.
    bool enterText()
    {
        if (inText)
            return true;
        inText = true;
        return countNode();
    }

    bool holdsMoreThanSpace(size_t from, size_t to) const
    {
        return std::any_of(text.begin() + from, text.begin() + to, [](char c) { return !isSpace(c); });
    }

    bool skipPast(std::string_view end, size_t opening)
    {
        const auto found = text.find(end, pos + opening);
        if (found == std::string_view::npos)
            return false;
        pos = found + end.size();
        return true;
    }

    void skipSpace()
    {
        while (pos < text.size() && isSpace(text[pos]))
            ++pos;
    }

    bool skipSpaceCommentsAndInstructions()
    {
        for (;;)
        {
            skipSpace();
            if (at("<!--"))
            {
                if (!skipPast("-->", 4))
                    return false;
            }
            else if (at("<?"))
            {
                if (!skipPast("?>", 2))
                    return false;
            }
            else
            {
                return true;
            }
        }
    }

    // A name as XML has it (the parser takes any run of name characters, then asserts): a
    // letter, "_" or ":" first. Every name the parser reads enters the name pool, so it counts
    // towards the distinct names. place: the name's place in its tag (0 the element's name, 1
    // its first attribute, ...).
    bool readName(size_t place)
    {
        const auto start = pos;
        if (pos >= text.size() || !isNameStart(text[pos]))
            return false;
        while (pos < text.size() && isNameChar(text[pos]))
            ++pos;
        nameBytes += pos - start;
        if (nameBytes > static_cast<size_t>(limits.mostNameBytes))
            return false;
        const auto name = text.substr(start, pos - start);
        // Elements of a kind carry the same names in the same order, so most names are the one
        // last read at the same place.
        if (lastAtPlace[place] == name)
            return true;
        lastAtPlace[place] = name;
        const auto found = std::lower_bound(names.begin(), names.end(), name);
        if (found != names.end() && *found == name)
            return true;
        if (names.size() == static_cast<size_t>(kMostNames))
            return false;
        names.insert(found, name);
        return true;
    }

    // From "<" to past its ">" or "/>"; empty tells which.
    bool readStartTag(bool& empty)
    {
        ++pos;
        skipSpace(); // the parser allows a gap before the name
        if (!readName(0))
            return false;
        for (size_t attributes = 0;; ++attributes)
        {
            skipSpace();
            if (at("/>"))
            {
                pos += 2;
                empty = true;
                return true;
            }
            if (at(">"))
            {
                ++pos;
                empty = false;
                return true;
            }
            if (attributes == static_cast<size_t>(kMostAttributes) || ++attributesInAll > limits.mostAttributes ||
                !readName(attributes + 1))
                return false;
            skipSpace();
            if (!at("="))
                return false;
            ++pos;
            skipSpace();
            if (!skipQuoted())
                return false;
        }
    }

    bool skipQuoted()
    {
        if (!at("\"") && !at("'"))
            return false;
        const char ends[] = {text[pos++], '&', '\0'};
        for (;;)
        {
            pos = text.find_first_of(ends, pos);
            if (pos == std::string_view::npos)
                return false;
            if (text[pos] != '&')
                break;
            if (!skipReference())
                return false;
        }
        ++pos;
        return true;
    }

    // The parser takes an unknown reference's name up to the next ";", across quotes and tags,
    // and reads elements out of it; only the references it resolves itself are let through.
    bool skipReference()
    {
        ++pos;
        for (const std::string_view name : {"amp;", "quot;", "apos;", "lt;", "gt;"})
        {
            bool same = pos + name.size() <= text.size();
            for (size_t i = 0; same && i < name.size(); ++i)
                same = lower(text[pos + i]) == name[i];
            if (same)
            {
                pos += name.size();
                return true;
            }
        }
        if (!at("#"))
            return false;
        ++pos;
        const bool hex = at("x") || at("X");
        if (hex)
            ++pos;
        const auto start = pos;
        unsigned long long code = 0;
        while (pos < text.size() && (hex ? isHexDigit(text[pos]) : isDigit(text[pos])))
        {
            const char c = lower(text[pos++]);
            if (code <= 0x10ffff)
                code = code * (hex ? 16 : 10) + static_cast<unsigned>(isDigit(c) ? c - '0' : c - 'a' + 10);
        }
        const auto digits = pos - start;
        if (digits == 0 || digits > (hex ? 8u : 12u) || !at(";"))
            return false;
        ++pos;
        // The parser appends the code as it stands; one that is no character (nothing, a
        // surrogate, past U+10FFFF) would leave malformed UTF-8 inside a framework string.
        return code != 0 && code <= 0x10ffff && (code < 0xd800 || code > 0xdfff);
    }

    const std::string_view text;
    const Limits limits;
    size_t pos = 0;
    int nodes = 0;
    int attributesInAll = 0;
    size_t nameBytes = 0;
    bool inText = false;
    // Sorted, so that a lookup takes a few comparisons whatever the names are (a hash table's
    // chains can be made long by names chosen to collide); inserting in place moves at most
    // kMostNames entries.
    std::vector<std::string_view> names;
    std::vector<std::string_view> lastAtPlace = std::vector<std::string_view>(kMostAttributes + 1);
};
} // namespace

bool isSafeToParse(std::string_view text, const Limits& limits)
{
    return Scan(text, limits).run();
}
} // namespace XmlStructure
