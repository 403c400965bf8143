/*
 * Supplies one process-wide look-and-feel. It is created on first use after the desktop, and it
 * can be installed as the default. It maps font names to three embedded typefaces and scales popup
 * menus by menuScale. It also draws multi-line labels line by line, and it styles the tab buttons,
 * the tab text in any orientation, and the table header columns.
 */
#include "gui/widgets/QuibLookAndFeel.h"

#include "BinaryData.h"

#include <atomic>

namespace
{
// The only live instance; it is null until getInstance creates one and again after that one is
// destroyed.
std::atomic<QuibLookAndFeel*> instance{nullptr};
juce::CriticalSection instanceLock;

struct FaceData
{
    QuibLookAndFeel::Face face;
    const char* data;
    int size;
};

// Embedded font data for each face. getTypefaceForFont looks up the row for the face that faceFor
// picks.
const FaceData kFaces[] = {
    {QuibLookAndFeel::Face::regular, BinaryData::DejaVuSans_ttf, BinaryData::DejaVuSans_ttfSize},
    {QuibLookAndFeel::Face::bold, BinaryData::DejaVuSansBold_ttf, BinaryData::DejaVuSansBold_ttfSize},
    {QuibLookAndFeel::Face::black, BinaryData::ariblk_ttf, BinaryData::ariblk_ttfSize},
};
} // namespace

// Only "dejavubold" is matched ignoring case; "Arial Black" and "Verdana" must match exactly.
// Verdana draws with the bold face, and every other name, including an empty one, gets the regular
// face.
QuibLookAndFeel::Face QuibLookAndFeel::faceFor(const juce::String& typefaceName)
{
    if (typefaceName.equalsIgnoreCase("dejavubold"))
        return Face::bold;
    if (typefaceName == "Arial Black")
        return Face::black;
    if (typefaceName == "Verdana")
        return Face::bold;
    return Face::regular;
}

QuibLookAndFeel& QuibLookAndFeel::getInstance()
{
    // The atomic load lets calls after the first skip the lock. The second load under the lock
    // keeps two threads racing on the first call from creating two objects.
    if (auto* existing = instance.load())
        return *existing;

    const juce::ScopedLock lock(instanceLock);
    if (auto* existing = instance.load())
        return *existing;

    // The desktop must outlive this object: shutdown deletes in reverse order of creation,
    // and the destructor hands the default look-and-feel back to the desktop.
    juce::Desktop::getInstance();
    auto* created = new QuibLookAndFeel();
    instance.store(created);
    return *created;
}

void QuibLookAndFeel::installAsDefault()
{
    auto& lookAndFeel = getInstance();
    if (&juce::LookAndFeel::getDefaultLookAndFeel() == &lookAndFeel)
        return;
    juce::LookAndFeel::setDefaultLookAndFeel(&lookAndFeel);
    // Clearing the cache makes fonts already resolved be looked up again through
    // getTypefaceForFont, so they pick up the embedded faces.
    juce::Typeface::clearTypefaceCache();
}

QuibLookAndFeel::~QuibLookAndFeel()
{
    auto* self = this;
    // Clears the instance pointer only if it still points to this object, so a later instance is
    // not cleared.
    instance.compare_exchange_strong(self, nullptr);

    // The desktop was created first, so it still exists here, also during shutdown. A plug-in
    // unloads on a host thread that need not hold the message manager's lock, and the desktop
    // may only be told under it; there, its weak reference lets go of the default by itself.
    if (juce::MessageManager::existsAndIsLockedByCurrentThread() && &juce::LookAndFeel::getDefaultLookAndFeel() == this)
        juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
}

juce::Typeface::Ptr QuibLookAndFeel::getTypefaceForFont(const juce::Font& font)
{
    const auto face = faceFor(font.getTypefaceName());
    for (const auto& row : kFaces)
        if (row.face == face)
            return juce::Typeface::createSystemTypefaceFor(row.data, static_cast<size_t>(row.size));
    return LookAndFeel_V3::getTypefaceForFont(font);
}

juce::CaretComponent* QuibLookAndFeel::createCaretComponent(juce::Component* keyFocusOwner)
{
    auto* caret = new juce::CaretComponent(keyFocusOwner);
    // The text caret is always white, whatever the editor's colours.
    caret->setColour(juce::CaretComponent::caretColourId, juce::Colour(0xffffffff));
    return caret;
}

void QuibLookAndFeel::drawPopupMenuBackground(juce::Graphics& g, int, int)
{
    g.fillAll(findColour(juce::PopupMenu::backgroundColourId));
}

juce::Font QuibLookAndFeel::getPopupMenuFont()
{
    // menuScale sets both the font and, below, the item height, so the menu grows as one piece: at
    // 1.5 the font is 24 and items are 30 px tall.
    return juce::Font(16.0f * menuScale, juce::Font::bold);
}

