// The X display check needs JUCE's X11 declarations.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "plugin/clap/ClapEditorHost.h"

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

// Holds the editor at the top left and takes the size that contains it (the editor may carry
// a scale transform). Mirrors JUCE's own plug-in wrappers, so an editor behaves the same here.
class ClapEditorHost::Content : public juce::Component
{
public:
    Content(juce::AudioProcessor& processor, const clap::Host& hostToUse, float scale) : host(hostToUse)
    {
        setOpaque(true);
        hostGui = static_cast<const clap::HostGui*>(host.getExtension(&host, clap::kExtGui));
        editor.reset(processor.createEditorIfNeeded());
        if (editor == nullptr)
            return;
        editor->setScaleFactor(scale);
        addAndMakeVisible(editor.get());
        editor->setTopLeftPosition(0, 0);
        lastBounds = sizeToContainEditor();
        const juce::ScopedValueSetter<bool> settingOwnSize(resizingParent, true);
        setBounds(lastBounds);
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

    juce::Rectangle<int> sizeToContainEditor() const
    {
        return editor != nullptr ? getLocalArea(editor.get(), editor->getLocalBounds()) : juce::Rectangle<int>();
    }

    void setEditorScale(float scale)
    {
        if (editor == nullptr)
            return;
        const auto previous = editor->getLocalArea(this, lastBounds);
        {
            const juce::ScopedValueSetter<bool> settingChild(resizingChild, true);
            editor->setScaleFactor(scale);
            editor->setBounds(previous.withPosition(0, 0));
        }
        lastBounds = sizeToContainEditor();
        const juce::ScopedValueSetter<bool> settingOwnSize(resizingParent, true);
        setBounds(lastBounds);
    }

    void paint(juce::Graphics& g) override { g.fillAll(juce::Colours::black); }

    void resized() override
    {
        if (editor == nullptr || resizingParent)
            return;
        const juce::ScopedValueSetter<bool> settingChild(resizingChild, true);
        editor->setBounds(editor->getLocalArea(this, getLocalBounds()).withPosition(0, 0));
        lastBounds = getLocalBounds();
    }

    // The editor changed its own size (its scale menu, for one): the host's window follows.
    void childBoundsChanged(juce::Component*) override
    {
        if (resizingChild)
            return;
        const auto wanted = sizeToContainEditor();
        if (wanted == lastBounds)
            return;
        lastBounds = wanted;
        if (hostGui != nullptr && hostGui->requestResize != nullptr &&
            hostGui->requestResize(&host, toPhysical(wanted.getWidth()), toPhysical(wanted.getHeight())))
        {
            const juce::ScopedValueSetter<bool> settingOwnSize(resizingParent, true);
            setBounds(wanted.withPosition(0, 0));
        }
    }

private:
    const clap::Host& host;
    const clap::HostGui* hostGui = nullptr;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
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
    const auto bounds = content->sizeToContainEditor();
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

bool ClapEditorHost::adjustSize(uint32_t& width, uint32_t& height) const
{
    if (content == nullptr)
        return false;
    const juce::MessageManagerLock lock;
    auto* editor = content->getEditor();
    if (!editor->isResizable())
        return getSize(width, height);

    // The asked size in the editor's own units, limited and kept in proportion by its
    // constrainer, then back to the host's pixels.
    auto asked =
        editor->getLocalArea(content.get(), juce::Rectangle<int>(toLogical(width), toLogical(height)).toFloat());
    float w = asked.getWidth(), h = asked.getHeight();
    if (const auto* constrainer = editor->getConstrainer())
    {
        const auto minW = static_cast<float>(constrainer->getMinimumWidth());
        const auto maxW = static_cast<float>(constrainer->getMaximumWidth());
        const auto minH = static_cast<float>(constrainer->getMinimumHeight());
        const auto maxH = static_cast<float>(constrainer->getMaximumHeight());
        w = juce::jlimit(minW, maxW, w);
        h = juce::jlimit(minH, maxH, h);
        if (const auto ratio = static_cast<float>(constrainer->getFixedAspectRatio()); ratio > 0.0f)
        {
            if (w / h > ratio)
            {
                w = h * ratio;
                if (w < minW || w > maxW)
                {
                    w = juce::jlimit(minW, maxW, w);
                    h = w / ratio;
                }
            }
            else
            {
                h = w / ratio;
                if (h < minH || h > maxH)
                {
                    h = juce::jlimit(minH, maxH, h);
                    w = h * ratio;
                }
            }
        }
    }
    const auto fitted = content->getLocalArea(editor, juce::Rectangle<float>(w, h)).getSmallestIntegerContainer();
    width = toPhysical(fitted.getWidth());
    height = toPhysical(fitted.getHeight());
    return true;
}

bool ClapEditorHost::setSize(uint32_t width, uint32_t height)
{
    if (content == nullptr)
        return false;
    uint32_t currentWidth = 0, currentHeight = 0;
    getSize(currentWidth, currentHeight);
    if (!canResize())
        return width == currentWidth && height == currentHeight;
    const juce::MessageManagerLock lock;
    content->setSize(toLogical(width), toLogical(height));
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
