// KORVAN's entry point: the start-up and shutdown order.

#include <cstdio>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/command_line.h"
#include "app/tmyapp.h"
#include "app/import_command.h"
#include "app/mail_run_command.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/directory_lock.h"
#include "platform/file_system.h"
#include "platform/ncurses_backend.h"
#include "runtime/error_report.h"

namespace korvan {
namespace {

int run(const std::vector<std::string>& args) {
    CommandLine cl = parseCommandLine(args);
    if (cl.help) {
        std::fputs(usageText().c_str(), stdout);
        return 0;
    }
    if (cl.version) {
        std::puts("KORVAN 1.31");
        return 0;
    }
    if (!cl.error.empty()) {
        std::fprintf(stderr, "korvan: %s\n%s", cl.error.c_str(), usageText().c_str());
        return 1;
    }

    // Held until the process ends; the import command too, since it
    // changes the same boards and the same scratch directory.
    DirectoryLock lock;
    if (lock.acquire("", nullptr) == DirectoryLock::Result::InUse) {
        std::string who = lock.owner() ? "KORVAN process " + std::to_string(lock.owner()) : "another KORVAN";
        std::fprintf(stderr, "korvan: %s is in use by %s; only one KORVAN can work in a directory at a time\n",
                     currentDirectory().c_str(), who.c_str());
        return 1;
    }

    installErrorReport();
    setUpTerminalLocale(cl.utf8);
    // Every file step of the program goes through this one.
    RealFileSystem disk;
    if (cl.import) return runImportCommand(cl.packet, disk);
    if (cl.mailRun) return runMailRunCommand(cl.boards, disk);

    std::string err;
    auto backend = NcursesBackend::open(&err);
    if (!backend) {
        std::fprintf(stderr, "korvan: %s\n", err.c_str());
        return 1;
    }
    {
        TMyApp app(*backend, cl, programClock(), disk);
        app.run();
    }
    backend.reset();
    // Leave a clear screen behind, as the program found its own.
    if (::isatty(1)) consoleClear();
    return 0;
}

}  // namespace
}  // namespace korvan

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return korvan::run(args);
}
