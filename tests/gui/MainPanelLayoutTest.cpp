// The main panel's rows against the layout rules they must obey (sections that repeat at a
// fixed offset, the filter mirror, captions on their connectors), the counts per kind, the
// index check, and the built panel against its rows.
#include "gui/mainpanel/PanelBindings.h"
#include "gui/pages/MatrixConnectorTable.h"
#include "processor/ParameterIds.h"
#include "support/MainPanelFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>

using namespace MainPanel;

namespace
{
const ChildRow& row(int index)
{
    return *allRows()[static_cast<size_t>(index)];
}

std::vector<const ChildRow*> rowsWhere(const std::function<bool(const ChildRow&)>& keep)
{
    std::vector<const ChildRow*> out;
    for (int index = 1; index <= kNumChildren; ++index)
        if (const auto* r = allRows()[static_cast<size_t>(index)]; keep(*r))
            out.push_back(r);
    return out;
}

// The rows of a list split into sections by their horizontal centres: section i holds the
// rows left of the i-th boundary and right of the one before.
std::vector<std::vector<const ChildRow*>> sectionsOf(RowList list, std::initializer_list<int> boundaries)
{
    std::vector<std::vector<const ChildRow*>> sections(boundaries.size() + 1);
    for (const auto& r : list)
    {
        size_t section = 0;
        for (int boundary : boundaries)
            if (r.bounds.centreX2() >= 2 * boundary)
                ++section;
        sections[section].push_back(&r);
    }
    return sections;
}

// Twice the horizontal centre, so odd widths stay whole.
int centre2(const Box& b)
{
    return b.centreX2();
}

juce::String textOf(const ChildRow& r)
{
    return r.text;
}

juce::String parameterOf(const ChildRow& r)
{
    return r.parameter == nullptr ? juce::String() : juce::String(r.parameter);
}

// For each row of `from` that is not a section title, exactly one row of `to` has the same
// kind, text, flags and size at dx to the right; its parameter is `from`'s renamed.
void expectRepeatedAt(const std::vector<const ChildRow*>& from, const std::vector<const ChildRow*>& to, int dx,
                      const std::function<juce::String(juce::String)>& renameParameter,
                      const std::map<juce::String, juce::String>& otherTexts = {})
{
    std::set<int> matched;
    int compared = 0;
    for (const auto* a : from)
    {
        if (a->kind == Kind::title)
            continue;
        ++compared;
        SCOPED_TRACE(a->index);
        const auto expectedText = otherTexts.count(a->text) != 0 ? otherTexts.at(a->text) : textOf(*a);
        std::vector<const ChildRow*> found;
        for (const auto* b : to)
            if (b->kind == a->kind &&
                b->bounds == Box{a->bounds.x + dx, a->bounds.y, a->bounds.width, a->bounds.height} &&
                textOf(*b) == expectedText && b->flags == a->flags)
                found.push_back(b);
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(parameterOf(*found[0]), renameParameter(parameterOf(*a)));
        matched.insert(found[0]->index);
    }
    EXPECT_EQ(static_cast<int>(matched.size()), compared);
    EXPECT_EQ(static_cast<int>(to.size()), compared + 1) << "one title each, the rest repeated";
}

std::function<juce::String(juce::String)> replacing(const char* from, const char* to)
{
    return [=](juce::String id) { return id.replace(from, to); };
}

const MatrixConnectorPlace* connectorNamed(const char* name)
{
    for (const auto& c : kMatrixConnectors)
        if (juce::String(c.name) == name)
            return &c;
    return nullptr;
}
} // namespace

TEST(MainPanelRows, IndexesRunFromOneTo285EachOnceAndTheCheckNamesAFault)
{
    EXPECT_NO_THROW(allRows());

    const ChildRow a{1, Kind::caption, "A", {0, 0, 1, 1}, nullptr, {}};
    const ChildRow twice[] = {a, a};
    const ChildRow outside[] = {{286, Kind::caption, "A", {0, 0, 1, 1}, nullptr, {}}};
    for (const auto& broken : {rowList(twice), rowList(outside)})
        EXPECT_THROW(indexRows(&broken, 1), std::logic_error);

    // Every section but the last: the tab area's indexes are missing.
    const auto lists = sectionRows();
    EXPECT_THROW(indexRows(lists.data(), lists.size() - 1), std::logic_error);
}

