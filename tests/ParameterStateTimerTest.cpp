// The parameter state starts a timer that walks its parameters on the message thread, which
// need not be the thread that makes the state: a host may make the plug-in on its own main
// thread while the framework's message thread runs beside it. A state whose parameters take a
// while to make (here one parameter pauses, as a loaded machine may pause the maker) must not
// be walked before they are all made; the thread sanitizer sees the walk. The timer still runs
// once they are.
#include "support/BareProcessor.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

namespace
{
// Longer than the timer's period (100 ms), so a timer started before the parameters are made
// would walk them meanwhile.
constexpr auto kPause = std::chrono::milliseconds(250);

class SlowParameter : public juce::AudioParameterFloat
{
public:
    explicit SlowParameter(const juce::String& id)
        : juce::AudioParameterFloat(juce::ParameterID{id, 1}, id, 0.0f, 1.0f, 0.5f)
    {}

    float getDefaultValue() const override
    {
        if (!paused)
        {
            paused = true;
            std::this_thread::sleep_for(kPause);
        }
        return convertTo0to1(0.5f);
    }

private:
    mutable bool paused = false;
};

TEST(ParameterStateTimer, WalksTheParametersOnlyOnceTheyAreAllMade)
{
    // The framework's message thread, as a plug-in's own thread runs it beside the host's.
    std::promise<void> running;
    std::thread messageThread([&running] {
        auto* manager = juce::MessageManager::getInstance();
        manager->setCurrentThreadAsMessageThread();
        running.set_value();
        manager->runDispatchLoop();
    });
    running.get_future().wait();

    {
        juce::AudioProcessorValueTreeState::ParameterLayout layout;
        for (int i = 0; i < 40; ++i)
            layout.add(std::make_unique<juce::AudioParameterFloat>(juce::ParameterID{"p" + juce::String(i), 1}, "p",
                                                                   0.0f, 1.0f, 0.5f));
        layout.add(std::make_unique<SlowParameter>("slow"));
        for (int i = 40; i < 80; ++i)
            layout.add(std::make_unique<juce::AudioParameterFloat>(juce::ParameterID{"p" + juce::String(i), 1}, "p",
                                                                   0.0f, 1.0f, 0.5f));
        BareProcessor processor;
        juce::AudioProcessorValueTreeState state(processor, nullptr, "STATE", std::move(layout));
        // The timer runs once they are made: it writes a changed value into the state's tree.
        state.getParameter("p79")->setValueNotifyingHost(0.75f);
        bool written = false;
        for (int i = 0; i < 100 && !written; ++i)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            std::promise<bool> seen;
            juce::MessageManager::callAsync([&] {
                const auto value = state.state.getChildWithProperty("id", "p79").getProperty("value");
                seen.set_value(static_cast<float>(value) == 0.75f);
            });
            written = seen.get_future().get();
        }
        EXPECT_TRUE(written);
    }

    juce::MessageManager::getInstance()->stopDispatchLoop();
    messageThread.join();
    juce::MessageManager::deleteInstance();
}
} // namespace
