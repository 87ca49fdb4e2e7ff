#include "platform/process.h"

#include "platform/file_system.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

namespace korvan {

int runProcess(const ProcessSpec& job, const ProcessOptions& options) {
    if (job.program.empty()) return 127;
    // Everything the child needs is prepared before fork: after it only
    // async-signal-safe calls are allowed.
    // A relative path names a program below our working directory, not
    // below the one the child starts in.
    std::string program = job.program;
    if (!job.workDir.empty() && program.find('/') != std::string::npos && program[0] != '/')
        program = absolutePath(program);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : job.args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const char* workDir = job.workDir.empty() ? nullptr : job.workDir.c_str();

    // While the program runs, the terminal's interrupt (Ctrl-C) and quit
    // keys are for it alone: we ignore them and wait, so an archiver that
    // hangs can be stopped without ending KORVAN.
    struct sigaction ignore {}, oldInt{}, oldQuit{};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGINT, &ignore, &oldInt);
    ::sigaction(SIGQUIT, &ignore, &oldQuit);
    auto restore = [&] {
        ::sigaction(SIGINT, &oldInt, nullptr);
        ::sigaction(SIGQUIT, &oldQuit, nullptr);
    };

    pid_t pid = ::fork();
    if (pid < 0) {
        restore();
        return 127;
    }
    if (pid == 0) {
        // The child gets the keys as we had them: a handler of ours becomes
        // the default at exec, an ignored key stays ignored.
        restore();
        if (options.stdinFromNull) {
            int fd = ::open("/dev/null", O_RDONLY);
            if (fd >= 0) {
                ::dup2(fd, 0);
                if (fd != 0) ::close(fd);
            }
        }
        if (options.stdoutToStderr) ::dup2(2, 1);
        if (workDir && ::chdir(workDir) != 0) ::_exit(127);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            restore();
            return 127;
        }
    }
    restore();
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return 127;
}

}  // namespace korvan
