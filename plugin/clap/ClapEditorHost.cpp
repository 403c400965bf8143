// The X display check needs JUCE's X11 declarations.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "plugin/clap/ClapEditorHost.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <juce_gui_basics/juce_gui_basics.h>
#include <numeric>

namespace
{
float desktopScale()
{
    return juce::Desktop::getInstance().getGlobalScaleFactor();
}

uint32_t toPhysical(int logical)
{
    return static_cast<uint32_t>(std::max(0, juce::roundToInt(static_cast<float>(logical) * desktopScale())));
}

int toLogical(uint32_t physical)
{
    return juce::roundToInt(static_cast<float>(physical) / desktopScale());
}

bool hasDisplay()
{
    auto* windowSystem = juce::XWindowSystem::getInstance();
    return windowSystem != nullptr && windowSystem->getDisplay() != nullptr;
}
} // namespace

// Holds the editor at the top left, scaled by the host's scale factor. The editor's own size
// in whole pixels is the truth: the content's size, and the physical size the host sees, are
// that size times the scale, rounded the same way every time. A scale change never touches
// the editor's size, so the window comes back to the same size with the same scale.
class ClapEditorHost::Content : public juce::Component
{
public:
    Content(juce::AudioProcessor& processor, const clap::Host& hostToUse, float scale)
        : host(hostToUse), hostScale(scale)
    {
        setOpaque(true);
        hostGui = static_cast<const clap::HostGui*>(host.getExtension(&host, clap::kExtGui));
        editor.reset(processor.createEditorIfNeeded());
        if (editor == nullptr)
            return;
        editor->setScaleFactor(scale);
        addAndMakeVisible(editor.get());
        editor->setTopLeftPosition(0, 0);
        followEditor();
    }

    ~Content() override
    {
        if (editor != nullptr)
        {
            juce::PopupMenu::dismissAllActiveMenus();
            editor->processor.editorBeingDeleted(editor.get());
        }
    }

    juce::AudioProcessorEditor* getEditor() const { return editor.get(); }

    // A length of the editor's in the content's pixels.
    int scaled(int editorPixels) const { return juce::roundToInt(static_cast<float>(editorPixels) * hostScale); }
    // The editor length that shows as this many of the content's pixels.
    int unscaled(int contentPixels) const { return juce::roundToInt(static_cast<float>(contentPixels) / hostScale); }
    float getHostScale() const { return hostScale; }

    juce::Rectangle<int> sizeForEditor() const
    {
        return editor != nullptr ? juce::Rectangle<int>(scaled(editor->getWidth()), scaled(editor->getHeight()))
                                 : juce::Rectangle<int>();
    }

    void setEditorScale(float scale)
    {
        if (editor == nullptr)
            return;
        hostScale = scale;
        {
            const juce::ScopedValueSetter<bool> settingChild(resizingChild, true);
            editor->setScaleFactor(scale);
        }
        followEditor();
    }

    void setEditorSize(int width, int height)
    {
        if (editor == nullptr)
            return;
        {
            const juce::ScopedValueSetter<bool> settingChild(resizingChild, true);
            editor->setSize(width, height);
        }
        followEditor();
    }

    void paint(juce::Graphics& g) override { g.fillAll(juce::Colours::black); }

    // Resized from outside (the window system): the editor takes the size that shows as it.
    void resized() override
    {
        if (editor == nullptr || resizingParent)
            return;
        const juce::ScopedValueSetter<bool> settingChild(resizingChild, true);
        editor->setSize(unscaled(getWidth()), unscaled(getHeight()));
        lastBounds = getLocalBounds();
    }

    // The editor changed its own size (its scale menu, for one): the host's window follows.
    void childBoundsChanged(juce::Component*) override
    {
        if (resizingChild || editor == nullptr)
            return;
        const auto wanted = sizeForEditor();
        if (wanted == lastBounds)
            return;
        if (hostGui != nullptr && hostGui->requestResize != nullptr &&
            hostGui->requestResize(&host, toPhysical(wanted.getWidth()), toPhysical(wanted.getHeight())))
            followEditor();
    }

private:
    void followEditor()
    {
        lastBounds = sizeForEditor();
        const juce::ScopedValueSetter<bool> settingOwnSize(resizingParent, true);
        setBounds(lastBounds);
    }

    const clap::Host& host;
    const clap::HostGui* hostGui = nullptr;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    float hostScale = 1.0f;
    juce::Rectangle<int> lastBounds;
    bool resizingChild = false, resizingParent = false;
};

ClapEditorHost::ClapEditorHost(juce::AudioProcessor& processorToUse, const clap::Host& hostToUse)
    : processor(processorToUse), host(hostToUse)
{}

ClapEditorHost::~ClapEditorHost()
{
    destroy();
}

bool ClapEditorHost::isApiSupported(const juce::AudioProcessor& processor, const char* api, bool isFloating)
{
    return !isFloating && api != nullptr && std::strcmp(api, clap::kWindowApiX11) == 0 && processor.hasEditor();
}

bool ClapEditorHost::create(const char* api, bool isFloating)
{
    if (content != nullptr || !isApiSupported(processor, api, isFloating))
        return false;
    const juce::MessageManagerLock lock;
    if (!hasDisplay())
        return false;
    auto made = std::make_unique<Content>(processor, host, static_cast<float>(hostScale));
    if (made->getEditor() == nullptr)
        return false;
    content = std::move(made);
    return true;
}

