// JUCE's Linux message-thread helpers need the X11 declarations.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "plugin/clap/ClapMessageLoop.h"

#include <juce_gui_basics/juce_gui_basics.h>

// clang-format off
#include <juce_audio_plugin_client/utility/juce_LinuxMessageThread.h>
#include <juce_events/native/juce_linux_EventLoopInternal.h>
// clang-format on

#include <algorithm>
#include <vector>

namespace
{
// The polling period asked of a host that drives the loop by timer; hosts may lengthen it.
constexpr uint32_t kTimerPeriodMs = 10;

// The hosts that offered their run loop, across all instances. JUCE's file descriptors are
// registered with the first of them; when it goes, with the next. All on the main thread,
// except that JUCE may report a changed descriptor set from its message thread, which is the
// host's main thread once a host is attached.
class HostRunLoops : private juce::LinuxEventLoopInternal::Listener
{
public:
    HostRunLoops() { juce::LinuxEventLoopInternal::registerLinuxEventLoopListener(*this); }

    ~HostRunLoops() override
    {
        juce::LinuxEventLoopInternal::deregisterLinuxEventLoopListener(*this);
        // No host loop left: the background thread serves JUCE's messages again.
        if (!messageThread->isRunning())
            messageThread->start();
    }

    // False when the host took none of JUCE's descriptors: its loop could not serve them.
    bool add(const clap::Host* host, const clap::HostPosixFdSupport* fdSupport)
    {
        refresh([&] { loops.push_back({host, fdSupport}); });
        if (registeredFds.empty())
        {
            remove(host);
            return false;
        }
        takeMessageThread();
        return true;
    }

    void remove(const clap::Host* host)
    {
        refresh([&] {
            loops.erase(std::remove_if(loops.begin(), loops.end(), [host](auto& l) { return l.host == host; }),
                        loops.end());
        });
    }

    void dispatch(int fd)
    {
        takeMessageThread();
        juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd(fd);
    }

private:
    struct Loop
    {
        const clap::Host* host;
        const clap::HostPosixFdSupport* fdSupport;
    };

    // The calling thread (the host's main thread) becomes JUCE's message thread.
    void takeMessageThread()
    {
        if (juce::MessageManager::getInstance()->isThisTheMessageThread())
            return;
        if (messageThread->isRunning())
            messageThread->stop();
        juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
    }

    void fdCallbacksChanged() override
    {
        refresh([] {});
    }

    // The interface has no way to move single descriptors between loops, so every change
    // unregisters them all and registers the current set with the first loop again.
    template <typename Change> void refresh(Change&& change)
    {
        const juce::ScopedLock lock(mutex);
        if (registeredWith.host != nullptr)
            for (const int fd : registeredFds)
                registeredWith.fdSupport->unregisterFd(registeredWith.host, fd);
        registeredFds.clear();
        registeredWith = {};

        change();

        if (loops.empty())
            return;
        registeredWith = loops.front();
        for (const int fd : juce::LinuxEventLoopInternal::getRegisteredFds())
            if (registeredWith.fdSupport->registerFd(registeredWith.host, fd, clap::kFdRead | clap::kFdError))
                registeredFds.push_back(fd);
    }

    juce::SharedResourcePointer<juce::MessageThread> messageThread;
    juce::CriticalSection mutex;
    std::vector<Loop> loops;
    Loop registeredWith{};
    std::vector<int> registeredFds;
};
} // namespace

struct ClapMessageLoop::Shared
{
    juce::SharedResourcePointer<juce::MessageThread> messageThread;
};

struct ClapMessageLoop::Attachment
{
    const clap::Host* host = nullptr;
    // Exactly one of the two, or neither for a host that offers no loop.
    std::unique_ptr<juce::SharedResourcePointer<HostRunLoops>> fdLoops;
    std::unique_ptr<juce::SharedResourcePointer<juce::HostDrivenEventLoop>> timerLoop;
    const clap::HostTimerSupport* timerSupport = nullptr;
    clap::Id timerId = clap::kInvalidId;
};

ClapMessageLoop::ClapMessageLoop() : shared(std::make_unique<Shared>()) {}

ClapMessageLoop::~ClapMessageLoop()
{
    detach();
}

void ClapMessageLoop::attach(const clap::Host& host)
{
    detach();
    auto next = std::make_unique<Attachment>();
    next->host = &host;

    const auto* fdSupport =
        static_cast<const clap::HostPosixFdSupport*>(host.getExtension(&host, clap::kExtPosixFdSupport));
    const auto* timerSupport =
        static_cast<const clap::HostTimerSupport*>(host.getExtension(&host, clap::kExtTimerSupport));

    if (fdSupport != nullptr && fdSupport->registerFd != nullptr && fdSupport->unregisterFd != nullptr)
    {
        next->fdLoops = std::make_unique<juce::SharedResourcePointer<HostRunLoops>>();
        if (!(*next->fdLoops)->add(&host, fdSupport))
            next->fdLoops.reset();
    }
    if (next->fdLoops == nullptr && timerSupport != nullptr && timerSupport->registerTimer != nullptr &&
        timerSupport->unregisterTimer != nullptr)
    {
        clap::Id id = clap::kInvalidId;
        if (timerSupport->registerTimer(&host, kTimerPeriodMs, &id))
        {
            next->timerLoop = std::make_unique<juce::SharedResourcePointer<juce::HostDrivenEventLoop>>();
            next->timerSupport = timerSupport;
            next->timerId = id;
        }
    }
    attachment = std::move(next);
}

void ClapMessageLoop::detach()
{
    if (attachment == nullptr)
        return;
    if (attachment->fdLoops != nullptr)
        (*attachment->fdLoops)->remove(attachment->host);
    if (attachment->timerSupport != nullptr)
        attachment->timerSupport->unregisterTimer(attachment->host, attachment->timerId);
    attachment.reset();
}

void ClapMessageLoop::onFd(int fd)
{
    if (attachment != nullptr && attachment->fdLoops != nullptr)
        (*attachment->fdLoops)->dispatch(fd);
}

void ClapMessageLoop::onTimer(clap::Id timerId)
{
    if (attachment != nullptr && attachment->timerLoop != nullptr && timerId == attachment->timerId)
        (*attachment->timerLoop)->processPendingEvents();
}

bool ClapMessageLoop::runsOnHostLoop() const
{
    return attachment != nullptr && (attachment->fdLoops != nullptr || attachment->timerLoop != nullptr);
}
