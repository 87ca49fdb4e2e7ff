#include "platform/process.h"

#include "platform/file_system.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

namespace korvan {
namespace {

// Enough for the last few lines an archiver writes when it fails.
constexpr std::size_t kTailBytes = 4096;

void closeFd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

// Reads the child's captured output until both pipes close: standard
// output into `output`, standard error passed on to ours (the user sees it
// as before) and its end kept in `tail`.
void drain(int& outFd, int& errFd, std::string* output, std::string* tail) {
    char buf[4096];
    while (outFd >= 0 || errFd >= 0) {
        pollfd fds[2];
        nfds_t n = 0;
        if (outFd >= 0) fds[n++] = {outFd, POLLIN, 0};
        if (errFd >= 0) fds[n++] = {errFd, POLLIN, 0};
        if (::poll(fds, n, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        for (nfds_t i = 0; i < n; ++i) {
            if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            ssize_t got = ::read(fds[i].fd, buf, sizeof buf);
            if (got < 0 && errno == EINTR) continue;
            bool isOut = fds[i].fd == outFd;
            if (got <= 0) {
                closeFd(isOut ? outFd : errFd);
                continue;
            }
            if (isOut) {
                output->append(buf, static_cast<std::size_t>(got));
                continue;
            }
            for (ssize_t done = 0; done < got;) {
                ssize_t w = ::write(2, buf + done, static_cast<std::size_t>(got - done));
                if (w < 0 && errno == EINTR) continue;
                if (w <= 0) break;
                done += w;
            }
            tail->append(buf, static_cast<std::size_t>(got));
            if (tail->size() > 2 * kTailBytes) tail->erase(0, tail->size() - kTailBytes);
        }
    }
    closeFd(outFd);
    closeFd(errFd);
}

}  // namespace

std::string lastLines(const std::string& text, int count) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        std::size_t last = line.find_last_not_of(" \t");
        if (last != std::string::npos) lines.push_back(line.substr(0, last + 1));
        start = end + 1;
    }
    std::string out;
    std::size_t from = lines.size() > static_cast<std::size_t>(count) ? lines.size() - count : 0;
    for (std::size_t i = from; i < lines.size(); ++i) out += (out.empty() ? "" : "\n") + lines[i];
    return out;
}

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

    // Pipes for what is captured; made before the fork, closed on exec.
    int outPipe[2] = {-1, -1}, errPipe[2] = {-1, -1};
    auto closePipes = [&] {
        for (int* p : {outPipe, errPipe}) {
            closeFd(p[0]);
            closeFd(p[1]);
        }
    };
    if ((job.output && ::pipe2(outPipe, O_CLOEXEC) != 0) || (job.errorTail && ::pipe2(errPipe, O_CLOEXEC) != 0)) {
        closePipes();
        return 127;
    }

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
        closePipes();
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
        // Standard output goes where our standard error goes before that
        // is redirected: only the program's own error output is captured.
        if (options.stdoutToStderr) ::dup2(2, 1);
        if (outPipe[1] >= 0) ::dup2(outPipe[1], 1);
        if (errPipe[1] >= 0) ::dup2(errPipe[1], 2);
        if (workDir && ::chdir(workDir) != 0) ::_exit(127);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    closeFd(outPipe[1]);
    closeFd(errPipe[1]);
    std::string output, tail;
    drain(outPipe[0], errPipe[0], &output, &tail);
    if (job.output) *job.output = std::move(output);
    if (job.errorTail) *job.errorTail = lastLines(tail, kErrorTailLines);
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