void ClapEditorHost::destroy()
{
    if (content == nullptr)
        return;
    const juce::MessageManagerLock lock;
    content.reset();
}

bool ClapEditorHost::setScale(double scale)
{
    if (!(scale > 0.0) || !std::isfinite(scale))
        return false;
    hostScale = scale;
    if (content != nullptr)
    {
        const juce::MessageManagerLock lock;
        content->setEditorScale(static_cast<float>(scale));
    }
    return true;
}

bool ClapEditorHost::getSize(uint32_t& width, uint32_t& height) const
{
    if (content == nullptr)
        return false;
    const juce::MessageManagerLock lock;
    const auto bounds = content->sizeForEditor();
    width = toPhysical(bounds.getWidth());
    height = toPhysical(bounds.getHeight());
    return true;
}

bool ClapEditorHost::canResize() const
{
    return content != nullptr && content->getEditor()->isResizable();
}

bool ClapEditorHost::getResizeHints(clap::GuiResizeHints& hints) const
{
    if (!canResize())
        return false;
    hints = {true, true, false, 0, 0};
    if (const auto* constrainer = content->getEditor()->getConstrainer())
    {
        const double ratio = constrainer->getFixedAspectRatio();
        if (ratio > 0.0)
        {
            // The ratio as a fraction of whole numbers, to four decimals.
            const auto width = static_cast<uint32_t>(std::lround(ratio * 10000.0));
            const auto divisor = std::gcd(width, 10000u);
            hints.preserveAspectRatio = true;
            hints.aspectRatioWidth = width / divisor;
            hints.aspectRatioHeight = 10000u / divisor;
        }
    }
    return true;
}

ClapEditorHost::EditorSize ClapEditorHost::fit(uint32_t width, uint32_t height) const
{
    auto* editor = content->getEditor();
    // The largest editor lengths whose physical size lies within the given one.
    auto largestWithin = [this](uint32_t physical) {
        physical = std::min(physical, 1u << 20); // far beyond any screen
        int length = content->unscaled(toLogical(physical));
        while (length > 0 && physicalOf(length) > physical)
            --length;
        while (physicalOf(length + 1) <= physical)
            ++length;
        return length;
    };
    int w = largestWithin(width), h = largestWithin(height);

    const auto* constrainer = editor->getConstrainer();
    if (constrainer == nullptr)
        return {w, h};
    const double ratio = constrainer->getFixedAspectRatio();
    if (!(ratio > 0.0))
        return {juce::jlimit(constrainer->getMinimumWidth(), constrainer->getMaximumWidth(), w),
                juce::jlimit(constrainer->getMinimumHeight(), constrainer->getMaximumHeight(), h)};

    // The height follows the width as the editor's constrainer has it; the widest such pair
    // that fits, kept within the limits (which may make it larger than asked).
    auto heightFor = [ratio](int editorWidth) { return juce::roundToInt(editorWidth / ratio); };
    w = std::min(w, static_cast<int>(std::floor((h + 0.5) * ratio)));
    while (w > 1 && heightFor(w) > h)
        --w;
    const int minW =
        std::max(constrainer->getMinimumWidth(), static_cast<int>(std::ceil(constrainer->getMinimumHeight() * ratio)));
    const int maxW =
        std::min(constrainer->getMaximumWidth(), static_cast<int>(std::floor(constrainer->getMaximumHeight() * ratio)));
    w = juce::jlimit(minW, std::max(minW, maxW), w);
    return {w, heightFor(w)};
}

uint32_t ClapEditorHost::physicalOf(int editorPixels) const
{
    return toPhysical(content->scaled(editorPixels));
}

bool ClapEditorHost::adjustSize(uint32_t& width, uint32_t& height) const
{
    if (content == nullptr)
        return false;
    const juce::MessageManagerLock lock;
    if (!content->getEditor()->isResizable())
        return getSize(width, height);
    const auto fitted = fit(width, height);
    width = physicalOf(fitted.width);
    height = physicalOf(fitted.height);
    return true;
}

bool ClapEditorHost::setSize(uint32_t width, uint32_t height)
{
    if (content == nullptr)
        return false;
    uint32_t currentWidth = 0, currentHeight = 0;
    getSize(currentWidth, currentHeight);
    if (width == currentWidth && height == currentHeight)
        return true;
    if (!canResize())
        return false;
    // Only a size the editor can take exactly: what adjust_size answers.
    const juce::MessageManagerLock lock;
    const auto fitted = fit(width, height);
    if (physicalOf(fitted.width) != width || physicalOf(fitted.height) != height)
        return false;
    content->setEditorSize(fitted.width, fitted.height);
    return true;
}

bool ClapEditorHost::setParent(const clap::Window& window)
{
    if (content == nullptr || window.api == nullptr || std::strcmp(window.api, clap::kWindowApiX11) != 0 ||
        window.x11 == 0)
        return false;
    const juce::MessageManagerLock lock;
    content->addToDesktop(0, reinterpret_cast<void*>(window.x11));
    return content->isOnDesktop();
}

bool ClapEditorHost::show()
{
    if (content == nullptr)
        return false;
    const juce::MessageManagerLock lock;
    content->setVisible(true);
    return true;
}

bool ClapEditorHost::hide()
{
    if (content == nullptr)
        return false;
    const juce::MessageManagerLock lock;
    content->setVisible(false);
    return true;
}
