// tvdemo: the windowing library in a real terminal. Shows the program's menu
// bar and status line over a desktop with a few windows; every menu command
// that has no real handler yet shows a box naming it. Ctrl-O opens a stand-in
// message window, which enables the message commands until it is closed.
//
//   tvdemo [--german]

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

#include "settings/language.h"
#include "app/menus.h"
#include "reader/msg_view.h"
#include "platform/ncurses_backend.h"
#include "tv/msgbox.h"
#include "tv/tdesktop.h"
#include "tv/tdialog.h"
#include "tv/tprogram.h"
#include "tv/tstatictext.h"
#include "tv/twindow.h"
#include "ui/language_texts.h"

namespace korvan {
namespace {

// Empty whenever no message window is open. DemoMessageWindow sets it to DEMO and clears it again,
// and the status-line hint shows it.
std::string gBoard;

// Returns a new window whose text fills it minus a one-cell border. The grow mode makes the text
// follow the lower-right corner when the window is resized.
TWindow* textWindow(TRect r, const std::string& title, int number, const std::string& text) {
    auto* w = new TWindow(r, title, number);
    TRect inner = w->getExtent();
    inner.grow(-1, -1);
    auto* t = new TStaticText(inner, text);
    t->growMode = gfGrowHiX | gfGrowHiY;
    w->insert(t);
    return w;
}

/// Stands in for a board's message window: while it is open the message
/// commands work and opening another packet does not.
class DemoMessageWindow : public TWindow {
public:
    // Enables the message commands and disables 107 and 135 for as long as the window lives; the
    // destructor reverses both and clears gBoard.
    explicit DemoMessageWindow(TRect r) : TWindow(r, "Message", 3) {
        TRect inner = getExtent();
        inner.grow(-1, -1);
        auto* t = new TStaticText(inner, "A stand-in for the message window.\r"
                                         "The message commands are enabled while it is open.");
        t->growMode = gfGrowHiX | gfGrowHiY;
        insert(t);
        enableCommands(messageCommandSet());
        disableCommands(TCommandSet{107, 135});
        gBoard = "DEMO";
    }
    ~DemoMessageWindow() override {
        disableCommands(messageCommandSet());
        enableCommands(TCommandSet{107, 135});
        gBoard.clear();
    }
};

// Runs $SHELL, or /bin/sh when it is unset or empty, and returns the waitpid status. If fork
// fails, no wait happens and 0 is returned.
int runShell() {
    std::puts("DOS shell. Enter EXIT to return to KORVAN");
    // Flushed before fork so the prompt is not left in a buffer that the child would inherit and
    // print again.
    std::fflush(stdout);
    const char* shell = std::getenv("SHELL");
    if (!shell || !*shell) shell = "/bin/sh";
    pid_t pid = fork();
    if (pid == 0) {
        execl(shell, shell, static_cast<char*>(nullptr));
        // Reached only when execl fails; _exit leaves the inherited stdio buffers and exit
        // handlers alone.
        _exit(127);
    }
    int status = 0;
    if (pid > 0) waitpid(pid, &status, 0);
    return status;
}

class DemoApp : public TApplication {
public:
    explicit DemoApp(ScreenBackend& backend)
        : TApplication(backend, TProgInit{&buildStatusLine, &buildMenuBar, nullptr}) {
        // No message window exists yet, so the message commands start off.
        disableCommands(messageCommandSet());
        // The help context argument is ignored; with gBoard set to DEMO the hint reads System :
        // DEMO.
        statusLine->hintHook = [](std::uint16_t) {
            return gBoard.empty() ? std::string() : "System : " + gBoard;
        };
        auto* info = textWindow(TRect(12, 1, 70, 7), " INFO ", wnNoNumber,
                                "  KORVAN, V 1.31 - windowing demo\r"
                                "  F10 or Alt+letter opens the menus; Alt-X quits.");
        info->flags = 0;
        deskTop->insert(info);
        deskTop->insert(textWindow(TRect(2, 8, 40, 18), "First", 1, "Window one.\rMove: drag the title.\rAlt-1 selects it."));
        deskTop->insert(textWindow(TRect(30, 10, 76, 20), "Second", 2, "Window two.\rCtrl-O opens a message window."));
    }

    void handleEvent(TEvent& event) override {
        // The base class sees the event first, and only what is still an evCommand afterwards
        // reaches the switch.
        TApplication::handleEvent(event);
        if (event.what != evCommand) return;
        std::uint16_t cmd = event.message.command;
        switch (cmd) {
            case 100:
                messageBox("\x03KORVAN V1.31\rWindowing library demo", mfInformation | mfOKButton);
                break;
            case 107: {
                TRect r = deskTop->getExtent();
                insertWindow(new DemoMessageWindow(r));
                break;
            }
            case 146:
                runSuspended(runShell);
                break;
            case 103:
                // Commands 103 and 104 ask the backend for an 80-column screen of 25 or 50 lines.
                backend().requestSize(80, 25);
                break;
            case 104:
                backend().requestSize(80, 50);
                break;
            default:
                // Commands below 100 pass on uncleared. Any other unhandled one, such as 152,
                // shows a box reading Command 152.
                if (cmd < 100) return;
                messageBox("Command %d", {static_cast<long>(cmd)}, mfInformation | mfOKButton);
                break;
        }
        clearEvent(event);
    }
};

}  // namespace
}  // namespace korvan

int main(int argc, char** argv) {
    using namespace korvan;
    // --german may appear anywhere among the arguments and is applied before installLanguageTexts
    // and before the app builds its menus.
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--german") == 0) setLanguage(kGerman);
    installLanguageTexts();
    std::string err;
    auto backend = NcursesBackend::open(&err);
    if (!backend) {
        std::fprintf(stderr, "%s\n", err.c_str());
        return 1;
    }
    {
        // The block ends the app's life before backend.reset(), so no view outlives the backend it
        // draws with.
        DemoApp app(*backend);
        app.run();
    }
    backend.reset();
    return 0;
}