TEST(MainPanelRows, CountsPerKind)
{
    std::map<Kind, int> counts;
    for (int index = 1; index <= kNumChildren; ++index)
        ++counts[allRows()[static_cast<size_t>(index)]->kind];
    const std::pair<Kind, int> expected[] = {
        {Kind::title, 16},      {Kind::caption, 127}, {Kind::smallCaption, 14}, {Kind::knob, 72},   {Kind::fader, 12},
        {Kind::textButton, 33}, {Kind::comboBox, 6},  {Kind::lockButton, 3},    {Kind::display, 1}, {Kind::tabs, 1},
    };
    for (const auto& [kind, count] : expected)
        EXPECT_EQ(counts[kind], count) << static_cast<int>(kind);

    // Every control with a value is bound, and only those; four filter sources twice.
    std::multiset<juce::String> bound;
    for (const auto& binding : kBindings)
        bound.insert(binding.parameter);
    EXPECT_EQ(bound.size(), 123u);
    EXPECT_EQ(std::set<juce::String>(bound.begin(), bound.end()).size(), 119u);
    for (const auto* id :
         {ParameterIds::filter1Osc1, ParameterIds::filter1Osc2, ParameterIds::filter1Osc3, ParameterIds::filter1Noise})
        EXPECT_EQ(bound.count(id), 2u) << id;
    EXPECT_EQ(bound.count(ParameterIds::noisePan), 0u) << "the noise pan has only its socket caption";
    EXPECT_EQ(juce::String(kBindings.back().parameter), ParameterIds::mpePitchEnabled);
    for (int index = 1; index <= kNumChildren; ++index)
    {
        const auto& r = *allRows()[static_cast<size_t>(index)];
        const bool hasValue =
            r.kind == Kind::knob || r.kind == Kind::fader || r.kind == Kind::textButton || r.kind == Kind::comboBox;
        EXPECT_EQ(r.parameter != nullptr, hasValue) << index;
    }
}

TEST(MainPanelRows, OscillatorTwoRepeatsOscillatorOne228PixelsRight)
{
    const auto sections = sectionsOf(oscillatorOneTwoRows(), {230});
    ASSERT_EQ(sections[0].size(), 30u);
    expectRepeatedAt(
        sections[0], sections[1], 228,
        [](juce::String id) { return id == "osc1Fm" ? juce::String("osc2Ring") : id.replace("osc1", "osc2"); },
        {{"FM", "RING"}, {"OSC II", "OSC I & II"}});

    // Titles: OSC I centred on its bar (7..225), OSC II 4 pixels right of its bar's centre (235..453).
    EXPECT_EQ(centre2(row(5).bounds), 7 + 225);
    EXPECT_EQ(centre2(row(29).bounds), 235 + 453 + 8);
}

TEST(MainPanelRows, LfoTwoRepeatsLfoOne224PixelsRight)
{
    const auto sections = sectionsOf(lfoRows(), {910});
    ASSERT_EQ(sections[0].size(), 15u);
    expectRepeatedAt(sections[0], sections[1], 224, replacing("lfo1", "lfo2"));
}

TEST(MainPanelRows, EnvelopesRepeatAtAPitchOf152)
{
    const auto sections = sectionsOf(envelopeRows(), {154, 306});
    const auto& amp = sections[0];
    ASSERT_EQ(amp.size(), 16u);
    expectRepeatedAt(amp, sections[1], 152, replacing("amp", "adsr1"));
    expectRepeatedAt(amp, sections[2], 304, replacing("amp", "adsr2"));

    // Within a section: the four faders edge to edge from x 16, each caption centred under
    // its fader; the shape knobs in a column at a 28-pixel pitch.
    std::vector<int> faderX, knobY;
    for (const auto* r : amp)
    {
        if (r->kind == Kind::knob)
            knobY.push_back(r->bounds.y);
        if (r->kind != Kind::fader)
            continue;
        faderX.push_back(r->bounds.x);
        const auto captions = rowsWhere([&](const ChildRow& c) {
            return c.kind == Kind::caption && c.bounds.y == r->bounds.bottom() &&
                   centre2(c.bounds) == centre2(r->bounds);
        });
        EXPECT_EQ(captions.size(), 1u) << r->index;
    }
    std::sort(faderX.begin(), faderX.end());
    std::sort(knobY.begin(), knobY.end());
    EXPECT_EQ(faderX, (std::vector<int>{16, 36, 56, 76}));
    EXPECT_EQ(knobY, (std::vector<int>{612, 640, 668}));
}

