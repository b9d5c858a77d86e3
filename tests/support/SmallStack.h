#pragma once

#include <pthread.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

namespace kvtest
{
/** Runs `work` in a forked child, on a thread with a stack of `stackBytes`, as a
    host's audio thread may have. A stack overflow then ends the child, not the
    test run. Returns "" when the work finished, else how the child ended.

    Everything `work` uses should exist before the call: the child only runs it. */
inline std::string runOnSmallStack (size_t stackBytes, const std::function<void()>& work)
{
    const auto child = fork();

    if (child < 0)
        return "fork failed";

    if (child == 0)
    {
        pthread_attr_t attributes;
        pthread_attr_init (&attributes);
        pthread_attr_setstacksize (&attributes, stackBytes);

        pthread_t thread;
        auto body = [] (void* arg) -> void*
        {
            (*static_cast<const std::function<void()>*> (arg))();
            return nullptr;
        };

        if (pthread_create (&thread, &attributes, body, const_cast<std::function<void()>*> (&work)) != 0)
            _exit (3);

        pthread_join (thread, nullptr);
        _exit (0);
    }

    int status = 0;
    if (waitpid (child, &status, 0) != child)
        return "waitpid failed";

    if (WIFSIGNALED (status))
        return "killed by signal " + std::to_string (WTERMSIG (status));

    if (WIFEXITED (status) && WEXITSTATUS (status) != 0)
        return "exit code " + std::to_string (WEXITSTATUS (status));

    return {};
}
} // namespace kvtest