void QuibLookAndFeel::getIdealPopupMenuItemSize(const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                                int& idealWidth, int& idealHeight)
{
    LookAndFeel_V3::getIdealPopupMenuItemSize(text, isSeparator, standardMenuItemHeight, idealWidth, idealHeight);
    // The width is the base class's ideal for the text; only the height is replaced, truncated to
    // whole pixels.
    idealHeight = static_cast<int>(20.0f * menuScale);
}

bool QuibLookAndFeel::shouldPopupMenuScaleWithTargetComponent(const juce::PopupMenu::Options& options)
{
    const auto* target = options.getTargetComponent();
    // A menu follows its target's scale unless that scale is below kSmallestMenuScale. A menu with
    // no target uses the scaling.
    return target == nullptr || juce::Component::getApproximateScaleFactorForComponent(target) >= kSmallestMenuScale;
}

juce::Font QuibLookAndFeel::getLabelFont(juce::Label& label)
{
    return label.getFont().withHorizontalScale(0.9f);
}

void QuibLookAndFeel::drawLabel(juce::Graphics& g, juce::Label& label)
{
    const auto text = label.getText();
    // Labels being edited and single-line labels keep the base drawing; only multi-line text is
    // laid out here.
    if (label.isBeingEdited() || !text.containsAnyOf("\r\n"))
    {
        LookAndFeel_V3::drawLabel(g, label);
        return;
    }
    const auto font = getLabelFont(label);
    const auto area = getLabelBorderSize(label).subtractedFrom(label.getLocalBounds()).toFloat();
    juce::StringArray lines;
    lines.addLines(text);
    const float lineHeight = font.getHeight();
    // The block is the font height times the line count: three lines of a 14 px font need 42 px.
    const float blockHeight = lineHeight * static_cast<float>(lines.size());
    if (blockHeight > area.getHeight())
    {
        // More lines than fit: JUCE's own layout decides what shows.
        LookAndFeel_V3::drawLabel(g, label);
        return;
    }

    g.fillAll(label.findColour(juce::Label::backgroundColourId));
    const float alpha = label.isEnabled() ? 1.0f : 0.5f;
    g.setColour(label.findColour(juce::Label::textColourId).withMultipliedAlpha(alpha));
    g.setFont(font);

    // The block of lines stands where JUCE puts it; only the wrapping differs.
    const auto justification = label.getJustificationType();
    float top = area.getY();
    // Places the block vertically as a whole. With 60 px of room and a 28 px block, centred starts
    // 16 px down and bottom starts 32 px down.
    if (justification.testFlags(juce::Justification::verticallyCentred))
        top += (area.getHeight() - blockHeight) * 0.5f;
    else if (justification.testFlags(juce::Justification::bottom))
        top += area.getHeight() - blockHeight;
    const auto lineJustification =
        juce::Justification(justification.getOnlyHorizontalFlags() | juce::Justification::verticallyCentred);
    juce::GlyphArrangement glyphs;
    for (int i = 0; i < lines.size(); ++i)
        glyphs.addFittedText(font, lines[i], area.getX(), top + lineHeight * static_cast<float>(i), area.getWidth(),
                             lineHeight, lineJustification, 1, label.getMinimumHorizontalScale());
    glyphs.draw(g);

    g.setColour(label.findColour(juce::Label::outlineColourId).withMultipliedAlpha(alpha));
    // The outline is drawn as a plain rectangle around the whole label, half-transparent with the
    // text when disabled.
    g.drawRect(label.getLocalBounds());
}

void QuibLookAndFeel::drawTabButton(juce::TabBarButton& button, juce::Graphics& g, bool isMouseOver, bool isMouseDown)
{
    const auto area = button.getActiveArea().toFloat();
    g.setColour(findColour(borderColourId));
    // The tab body is 4 px narrower and 2 px shorter than the active area and offset 1 px, which
    // leaves a gap between neighbouring tabs.
    g.fillRoundedRectangle(area.getX() + 1.0f, area.getY() + 1.0f, area.getWidth() - 4.0f, area.getHeight() - 2.0f,
                           4.0f);
    drawTabButtonText(button, g, isMouseOver, isMouseDown);
}