TEST(MainPanelRows, FilterTwoMirrorsFilterOneAboutX910)
{
    const int mirror2 = 2 * 2 * 910; // centre2 values reflect about 2 * 910
    // Filter II's knobs, captions, combo box and title, each with its filter I counterpart.
    const std::pair<int, int> pairs[] = {{102, 6},  {103, 7},  {104, 15},  {105, 16},  {106, 37},
                                         {107, 54}, {108, 99}, {109, 100}, {110, 101}, {111, 45}};
    for (const auto& [two, one] : pairs)
    {
        SCOPED_TRACE(two);
        const auto& a = row(one).bounds;
        const auto& b = row(two).bounds;
        EXPECT_EQ(row(two).kind, row(one).kind);
        EXPECT_EQ(b.y, a.y);
        EXPECT_EQ(b.width, a.width);
        EXPECT_EQ(b.height, a.height);
        EXPECT_EQ(centre2(b), mirror2 - centre2(a));
        EXPECT_EQ(parameterOf(row(two)), parameterOf(row(one)).replace("filter1", "filter2"));
    }

    // Centred on x = 910: routing, drive and its caption, balance, link and its caption, and
    // the centred source row as a whole.
    for (int index : {208, 202, 203, 215, 112, 53})
        EXPECT_EQ(centre2(row(index).bounds), 2 * 910) << index;
    EXPECT_EQ(row(216).bounds.x + row(219).bounds.right(), 2 * 910);

    // The socket captions: centred on their sockets, their tops on the sockets' bottoms.
    const std::pair<int, const char*> sockets[] = {
        {162, "Filter1Cutoff"}, {187, "Filter1Resonance"}, {160, "Filter1Envelope"}, {161, "FilterLink"},
        {163, "Filter2Cutoff"}, {188, "Filter2Resonance"}, {189, "Filter2Envelope"}};
    for (const auto& [index, name] : sockets)
    {
        SCOPED_TRACE(index);
        const auto* socket = connectorNamed(name);
        ASSERT_NE(socket, nullptr);
        EXPECT_EQ(centre2(row(index).bounds), 2 * (socket->x + 12));
        EXPECT_EQ(row(index).bounds.y, socket->y + kMatrixConnectorSide);
    }
}

TEST(MainPanelRows, ModulationCaptionsStandAtTheirConnectors)
{
    // Source captions start where their connector ends; target captions sit centred under
    // theirs. Every connector of the band is named exactly once.
    std::map<const MatrixConnectorPlace*, int> named;
    for (const auto& r : modulationCaptionRows())
    {
        SCOPED_TRACE(r.index);
        const bool source = r.bounds.height == 24;
        EXPECT_EQ(r.has(centredLeft), source);
        const MatrixConnectorPlace* match = nullptr;
        for (const auto& c : kMatrixConnectors)
        {
            const bool fits = source ? (c.isSource && r.bounds.x == c.x + 24 && r.bounds.y == c.y)
                                     : (!c.isSource && centre2(r.bounds) == 2 * (c.x + 12) && r.bounds.y == c.y + 24);
            if (fits)
                match = &c;
        }
        ASSERT_NE(match, nullptr);
        ++named[match];
    }
    EXPECT_EQ(named.size(), 26u);
    for (const auto& [connector, count] : named)
        EXPECT_EQ(count, 1) << connector->name;

    // Captions of the other sections on their connectors: the master targets, the noise
    // targets, the LFO rate targets (centred under), OSC III's targets (within 2 pixels) and
    // its output (ending on the connector's top).
    const std::tuple<int, const char*, int> under[] = {
        {173, "MasterVolume", 0}, {174, "MasterPan", 0},  {176, "MasterTune", 0}, {199, "NoiseVolume", 0},
        {214, "NoiseColor", 0},   {198, "NoisePan", 0},   {61, "Lfo1Rate", 0},    {157, "Lfo2Rate", 0},
        {138, "SubOscVolume", 2}, {135, "SubOscTune", 2}, {136, "SubOscPw", 2},   {137, "SubOscPan", 2}};
    for (const auto& [index, name, tolerance] : under)
    {
        SCOPED_TRACE(index);
        const auto* c = connectorNamed(name);
        ASSERT_NE(c, nullptr);
        EXPECT_NEAR(centre2(row(index).bounds), 2 * (c->x + 12), 2 * tolerance);
        EXPECT_GE(row(index).bounds.y, c->y + kMatrixConnectorSide);
    }
    EXPECT_EQ(row(134).bounds.bottom(), connectorNamed("SubOsc")->y);
}

TEST(MainPanelRows, TheOtherLayoutRulesOfTheSections)
{
    // OSC III: volume, tune and fine tune 68 apart from x 476; the performance knobs at
    // 476, 524, 576, 624 with their captions centred under them.
    EXPECT_EQ(row(96).bounds.x, 476);
    EXPECT_EQ(row(95).bounds.x, 476 + 68);
    EXPECT_EQ(row(94).bounds.x, 476 + 2 * 68);
    const std::pair<int, int> performance[] = {{190, 192}, {191, 193}, {194, 196}, {195, 197}};
    for (const auto& [knob, caption] : performance)
        EXPECT_EQ(centre2(row(caption).bounds), centre2(row(knob).bounds)) << knob;

    // Each lock caption ends where its lock begins.
    for (const auto& [caption, lock] : {std::pair{181, 186}, std::pair{185, 184}, std::pair{183, 182}})
        EXPECT_EQ(row(caption).bounds.right(), row(lock).bounds.x) << caption;

    // LFO rows: "SYNC", "TRIG", "UNI", "MONO" 2 pixels apart; the rows end at 890 and 1114.
    for (const auto& buttons : {std::array<int, 4>{43, 48, 38, 284}, std::array<int, 4>{155, 156, 150, 285}})
        for (size_t i = 1; i < buttons.size(); ++i)
            EXPECT_EQ(row(buttons[i]).bounds.x, row(buttons[i - 1]).bounds.right() + 2) << buttons[i];
    EXPECT_EQ(row(284).bounds.right(), 890);
    EXPECT_EQ(row(285).bounds.right(), 1114);
}

