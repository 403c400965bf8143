#include "processor/DocumentText.h"

namespace DocumentText
{
namespace
{
// Keeps at most largest bytes; past them it only counts, so the writer's position (which it reads
// to decide where to wrap) stays right and nothing more is held.
class LimitedStream : public juce::OutputStream
{
public:
    explicit LimitedStream(size_t largestSize) : largest(largestSize) {}

    bool overflowed() const { return count > largest; }
    std::string& text() { return kept; }

    bool write(const void* data, size_t size) override
    {
        if (!reserve(size))
            return false;
        kept.append(static_cast<const char*>(data), size);
        return true;
    }

    bool writeRepeatedByte(juce::uint8 byte, size_t times) override
    {
        if (!reserve(times))
            return false;
        kept.append(times, static_cast<char>(byte));
        return true;
    }

    juce::int64 getPosition() override { return static_cast<juce::int64>(count); }
    bool setPosition(juce::int64) override { return false; }
    void flush() override {}

private:
    bool reserve(size_t size)
    {
        // Past the limit the count only has to stay past it.
        count = size > largest ? largest + 1 : std::min(count + size, largest + 1);
        if (overflowed())
        {
            kept.clear();
            return false;
        }
        return true;
    }

    const size_t largest;
    size_t count = 0;
    std::string kept;
};
} // namespace

std::optional<std::string> fileText(const juce::XmlElement& document, size_t largest)
{
    LimitedStream stream(largest);
    document.writeTo(stream, {});
    if (stream.overflowed())
        return std::nullopt;
    return std::move(stream.text());
}
} // namespace DocumentText
