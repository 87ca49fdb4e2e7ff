/*
 * Runs the mail run on the console. runMailRunCommand loads the configuration as --import does,
 * then installs SIGINT and SIGTERM handlers that only set the interrupted flag. MailRun gets hooks
 * that read that flag, ask for passwords on /dev/tty and, only when standard input is a terminal,
 * ask yes/no questions there. The boards come from the parameters, or from knownBoards when none
 * are given. Each board gets one line on standard error, and any failure makes the exit status 1.
 * The old signal handlers are put back before returning.
 */
#include "app/mail_run_command.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include "app/console_port.h"
#include "mailrun/mail_run.h"
#include "msgbase/import_journal.h"
#include "msgbase/systems_list.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/disk.h"
#include "platform/file_system.h"
#include "platform/unique_fd.h"
#include "settings/config.h"

namespace korvan {
namespace {

// The flag is atomic because the signal handler writes it while the run and askTerminal read it.
std::atomic<bool> interrupted{false};

void onInterrupt(int) { interrupted = true; }

// The console port with a progress line on a terminal and the trust
// question asked there; other questions are answered as --import answers them.
class MailRunConsolePort : public ConsolePort {
public:
    // Progress lines are drawn only when standard input and standard error are both terminals, so
    // a redirected log gets no "\r" or escape codes.
    explicit MailRunConsolePort(bool terminal) : terminal_(terminal && ::isatty(2)) {}
    void beginProgress(std::string_view title) override { title_ = title; }
    void stepProgress(std::string_view line) override {
        if (!terminal_) return;
        // "\r" returns to the start of the line and "\033[K" erases the rest, so each step
        // overwrites the one before it.
        std::fprintf(stderr, "\r%s: %s\033[K", title_.c_str(), cp437ForTerminal(line).c_str());
        shown_ = true;
    }
    void endProgress() override {
        // A newline is written only after something was drawn, so the next message starts on a
        // fresh line.
        if (shown_) std::fputs("\n", stderr);
        shown_ = false;
    }

private:
    bool terminal_;
    bool shown_ = false;
    std::string title_;
};

// Reads a line from the terminal; without echo for a password.
bool askTerminal(FileSystem& fs, const std::string& prompt, bool echo, std::string* answer, std::string* err) {
    // /dev/tty is used so the question reaches the user even when standard input or output is
    // redirected. O_NOCTTY keeps it from becoming the controlling terminal.
    UniqueFd tty = fs.open("/dev/tty", O_RDWR | O_CLOEXEC | O_NOCTTY);
    if (!tty || !::isatty(tty.get())) {
        *err = "no terminal to ask on";
        return false;
    }
    termios old{};
    bool restore = false;
    // Echo is turned off only when the old settings could be read, and restore is set only when
    // the change took effect.
    if (!echo && ::tcgetattr(tty.get(), &old) == 0) {
        termios quiet = old;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        restore = ::tcsetattr(tty.get(), TCSAFLUSH, &quiet) == 0;
    }
    (void)!::write(tty.get(), prompt.data(), prompt.size());
    answer->clear();
    char c;
    bool ok = false;
    for (;;) {
        ssize_t n = ::read(tty.get(), &c, 1);
        // A read broken by some other signal is retried. Ctrl-C or SIGTERM sets interrupted, so
        // the loop ends with no answer.
        if (n < 0 && errno == EINTR && !interrupted) continue;
        // End of input or a read error ends the question without an answer.
        if (n <= 0) break;
        if (c == '\n' || c == '\r') {
            ok = true;
            break;
        }
        *answer += c;
    }
    // The newline is written because the Enter that ended a hidden answer was not echoed.
    if (restore) {
        ::tcsetattr(tty.get(), TCSAFLUSH, &old);
        (void)!::write(tty.get(), "\n", 1);
    }
    if (!ok) *err = "the terminal gave no answer";
    return ok;
}

}  // namespace

int runMailRunCommand(const std::vector<std::string>& boards, FileSystem& fs) {
    bool terminal = ::isatty(0) != 0;
    MailRunConsolePort port(terminal);
    TConfigRec& cfg = config();
    loadConfig(kConfigFileName, currentDirectory(), &cfg, &port, fs);
    applyRunTimeCopies(cfg);
    for (const Status& told : recoverImports(cfg.MsgBasePath, kSystemsInf, fs)) port.ask(told.text(), mfError | mfOKButton);

    struct sigaction action{}, oldInt{}, oldTerm{};
    action.sa_handler = onInterrupt;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGINT, &action, &oldInt);
    ::sigaction(SIGTERM, &action, &oldTerm);

    MailRunHooks hooks;
    // Ctrl-C and SIGTERM reach MailRun only through this hook.
    hooks.cancelled = [] { return interrupted.load(); };
    hooks.askPassword = [&fs](const std::string& user, const std::string& host, std::string* password,
                              std::string* err) {
        return askTerminal(fs, "Password for " + user + " at " + host + ": ", false, password, err);
    };
    if (terminal) {
        hooks.confirm = [&fs](const std::string& question) {
            std::size_t start = 0;
            while (start <= question.size()) {
                std::size_t end = question.find('\n', start);
                if (end == std::string::npos) end = question.size();
                std::fprintf(stderr, "%s\n", cp437ForTerminal(question.substr(start, end - start)).c_str());
                start = end + 1;
            }
            std::string answer, err;
            // Only "y", "Y" and "yes" count as Yes. An empty answer, any other text or a failed
            // terminal counts as No.
            return askTerminal(fs, "[y/N] ", true, &answer, &err) && (answer == "y" || answer == "Y" || answer == "yes");
        };
    }
    MailRun run(port, cfg, programClock(), hooks, kBoardLinksFile, kSystemsInf, fs);

    std::vector<std::string> names = boards;
    int status = 0;
    // When no boards are named, the known boards are run. Failing to read them, or finding none,
    // makes the status 1.
    if (names.empty()) {
        std::string err;
        names = run.knownBoards(&err);
        if (!err.empty()) {
            std::fprintf(stderr, "korvan: %s\n", err.c_str());
            status = 1;
        } else if (names.empty()) {
            std::fprintf(stderr, "korvan: no board has connection settings in %s; name one by its packet's URL\n",
                         kBoardLinksFile);
            status = 1;
        }
    }
    for (const std::string& name : names) {
        // Once interrupted, each remaining board gets a "cancelled" line and counts as a failure.
        if (interrupted) {
            std::fprintf(stderr, "korvan: %s: not run: cancelled\n", name.c_str());
            status = 1;
            continue;
        }
        BoardOutcome out = run.runBoard(name);
        if (out.ok) {
            std::string what = out.uploaded ? "REP sent, " : "";
            // For example, resumedAt 4096 adds " (continued after 4096 bytes)", giving "korvan: B:
            // REP sent, P fetched (continued after 4096 bytes) and imported".
            std::string resumed =
                out.resumedAt > 0 ? " (continued after " + std::to_string(out.resumedAt) + " bytes)" : "";
            std::fprintf(stderr, "korvan: %s: %s%s fetched%s and imported\n", out.bbsId.c_str(), what.c_str(),
                         out.packet.c_str(), resumed.c_str());
        } else {
            std::fprintf(stderr, "korvan: %s\n", out.message().c_str());
            status = 1;
        }
    }
    ::sigaction(SIGINT, &oldInt, nullptr);
    ::sigaction(SIGTERM, &oldTerm, nullptr);
    return status;
}

}  // namespace korvan