class MainPanelBuilt : public MainPanelFixture
{};

TEST_F(MainPanelBuilt, EveryChildStandsAtItsRowsBoundsAsItsKind)
{
    auto& p = open();
    EXPECT_EQ(p.getBounds(), juce::Rectangle<int>(0, 0, 1136, 900));
    for (int index = 1; index <= kNumChildren; ++index)
    {
        SCOPED_TRACE(index);
        const auto& r = row(index);
        auto* c = p.getChild(index);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->getParentComponent(), &p);
        EXPECT_EQ(c->getBounds(), juce::Rectangle<int>(r.bounds.x, r.bounds.y, r.bounds.width, r.bounds.height));
        EXPECT_TRUE(c->isVisible()) << "the constructor hides nothing";

        if (isLabel(r.kind))
        {
            auto* label = dynamic_cast<juce::Label*>(c);
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(label->getText(), index == 2 ? juce::String("VERSION 1.9.7") : juce::String(r.text));
            EXPECT_FALSE(label->isEditableOnSingleClick() || label->isEditableOnDoubleClick());
        }
        if (r.kind == Kind::knob)
        {
            auto* knob = dynamic_cast<QuibKnob*>(c);
            ASSERT_NE(knob, nullptr);
            EXPECT_EQ(knob->bipolar, r.has(bipolar));
            EXPECT_EQ(knob->showArc, r.has(ring));
            EXPECT_EQ(knob->stepped, index == 65 || index == 90 || index == 93);
        }
        if (r.kind == Kind::textButton)
        {
            auto* button = dynamic_cast<QuibTextButton*>(c);
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(button->caption, r.text);
        }
        if (r.kind == Kind::fader)
        {
            EXPECT_NE(dynamic_cast<QuibSliderComponent*>(c), nullptr);
        }
        if (r.kind == Kind::lockButton)
        {
            EXPECT_NE(dynamic_cast<QuibLockButton*>(c), nullptr);
        }
    }
}

TEST_F(MainPanelBuilt, LabelStylesFontsAndJustifications)
{
    auto& p = open();
    struct Case
    {
        int index;
        const char* typeface;
        float height;
        juce::Justification justification;
    };
    const Case cases[] = {
        {1, "Verdana", 9.4f, juce::Justification::centredRight},
        {2, "Verdana", 12.2f, juce::Justification::centred},
        {3, "Arial Black", 60.4f, juce::Justification::centred},
        {5, "Arial Black", 23.7f, juce::Justification::centred},
        {47, "Arial Black", 23.7f, juce::Justification::centred},
        {10, "Verdana", 12.0f, juce::Justification::centred},
        {20, "Verdana", 12.0f, juce::Justification::centredLeft},
        {119, "Verdana", 12.0f, juce::Justification::centredLeft},
        {178, "Verdana", 12.0f, juce::Justification::centredRight},
        {185, "Verdana", 12.0f, juce::Justification::centredRight},
        {49, "Verdana", 8.5f, juce::Justification::centredLeft},
        {228, "Verdana", 8.5f, juce::Justification::centred},
        {252, "Verdana", 8.5f, juce::Justification::centred},
        {254, "Verdana", 8.5f, juce::Justification::centredLeft},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.index);
        auto& label = p.getChildAs<juce::Label>(c.index);
        EXPECT_EQ(label.getFont().getTypefaceName(), c.typeface);
        EXPECT_FLOAT_EQ(label.getFont().getHeight(), c.height);
        EXPECT_EQ(label.getJustificationType(), c.justification);
        EXPECT_EQ(label.findColour(juce::TextEditor::textColourId), juce::Colours::black);
        EXPECT_EQ(label.findColour(juce::TextEditor::backgroundColourId), juce::Colours::transparentBlack);
    }
    EXPECT_EQ(p.getChildAs<juce::Label>(10).getFont().getTypefaceStyle(), "Bold");
    EXPECT_TRUE(p.getChildAs<juce::Label>(5).getFont().isBold());
    EXPECT_EQ(p.getChildAs<juce::Label>(49).getText(), "OSC III\nHARD SYNC");
}
