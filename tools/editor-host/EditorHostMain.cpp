// A minimal plug-in host that opens a VST3 plug-in's editor in a real window, for the test
// that drives the editor with a pointer under a virtual X display. It reports where the
// editor sits on the screen and the watched parameter's value, and closes the editor when
// told to on its standard input, as a host would when the user closes the window.
//
//   editor-host --plugin <file.vst3> --watch <parameter name>
//
// Prints, one line each: "value <v>" and "connections <n>" (the modulation connections in
// the plug-in's state, -1 when the state cannot be read) at start, "editor <x> <y> <width>
// <height>" once the window is up and again for every "report" on standard input, "value
// <v>" and "connections <n>" again after the editor was closed ("close" on standard input, or
// end of input), then "closed".
#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <string>

namespace
{
// The plug-in's view attaches and takes its size asynchronously: the editor counts as open
// once its size has held for a few checks.
constexpr int kCheckMilliseconds = 250;
constexpr int kStableChecks = 4;

int fail(const juce::String& message)
{
    std::fprintf(stderr, "editor-host: %s\n", message.toRawUTF8());
    return 1;
}

void say(const juce::String& line)
{
    std::printf("%s\n", line.toRawUTF8());
    std::fflush(stdout);
}

class HostWindow : public juce::DocumentWindow, private juce::Timer
{
public:
    explicit HostWindow(juce::AudioProcessorEditor* editor)
        : juce::DocumentWindow("Brenor editor", juce::Colours::black, 0)
    {
        setUsingNativeTitleBar(true);
        setContentOwned(editor, true);
        setTopLeftPosition(40, 40);
        setVisible(true);
        startTimer(kCheckMilliseconds);
    }

    void closeButtonPressed() override { juce::MessageManager::getInstance()->stopDispatchLoop(); }

    void reportEditorBounds()
    {
        const auto bounds = getContentComponent()->getScreenBounds();
        say("editor " + juce::String(bounds.getX()) + " " + juce::String(bounds.getY()) + " " +
            juce::String(bounds.getWidth()) + " " + juce::String(bounds.getHeight()));
    }

private:
    void timerCallback() override
    {
        const auto size = getContentComponent()->getBounds().getBottomRight();
        stableChecks = size == lastSize && size.x > 16 && size.y > 16 ? stableChecks + 1 : 0;
        lastSize = size;
        if (stableChecks < kStableChecks)
            return;
        stopTimer();
        reportEditorBounds();
    }

    juce::Point<int> lastSize;
    int stableChecks = 0;
};

// Carries out "report" on the message thread; "close" or the end of standard input stops
// the message loop.
class CommandReader : public juce::Thread
{
public:
    explicit CommandReader(HostWindow& windowToReport) : juce::Thread("commands"), window(windowToReport) {}

    void run() override
    {
        std::string line;
        while (std::getline(std::cin, line) && line != "close")
            if (line == "report")
                juce::MessageManager::callAsync([this] { window.reportEditorBounds(); });
        juce::MessageManager::callAsync([] { juce::MessageManager::getInstance()->stopDispatchLoop(); });
    }

private:
    HostWindow& window;
};

juce::AudioProcessorParameter* findParameter(juce::AudioPluginInstance& instance, const juce::String& name)
{
    for (auto* parameter : instance.getParameters())
        if (parameter->getName(1024) == name)
            return parameter;
    return nullptr;
}

// The number of modulation connections in the plug-in's state: the host keeps the plug-in's
// own bytes ("VC2!", a 32-bit length and the preset document) base64-coded inside its XML.
int countConnections(juce::AudioPluginInstance& instance)
{
    juce::MemoryBlock hostState;
    instance.getStateInformation(hostState);
    const auto xml = juce::AudioProcessor::getXmlFromBinary(hostState.getData(), static_cast<int>(hostState.getSize()));
    const auto* component = xml != nullptr ? xml->getChildByName("IComponent") : nullptr;
    // The host's own base64 form (MemoryBlock::toBase64Encoding), not the standard one.
    juce::MemoryBlock pluginState;
    if (component == nullptr || !pluginState.fromBase64Encoding(component->getAllSubText()))
        return -1;

    // The VST3 wrapper puts a VST2-style chunk header in front of the plug-in's bytes.
    const auto* start = static_cast<const char*>(pluginState.getData());
    const auto* end = start + pluginState.getSize();
    const char magic[] = {'V', 'C', '2', '!'};
    const auto* found = std::search(start, end, std::begin(magic), std::end(magic));
    constexpr std::ptrdiff_t kHeader = 8;
    if (end - found <= kHeader)
        return -1;
    const auto length = static_cast<std::ptrdiff_t>(juce::ByteOrder::littleEndianInt(found + 4));
    if (length > end - found - kHeader)
        return -1;
    const auto document = juce::parseXML(juce::String::fromUTF8(found + kHeader, static_cast<int>(length)));
    if (document == nullptr)
        return -1;
    const auto* matrix = document->getChildByName("matrix");
    return matrix != nullptr ? matrix->getNumChildElements() : 0;
}

int run(const juce::File& pluginFile, const juce::String& watchedName)
{
    juce::AudioPluginFormatManager formats;
    formats.addFormat(new juce::VST3PluginFormat());

    juce::OwnedArray<juce::PluginDescription> types;
    formats.getFormat(0)->findAllTypesForFile(types, pluginFile.getFullPathName());
    if (types.isEmpty())
        return fail("not a loadable VST3 plug-in: " + pluginFile.getFullPathName());

    juce::String error;
    auto instance = formats.createPluginInstance(*types[0], 44100.0, 512, error);
    if (instance == nullptr)
        return fail("cannot load " + pluginFile.getFullPathName() + ": " + error);

    auto* watched = findParameter(*instance, watchedName);
    if (watched == nullptr)
        return fail("no parameter named " + watchedName);
    say("value " + juce::String(watched->getValue(), 6));
    say("connections " + juce::String(countConnections(*instance)));

    auto* editor = instance->createEditorIfNeeded();
    if (editor == nullptr)
        return fail("the plug-in has no editor");

    {
        HostWindow window(editor);
        CommandReader commands(window);
        commands.startThread();
        juce::MessageManager::getInstance()->runDispatchLoop();
        commands.stopThread(100);
    }

    say("value " + juce::String(watched->getValue(), 6));
    say("connections " + juce::String(countConnections(*instance)));
    instance.reset();
    say("closed");
    return 0;
}
} // namespace

int main(int argc, char* argv[])
{
    juce::String plugin, watch;
    for (int i = 1; i + 1 < argc; i += 2)
    {
        const juce::String flag(argv[i]);
        if (flag == "--plugin")
            plugin = argv[i + 1];
        else if (flag == "--watch")
            watch = argv[i + 1];
    }
    if (plugin.isEmpty() || watch.isEmpty())
        return fail("usage: editor-host --plugin <file.vst3> --watch <parameter name>");

    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    return run(juce::File::getCurrentWorkingDirectory().getChildFile(plugin), watch);
}