void QuibLookAndFeel::drawTabButtonText(juce::TabBarButton& button, juce::Graphics& g, bool, bool)
{
    const auto area = button.getTextArea().toFloat();
    auto length = area.getWidth();
    auto depth = area.getHeight();
    const auto orientation = button.getTabbedButtonBar().getOrientation();
    // In a vertical bar the text runs along the tab's height, so length and depth swap before
    // fitting.
    if (button.getTabbedButtonBar().isVertical())
        std::swap(length, depth);

    auto font = juce::Font("Arial Black", 23.7f, juce::Font::bold).withHorizontalScale(0.9f);
    // The text is underlined when the tab button itself has keyboard focus.
    font.setUnderline(button.hasKeyboardFocus(false));

    juce::AffineTransform transform;
    const auto halfPi = juce::MathConstants<float>::halfPi;
    // Left tabs rotate the text a quarter turn counter-clockwise about the bottom-left corner so
    // it reads upward. Right tabs rotate it clockwise about the top-right corner so it reads
    // downward.
    if (orientation == juce::TabbedButtonBar::TabsAtLeft)
        transform = transform.rotated(-halfPi).translated(area.getX(), area.getBottom());
    else if (orientation == juce::TabbedButtonBar::TabsAtRight)
        transform = transform.rotated(halfPi).translated(area.getRight(), area.getY());
    else
        transform = transform.translated(area.getX(), area.getY());

    // A colour counts as set when either the button or this look-and-feel specifies it. Otherwise
    // the text contrasts with the tab's background.
    const auto specified = [&](int id) { return button.isColourSpecified(id) || isColourSpecified(id); };
    juce::Colour colour;
    if (button.isFrontTab() && specified(juce::TabbedButtonBar::frontTextColourId))
        colour = findColour(juce::TabbedButtonBar::frontTextColourId);
    else if (specified(juce::TabbedButtonBar::tabTextColourId))
        colour = findColour(juce::TabbedButtonBar::tabTextColourId);
    else
        colour = button.getTabBackgroundColour().contrasting();

    g.setColour(colour);
    g.setFont(font);
    g.addTransform(transform);
    // The text may use one line per 12 px of depth, at least one: a 30 px deep tab allows 2 lines.
    g.drawFittedText(button.getButtonText().trim(), 0, 0, static_cast<int>(length), static_cast<int>(depth),
                     juce::Justification::centred, juce::jmax(1, static_cast<int>(depth) / 12));
}

void QuibLookAndFeel::createTabButtonShape(juce::TabBarButton& button, juce::Path& path, bool, bool)
{
    const auto w = static_cast<float>(button.getActiveArea().getWidth());
    const auto h = static_cast<float>(button.getActiveArea().getHeight());

    // Corners in drawing order, per orientation: the open side faces the tab's content.
    juce::Point<float> corners[4];
    switch (button.getTabbedButtonBar().getOrientation())
    {
        case juce::TabbedButtonBar::TabsAtLeft:
            corners[0] = {w, 0}, corners[1] = {0, 0}, corners[2] = {0, h}, corners[3] = {w, h};
            break;
        case juce::TabbedButtonBar::TabsAtRight:
            corners[0] = {0, 0}, corners[1] = {w, 0}, corners[2] = {w, h}, corners[3] = {0, h};
            break;
        case juce::TabbedButtonBar::TabsAtBottom:
            corners[0] = {0, 0}, corners[1] = {0, h}, corners[2] = {w, h}, corners[3] = {w, 0};
            break;
        case juce::TabbedButtonBar::TabsAtTop:
        default:
            corners[0] = {0, h}, corners[1] = {0, 0}, corners[2] = {w, 0}, corners[3] = {w, h};
            break;
    }

    juce::Path shape;
    shape.startNewSubPath(corners[0]);
    for (int i = 1; i < 4; ++i)
        shape.lineTo(corners[i]);
    shape.closeSubPath();
    // Only the outline's corners are rounded, by 2 px; the open side stays straight.
    path = shape.createPathWithRoundedCorners(2.0f);
}

void QuibLookAndFeel::drawTableHeaderColumn(juce::Graphics& g, juce::TableHeaderComponent& header,
                                            const juce::String& columnName, int, int width, int height, bool, bool,
                                            int columnFlags)
{
    g.fillAll(header.findColour(juce::TableHeaderComponent::highlightColourId));

    // The text keeps 20 px clear on each side; a column narrower than 40 px gets no text area.
    juce::Rectangle<int> textArea(20, 0, juce::jmax(0, width - 40), height);

    const bool forwards = (columnFlags & juce::TableHeaderComponent::sortedForwards) != 0;
    const bool backwards = (columnFlags & juce::TableHeaderComponent::sortedBackwards) != 0;
    if (forwards || backwards)
    {
        // The sort arrow takes up to half the header height from the text area's right end, less 2
        // px on each side.
        const auto arrowArea = textArea.removeFromRight(juce::jmin(textArea.getWidth(), height / 2)).reduced(2);
        if (!arrowArea.isEmpty())
        {
            juce::Path arrow;
            // Negative y is upward, so a forwards sort draws an upward triangle and a backwards
            // sort a downward one; it is scaled to fit the arrow area.
            arrow.addTriangle(0.0f, 0.0f, 0.5f, forwards ? -0.8f : 0.8f, 1.0f, 0.0f);
            g.setColour(juce::Colour(0x99000000));
            g.fillPath(arrow, arrow.getTransformToScaleToFit(arrowArea.toFloat(), true));
        }
    }

    if (textArea.isEmpty())
        return;
    g.setColour(header.findColour(juce::TableHeaderComponent::textColourId));
    // "dejavubold" resolves to the embedded bold face through faceFor. The size is half the header
    // height.
    g.setFont(juce::Font("dejavubold", static_cast<float>(height) * 0.5f, juce::Font::bold));
    g.drawFittedText(columnName, textArea, juce::Justification::centredLeft, 1);
}
