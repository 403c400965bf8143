// Helpers for the headless editor tests: synthetic mouse events, running pending messages,
// rendering a component to an image, probing its pixels and writing pictures for people.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>

namespace juce
{
// JUCE's own dispatch of one pending message (Linux message loop). Declared here because
// the only public loops either never return or need modal loops.
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
} // namespace juce

namespace guiprobe
{
// Delivers every message posted so far (async updates, command messages, callAsync).
inline void runPendingMessages()
{
    for (int i = 0; i < 1000 && juce::dispatchNextMessageOnSystemQueue(true); ++i)
    {}
}

inline juce::MouseEvent mouseAt(juce::Component& component, juce::Point<float> position,
                                juce::Point<float> downPosition, bool dragged = false)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), position,
                            juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier),
                            juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                            juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                            juce::MouseInputSource::defaultTiltY, &component, &component, now, downPosition, now, 1,
                            dragged);
}

inline juce::MouseEvent mouseAt(juce::Component& component, juce::Point<float> position)
{
    return mouseAt(component, position, position);
}

inline juce::MouseEvent mouseAtCentre(juce::Component& component)
{
    return mouseAt(component, component.getLocalBounds().getCentre().toFloat());
}

// The component drawn on an opaque background, as a screen would show it.
inline juce::Image render(juce::Component& component, juce::Colour background = juce::Colour(0xffafaca7))
{
    juce::Image image(juce::Image::ARGB, juce::jmax(1, component.getWidth()), juce::jmax(1, component.getHeight()),
                      true);
    juce::Graphics g(image);
    g.fillAll(background);
    component.paintEntireComponent(g, false);
    return image;
}

inline bool near(juce::Colour a, juce::Colour b, int tolerance)
{
    return std::abs(a.getRed() - b.getRed()) <= tolerance && std::abs(a.getGreen() - b.getGreen()) <= tolerance &&
           std::abs(a.getBlue() - b.getBlue()) <= tolerance && std::abs(a.getAlpha() - b.getAlpha()) <= tolerance;
}

inline bool contains(const juce::Image& image, juce::Colour colour, juce::Rectangle<int> area = {})
{
    if (area.isEmpty())
        area = image.getBounds();
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (image.getPixelAt(x, y) == colour)
                return true;
    return false;
}

// Writes a PNG into the build folder's pictures/ for a person to look at.
inline juce::File writePicture(const juce::Image& image, const juce::String& fileName)
{
    const auto folder = juce::File(BRENOR_GUI_PICTURES);
    folder.createDirectory();
    const auto file = folder.getChildFile(fileName);
    file.deleteFile();
    juce::FileOutputStream out(file);
    juce::PNGImageFormat().writeImageToStream(image, out);
    return file;
}
} // namespace guiprobe
