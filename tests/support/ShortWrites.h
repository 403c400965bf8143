// Writes cut short, as a nearly full disk cuts them, without root: a child process whose files may
// not grow past a limit (RLIMIT_FSIZE). With SIGXFSZ ignored, the write that crosses the limit
// stores what fits and returns a short count, and the next one fails with EFBIG; with the signal's
// default action the process is killed there, as a host killed mid-write would be. And a child
// killed outright (SIGKILL) once it has done some of its work, as a user ends a hung scan.
#pragma once

#include <csignal>
#include <cstdio>
#include <functional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace shortwrites
{
enum class AtTheLimit
{
    writeFails,  // SIGXFSZ ignored: short writes, then EFBIG
    processDies, // SIGXFSZ's default action: the process ends there
};

struct ChildEnd
{
    bool finished = false; // it returned (false: a signal ended it)
    bool workSucceeded = false;
    int signal = 0;
};

// Runs work() in a forked child whose files may not grow past limit bytes; work returns whether
// it succeeded. The child leaves with _exit, so nothing of the parent's is torn down twice.
template <typename Work> ChildEnd inChild(rlim_t limit, AtTheLimit atTheLimit, Work&& work)
{
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0)
    {
        std::signal(SIGXFSZ, atTheLimit == AtTheLimit::writeFails ? SIG_IGN : SIG_DFL);
        rlimit limits{};
        getrlimit(RLIMIT_FSIZE, &limits);
        limits.rlim_cur = limit;
        if (setrlimit(RLIMIT_FSIZE, &limits) != 0)
            _exit(3);
        _exit(work() ? 0 : 1);
    }
    ChildEnd end;
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child)
        return end;
    end.finished = WIFEXITED(status) && WEXITSTATUS(status) <= 1;
    end.workSucceeded = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    end.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    return end;
}

// Runs work() in a forked child and kills it with SIGKILL as soon as reached() holds. The child
// runs in short steps: the parent stops it (SIGSTOP) to ask reached(), so the answer cannot
// change while it is asked and the child never runs far past the point.
template <typename Work> ChildEnd killedWhen(const std::function<bool()>& reached, Work&& work)
{
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0)
        _exit(work() ? 0 : 1);
    ChildEnd end;
    if (child < 0)
        return end;
    int status = 0;
    for (;;)
    {
        kill(child, SIGSTOP);
        if (waitpid(child, &status, WUNTRACED) != child || !WIFSTOPPED(status))
            break; // it ended before it was stopped
        if (reached())
        {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            break;
        }
        kill(child, SIGCONT);
        usleep(200);
    }
    end.finished = WIFEXITED(status) && WEXITSTATUS(status) <= 1;
    end.workSucceeded = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    end.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    return end;
}
} // namespace shortwrites
