/*
 * Builds an icon button from SVG text, with three copies of the drawing for off, on and hover.
 * Each copy is recoloured by swapping its current colour for a new one. Only the copies that match
 * the toggle and hover state are visible. Momentary buttons set the toggle state on press and
 * clear it on release, with notification, instead of the base button's click toggling.
 */
#include "gui/widgets/QuibIconButtonComponent.h"

namespace
{
// Each of red, green and blue through f, truncated; the alpha of c.
template <typename Channel> juce::Colour mapChannels(juce::Colour c, Channel f)
{
    // The channel mapping is applied to the value as a double and truncated, not rounded. The
    // results here stay within 0..255.
    const auto channel = [&](juce::uint8 v) { return static_cast<juce::uint8>(static_cast<int>(f(double(v)))); };
    return juce::Colour(channel(c.getRed()), channel(c.getGreen()), channel(c.getBlue()), c.getAlpha());
}
} // namespace

juce::Colour QuibIconButtonComponent::darkened(juce::Colour c)
{
    // Each channel times 5/7: 255 becomes 182.14, then 182, and 0 stays 0.
    return mapChannels(c, [](double v) { return v * 5.0 / 7.0; });
}

juce::Colour QuibIconButtonComponent::lightened(juce::Colour c)
{
    // Moves each channel 2/7 of the way toward 255: 0 becomes 255 - 182.14 = 72.86, then 72, and
    // 255 stays 255.
    return mapChannels(c, [](double v) { return 255.0 - (255.0 - v) * 5.0 / 7.0; });
}

QuibIconButtonComponent::QuibIconButtonComponent(const juce::String& svgText, juce::Colour onColourToUse,
                                                 juce::Colour offColour, bool isMomentary)
    : QuibButton(juce::String(), isMomentary)
{
    // Three separate drawables are made from one parse so that each can hold its own colour.
    if (auto svg = juce::XmlDocument::parse(svgText))
    {
        normalImage = juce::Drawable::createFromSVG(*svg);
        onImage = juce::Drawable::createFromSVG(*svg);
        hoverImage = juce::Drawable::createFromSVG(*svg);
    }
    // Either all three images exist or none do, so hasIcon can test normalImage alone for all
    // three.
    if (normalImage == nullptr || onImage == nullptr || hoverImage == nullptr)
    {
        normalImage.reset();
        onImage.reset();
        hoverImage.reset();
    }

    if (hasIcon())
    {
        addAndMakeVisible(*normalImage);
        addAndMakeVisible(*onImage);
        addAndMakeVisible(*hoverImage);
    }
    // The icons are drawn in opaque black, which every image starts from.
    recolour(offColour, onColourToUse, lightened(onColourToUse));
    updateImages();
}

void QuibIconButtonComponent::recolour(juce::Colour normal, juce::Colour on, juce::Colour hover)
{
    if (hasIcon())
    {
        // replaceColour looks for the colour currently stored for that image. That is why the
        // stored colours start as opaque black, the icon's own colour, and are updated right
        // after.
        normalImage->replaceColour(normalColour, normal);
        onImage->replaceColour(onColour, on);
        hoverImage->replaceColour(hoverColour, hover);
    }
    normalColour = normal;
    onColour = on;
    hoverColour = hover;
}

void QuibIconButtonComponent::setIconColour(juce::Colour c)
{
    // An unchanged normal colour returns early. The on and hover colours are always derived from
    // it, so nothing would change.
    if (c == normalColour)
        return;

    // The on colour here is darker than c, unlike the constructor, where it is given directly and
    // hover is its lightened form.
    recolour(c, darkened(c), lightened(c));
    repaint();
}

void QuibIconButtonComponent::updateImages()
{
    if (hasIcon())
    {
        normalImage->setVisible(false);
        onImage->setVisible(false);
        hoverImage->setVisible(false);

        const bool on = getToggleState();
        // Hover shows only while off. The hover image was added last, so it draws over the normal
        // image, which stays visible under it.
        if (hovered && !on)
            hoverImage->setVisible(true);
        (on ? onImage : normalImage)->setVisible(true);
    }
    repaint();
}

void QuibIconButtonComponent::mouseEnter(const juce::MouseEvent&)
{
    hovered = true;
    updateImages();
}

void QuibIconButtonComponent::mouseExit(const juce::MouseEvent&)
{
    hovered = false;
    updateImages();
}

void QuibIconButtonComponent::mouseDown(const juce::MouseEvent& event)
{
    // Pressing drops the hover look; mouseEnter or the next state change brings it back.
    hovered = false;
    updateImages();
    if (!momentary)
    {
        QuibButton::mouseDown(event);
        return;
    }
    // A momentary button is on exactly while held, and listeners hear both edges through
    // sendNotification.
    setToggleState(true, juce::sendNotification);
    repaint();
}

void QuibIconButtonComponent::mouseUp(const juce::MouseEvent& event)
{
    updateImages();
    if (!momentary)
    {
        QuibButton::mouseUp(event);
        return;
    }
    setToggleState(false, juce::sendNotification);
    repaint();
}

void QuibIconButtonComponent::resized()
{
    if (!hasIcon())
        return;
    const auto area = getLocalBounds().toFloat();
    // Each image is scaled to fit the bounds, centred, keeping its proportions.
    for (auto* image : {normalImage.get(), onImage.get(), hoverImage.get()})
        image->setTransformToFit(area, juce::RectanglePlacement::centred);
}
