// The gui extension: the processor's editor embedded in the host's X11 window. Sizes cross the
// interface in physical pixels: the editor's size scaled by the host's scale factor (set_scale)
// and by JUCE's desktop scale, rounded one way throughout, so that what adjust_size answers,
// set_size takes unchanged and get_size reports back. The editor's own resize limits and aspect ratio answer the host's
// resize questions, and an editor that changes its size asks the host to follow. Main thread;
// JUCE's message thread may be a background thread, so each call takes its lock.
#pragma once

#include "plugin/clap/ClapInterface.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <memory>

class ClapEditorHost
{
public:
    ClapEditorHost(juce::AudioProcessor& processor, const clap::Host& host);
    ~ClapEditorHost();

    static bool isApiSupported(const juce::AudioProcessor& processor, const char* api, bool isFloating);

    // Creates the editor; false without an X display or with an unsupported api.
    bool create(const char* api, bool isFloating);
    void destroy();
    bool isCreated() const { return content != nullptr; }

    bool setScale(double scale);
    bool getSize(uint32_t& width, uint32_t& height) const;
    bool canResize() const;
    bool getResizeHints(clap::GuiResizeHints& hints) const;
    bool adjustSize(uint32_t& width, uint32_t& height) const;
    bool setSize(uint32_t width, uint32_t height);
    bool setParent(const clap::Window& window);
    bool show();
    bool hide();

    class Content;

private:
    struct EditorSize
    {
        int width, height;
    };
    // The editor size for a physical size the host proposes: the largest the editor takes
    // that fits in it, or the smallest it takes when none fits.
    EditorSize fit(uint32_t width, uint32_t height) const;
    // The physical size of an editor length at the current scale.
    uint32_t physicalOf(int editorPixels) const;

    juce::AudioProcessor& processor;
    const clap::Host& host;
    std::unique_ptr<Content> content;
    double hostScale = 1.0;
};
