#pragma once
/// TMyApp is KORVAN's application object: it builds the menu bar (in the
/// configured language) and the status line, opens the start-up windows,
/// handles the application-wide commands and takes a packet from its
/// archive to an open message window.

#include <memory>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "managers/manager_host.h"
#include "reader/msg_view.h"
#include "runtime/sound.h"
#include "tv/tprogram.h"
#include "ui/services.h"
#include "ui/windowed_port.h"

namespace korvan {

class TTimeView;
class Clock;

class TMyApp : public TApplication, public MsgViewHost, public ManagerHost {
public:
    /// Builds the application on `backend`: the first menu bar (English),
    /// loads KORVAN.CFG, the clock when `commandLine.showClock`, the menu bar
    /// again in the configured language, the palette and KORVAN.COL.
    /// Every file step goes through `fs`.
    TMyApp(ScreenBackend& backend, CommandLine commandLine, const Clock& clock, FileSystem& fs);
    ~TMyApp() override;

    /// Opens the INFO window and the two managers, handles the command line,
    /// then runs the event loop.
    void run() override;
    /// Everything run() does before the event loop (for tests).
    void start();
    void handleEvent(TEvent& event) override;
    void getEvent(TEvent& event) override;
    void idle() override;
    /// A hangup or termination: every message editor's unsent text is kept
    /// as a draft, the terminal restored, and the program ends.
    [[noreturn]] void endProgram(int sig) override;
    /// Keeps the unsent text of every open message editor as a draft;
    /// returns how many were kept. Failures go to `problems`.
    int keepUnsentDrafts(std::vector<std::string>* problems);
    /// At start: swap files nobody holds go, texts left without a header
    /// become drafts, and new drafts are announced.
    void tidyLeftovers();

    // Own operations.
    void enter_box(const std::string& bbsId);
    void open_named_packet(const std::string& name);
    void show_help();
    void disable_cmds(const TCommandSet& commands);
    void enable_cmds(const TCommandSet& commands);
    void rebuild_menu();
    void show_welcome(const std::string& bbsId);
    void show_goodbye(const std::string& bbsId);
    void about_box();
    void open_packet();
    void load_colours();
    void remove_system();
    void load_config();
    void command_line();
    void EditCtrlFile(const std::string& name);
    void setup();
    void programs();
    void colour_dialog();

    // What the message window and the managers ask of the application.
    void showWelcome(const std::string& bbsId) override { show_welcome(bbsId); }
    void showGoodbye(const std::string& bbsId) override { show_goodbye(bbsId); }
    void playTune(Tune tune) override;
    int buildRep(const OpenBoard& board) override;
    void openReplies(const std::shared_ptr<OpenBoard>& board) override;
    void manageAreas(OpenBoard& board) override;
    void openNewFiles(const std::shared_ptr<OpenBoard>& board, const std::string& path) override;
    void compose(std::uint16_t command, TMsgView& view) override;
    void openNamedPacket(const std::string& path) override { open_named_packet(path); }
    void enterBoard(const std::string& bbsId) override { enter_box(bbsId); }
    void editConnection(const std::string& bbsId) override;
    /// Packet > Mail run: every board's REP up, its packet down and
    /// imported; the first board imported opens as after Open.
    void mailRun();

    /// The open message window, if any.
    TMsgView* messageWindow() const;

    /// The stored application palette (before the views' rewrite).
    const std::string& storedPalette() const { return storedPalette_; }
    void setStoredPalette(const std::string& palette);

    TTimeView* ClockView = nullptr;
    std::string CurrentBbsId;
    std::string CurrentUser;
    /// What the windows reach: configuration, user port, desktop, the open
    /// board (named in the status line).
    Services& services() { return services_; }

private:
    void showScreen(const std::string& bbsId, const char* file);
    void dosShell();
    void setScreenLines(bool lines4350);
    void openMessageWindow(const std::string& bbsId, bool freshPacket);

    CommandLine commandLine_;
    const Clock& clock_;
    FileSystem& fs_;
    WindowedPort port_;
    TerminalPort hardware_;
    Sound sound_;
    Services services_;
    std::string storedPalette_;
    std::vector<std::uint8_t> colourDialogPosition_;
    bool helpInUse_ = false;
};

}  // namespace korvan
