#include "gui/editor/KvFolderOpener.h"

#if ! JUCE_WINDOWS
 #include <cerrno>
 #include <cstdlib>
 #include <string>
 #include <sys/wait.h>
 #include <unistd.h>

extern char** environ;

namespace
{
// Searched here, before the fork: the child may only make plain system calls.
std::string findOnPath (const char* program)
{
    const auto* path = std::getenv ("PATH");
    const std::string folders = path != nullptr && *path != 0 ? path : "/usr/local/bin:/usr/bin:/bin";

    for (size_t start = 0; start <= folders.size();)
    {
        auto end = folders.find (':', start);
        if (end == std::string::npos)
            end = folders.size();

        const auto folder = folders.substr (start, end - start);

        // An empty or relative entry would depend on the host's working folder.
        if (! folder.empty() && folder[0] == '/')
        {
            const auto candidate = folder + "/" + program;

            if (access (candidate.c_str(), X_OK) == 0)
                return candidate;
        }

        start = end + 1;
    }

    return {};
}
} // namespace
#endif

bool KvFolderOpener::open (const juce::File& folder)
{
   #if JUCE_WINDOWS
    return folder.startAsProcess();
   #else
    const auto program = findOnPath ("xdg-open");

    if (program.empty())
        return false;

    const std::string path = folder.getFullPathName().toStdString();
    char* const argv[] = { const_cast<char*> ("xdg-open"), const_cast<char*> (path.c_str()), nullptr };

    // The host's own files and pipes stay with the host.
    const auto maxFd = (int) juce::jlimit (3L, 65536L, sysconf (_SC_OPEN_MAX));

    // The opener may run as long as the file browser does: a grandchild,
    // re-parented at once, so that no one waits for it and no zombie stays.
    const auto child = fork();

    if (child < 0)
        return false;

    if (child == 0)
    {
        if (fork() == 0)
        {
            setsid();

            for (int fd = 3; fd < maxFd; ++fd)
                close (fd);

            execve (program.c_str(), argv, environ);
        }

        _exit (0);
    }

    int status = 0;
    while (waitpid (child, &status, 0) < 0 && errno == EINTR) {}

    return true;
   #endif
}
