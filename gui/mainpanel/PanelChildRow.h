// One child of the main panel as data: where it stands in the panel's single construction
// pass (its creation index, which also fixes its stacking), what it is, its text, its bounds
// in the 1136 x 900 design space, the parameter it is bound to and how it is styled. Each
// section of the panel keeps its rows in a file of its own; the builder reads them all.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace MainPanel
{
inline constexpr int kNumChildren = 285;

enum class Kind : uint8_t
{
    title,        // label in the section title style
    caption,      // label in the caption style
    smallCaption, // label in the small caption style
    knob,         // QuibKnob
    fader,        // QuibSliderComponent
    textButton,   // QuibTextButton
    comboBox,     // QuibComboBox
    lockButton,   // QuibLockButton
    display,      // QuibDisplay
    tabs          // the tab area with the three pages
};

inline constexpr bool isLabel(Kind kind)
{
    return kind == Kind::title || kind == Kind::caption || kind == Kind::smallCaption;
}

// What differs from the recipe of the row's kind.
enum Flag : uint16_t
{
    none = 0,
    bipolar = 1 << 0, // knob: the value arc grows from the top centre
    ring = 1 << 1,    // knob: the value ring is drawn
    centred = 1 << 2, // justification other than the style's
    centredLeft = 1 << 3,
    centredRight = 1 << 4,
    backgroundText = 1 << 5, // a caption named "BackgroundColourText", brown until the colour step
    plainName = 1 << 6,      // a title without the name "BackgroundColourText"
    placedLater = 1 << 7,    // bounds come from a later step of the pass, not at creation
    companyFont = 1 << 8,    // the one-off fonts of the company, version and product lines
    versionFont = 1 << 9,
    productFont = 1 << 10
};

inline constexpr Flag operator|(Flag a, Flag b)
{
    return static_cast<Flag>(static_cast<uint16_t>(a) | static_cast<uint16_t>(b));
}

struct Box
{
    int x, y, width, height;

    constexpr int right() const { return x + width; }
    constexpr int bottom() const { return y + height; }
    constexpr int centreX2() const { return 2 * x + width; } // twice the centre, to stay whole
    constexpr bool operator==(const Box& o) const
    {
        return x == o.x && y == o.y && width == o.width && height == o.height;
    }
};

struct ChildRow
{
    int index; // creation index, 1..285
    Kind kind;
    const char* text;      // label text or button caption; "" for the others
    Box bounds;            // the bounds the constructor leaves
    const char* parameter; // bound parameter ID, or nullptr
    Flag flags;

    constexpr bool has(Flag flag) const { return (flags & flag) != 0; }
};

struct RowList
{
    const ChildRow* rows;
    std::size_t count;

    const ChildRow* begin() const { return rows; }
    const ChildRow* end() const { return rows + count; }
};

template <std::size_t N> constexpr RowList rowList(const ChildRow (&rows)[N])
{
    return {rows, N};
}

// The sections, each in the order of its own table.
RowList frameRows();                // company, version and product lines, parameter display
RowList oscillatorOneTwoRows();     // OSC I, OSC II
RowList oscillatorThreeNoiseRows(); // OSC III, NOISE and the performance knobs
RowList filterRows();
RowList envelopeRows();
RowList lfoRows();
RowList masterRows();
RowList modulationCaptionRows(); // captions of the modulation sources and targets
RowList tabAreaRows();           // the tab area, its captions and the preset locks

// Every section in that order.
std::array<RowList, 9> sectionRows();
} // namespace MainPanel
