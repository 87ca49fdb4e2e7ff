#include "app/tmyapp.h"
#include "app/mail_run_dialogs.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "app/colour_dialog.h"
#include "app/colour_scheme.h"
#include "app/config_dialog.h"
#include "ui/command_table.h"
#include "ui/language_texts.h"
#include "ui/list_window.h"
#include "ui/services.h"
#include "settings/config.h"
#include "settings/language.h"
#include "settings/text_ids.h"
#include "app/menus.h"
#include "app/ttimeview.h"
#include "editor/editor_dialog.h"
#include "editor/editor_window.h"
#include "intake/packet_intake.h"
#include "managers/area_management.h"
#include "msgbase/import_journal.h"
#include "msgbase/systems_list.h"
#include "outgoing/open_board.h"
#include "managers/board_chooser.h"
#include "managers/pkt_manager.h"
#include "managers/system_manager.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/file_system.h"
#include "platform/process.h"
#include "platform/swap_store.h"
#include "platform/terminal_restore.h"
#include "replies/rep_window.h"
#include "replies/edit_msg.h"
#include "replies/message_actions.h"
#include "replies/file_request.h"
#include "replies/printer.h"
#include "replies/reply_handler.h"
#include "runtime/operation.h"
#include "tv/msgbox.h"
#include "tv/tfiledialog.h"
#include "tv/thelpwindow.h"
#include "tv/tdesktop.h"
#include "tv/tmenuview.h"
#include "tv/tstatictext.h"
#include "tv/tstatusline.h"
#include "tv/twindow.h"

namespace korvan {
namespace {

// The About box's closing line, kept scrambled in the program.
constexpr unsigned char kClosingLine[] = {0x12, 0x3B, 0x2A, 0x2A, 0x23, 0x7A, 0x28,
                                          0x3F, 0x3B, 0x3E, 0x33, 0x34, 0x3D, 0x7B};
constexpr unsigned char kScramble = 0x5A;

}  // namespace

TMyApp::TMyApp(ScreenBackend& backend, CommandLine commandLine, const Clock& clock, FileSystem& fs)
    : TApplication(backend, TProgInit{&buildStatusLine, &buildMenuBar, nullptr}),
      commandLine_(std::move(commandLine)),
      clock_(clock),
      fs_(fs),
      port_(*this),
      hardware_([this] { this->backend().bell(); }),
      sound_(hardware_),
      services_(config(), port_, *this, fs) {
    setOperation("TMyApp.init");
    // The editors' questions and dialogs go where every window's do.
    EditorDialogProc = editorDialogs(services_);
    sound_.adlib_detect();
    sound_.save_palette();
    installLanguageTexts();
    load_config();
    {
        // Made even with "/NC", which only stops its updates: the area stays blank.
        TRect r = getExtent();
        r.a.x = r.b.x - 9;
        r.b.y = r.a.y + 1;
        ClockView = new TTimeView(r);
        // The menu bar keeps its distance to the right edge: so must the clock.
        ClockView->growMode = gfGrowLoX | gfGrowHiX;
        insert(ClockView);
    }
    rebuild_menu();
    statusLine->hintHook = [this](std::uint16_t) {
        const std::string& board = services_.currentBoard();
        return board.empty() ? std::string() : "System : " + board;
    };
    services_.boardChanged = [] {
        if (statusLine) statusLine->drawView();
    };
    setStoredPalette(buildAppPalette(standardColorPalette()));
    load_colours();
    redraw();
}

TMyApp::~TMyApp() {
    // The status line outlives the services while the program comes down.
    if (statusLine) statusLine->hintHook = nullptr;
    EditorDialogProc = nullptr;
    sound_.adlib_silence();
}

void TMyApp::load_config() {
    loadConfig(kConfigFileName, currentDirectory(), &config(), &port_, fs_);
    // An import cut short is finished before any board is shown or opened.
    for (const Status& told : recoverImports(config().MsgBasePath, kSystemsInf, fs_))
        port_.ask(told.text(), mfError | mfOKButton);
    if (config().Lines4350) backend().requestSize(80, 50);
}

void TMyApp::rebuild_menu() {
    setOperation("TMyApp.InitMenuBar");
    if (menuBar) {
        remove(menuBar);
        delete menuBar;
    }
    menuBar = buildMenuBar(getExtent());
    insert(menuBar);
    disable_cmds(messageCommandSet());
    // Their windows are not part of the program yet: greyed, not silent.
    disable_cmds(notYetBuilt());
    menuBar->drawView();
    // The packet and system lists speak the new language too.
    if (deskTop)
        for (TView* v : deskTop->subviews())
            if (auto* list = dynamic_cast<TListWindow*>(v)) list->applyLanguage();
}

void TMyApp::setStoredPalette(const std::string& palette) {
    storedPalette_ = palette;
    setPalette(paletteForViews(storedPalette_));
    invalidate();
}

void TMyApp::load_colours() {
    ColourFile file;
    if (!loadColourFile(fs_, "KORVAN.COL", storedPalette_, &file)) return;
    setStoredPalette(file.palette);
    if (!file.position.empty()) colourDialogPosition_ = file.position;
}

void TMyApp::disable_cmds(const TCommandSet& commands) { disableCommands(commands); }
void TMyApp::enable_cmds(const TCommandSet& commands) { enableCommands(commands); }

void TMyApp::start() {
    auto* info = new TWindow(TRect(12, 1, 70, 7), " INFO ", wnNoNumber);
    info->flags = 0;
    info->insert(new TStaticText(TRect(1, 1, 55, 5),
                                 "  KORVAN, V 1.31 - an offline reader for QWK mail\r"
                                 "\r"
                                 "  Ctrl-O opens a packet, F1 gives help, Alt-X quits."));
    deskTop->insert(info);
    deskTop->insert(new TSystemManager(*this, services_));
    deskTop->insert(new TPktManager(*this, services_));
    tidyLeftovers();
    if (!commandLine_.packet.empty()) command_line();
}

void TMyApp::tidyLeftovers() {
    (void)removeStaleSwapFiles(fs_, currentDirectory());
    std::vector<std::string> boards = boardsWithNewDrafts(config(), kSystemsInf, fs_);
    if (boards.empty()) return;
    std::string names;
    for (const std::string& b : boards) names += (names.empty() ? "" : ", ") + b;
    messageBox(language() == kGerman
                   ? "Ungesendeter Text wurde als Entwurf aufbewahrt (Antwortliste, F9): " + names
                   : "Unsent text was kept as a draft (reply list, F9): " + names,
               mfInformation | mfOKButton);
}

int TMyApp::keepUnsentDrafts(std::vector<std::string>* problems) {
    int kept = 0;
    for (TView* v : deskTop->subviews()) {
        auto* editor = dynamic_cast<TEditMsg*>(v);
        if (!editor || !editor->holdsUnsentText()) continue;
        std::string err;
        if (editor->saveDraft(&err))
            ++kept;
        else if (problems)
            problems->push_back(editor->ReplyFile + ": " + err);
    }
    return kept;
}

void TMyApp::endProgram(int sig) {
    static bool ending = false;
    std::vector<std::string> problems;
    int kept = 0;
    if (!ending) {
        ending = true;
        // Nobody may be there to answer a question now.
        EditorDialogProc = [](int, void*) -> std::uint16_t { return cmCancel; };
        kept = keepUnsentDrafts(&problems);
    }
    restoreTerminal();
    if (kept > 0) std::fprintf(stderr, "korvan: unsent text kept as a draft in the reply list (%d)\n", kept);
    for (const std::string& p : problems) std::fprintf(stderr, "korvan: could not keep %s\n", p.c_str());
    if (sig == 0) {
        std::fputs("korvan: the terminal went away\n", stderr);
        std::_Exit(0);
    }
    TApplication::endProgram(sig);
}

void TMyApp::run() {
    start();
    TApplication::run();
}

void TMyApp::command_line() {
    std::string path = packetPath(commandLine_.packet, config().QwkPath);
    if (!fileExists(fs_, path)) {
        messageBox("Packet not found : " + path, mfError | mfOKButton);
        return;
    }
    open_named_packet(path);
}

void TMyApp::open_named_packet(const std::string& name) {
    setOperation("TMyApp.open_named_packet");
    PacketIntake intake(port_, config(), clock_, kSystemsInf, fs_);
    IntakeResult result = intake.openNamedPacket(name);
    CurrentBbsId = result.bbsId;
    CurrentUser = result.user;
    if (result.systemsListChanged) message(deskTop, evBroadcast, cmSystemsListChanged, nullptr);
    if (result.packetListChanged) message(deskTop, evBroadcast, cmPacketListChanged, nullptr);
    if (result.openMessageWindow) openMessageWindow(result.bbsId, true);
    redraw();
}

void TMyApp::openMessageWindow(const std::string& bbsId, bool freshPacket) {
    if (messageWindow()) return;  // one at a time; the opening commands are disabled meanwhile
    TRect r = deskTop->getExtent();
    // The board is the application's while its window is open: the window
    // makes it the services' open board, and every window made for the
    // board holds it too.
    auto board = std::make_shared<OpenBoard>(config(), bbsId, kSystemsInf, fs_);
    if (!board->readProblem().empty()) port_.ask(board->readProblem(), mfError | mfOKButton);
    auto* window = new TMsgView(r, std::move(board), 3, freshPacket, *this, services_);
    if (!insertWindow(window)) return;
    if (config().StartInAreaList) putEvent(TEvent::command(evCommand, cmChangeArea));
}

TMsgView* TMyApp::messageWindow() const {
    for (TView* v : deskTop->subviews())
        if (auto* w = dynamic_cast<TMsgView*>(v)) return w;
    return nullptr;
}

void TMyApp::playTune(Tune tune) {
    bool adlib = config().AdlibSound != 0;
    if (tune == Tune::Personal)
        sound_.signal_personal(adlib);
    else
        sound_.signal_area(adlib);
}

int TMyApp::buildRep(const OpenBoard& board) { return buildRepShowingProgress(services_, clock_, board); }

void TMyApp::manageAreas(OpenBoard& board) {
    auto* dialog = new TAreaManagement(board, services_);
    deskTop->execView(dialog);
    delete dialog;
}

void TMyApp::compose(std::uint16_t command, TMsgView& view) {
    const std::shared_ptr<OpenBoard>& board = view.sharedBoard();
    switch (command) {
        case cmForward:
            forward_msg(services_, *board, view.message(view.CurMsg),
                        [this](const std::string& title) { return chooseBoard(services_, title); });
            break;
        case cmStealTag: steal_tag(services_, view.message(view.CurMsg)); break;
        case cmWrite: post_message(services_, board, view.CurArea); break;
        case cmReply: reply_msg(services_, board, view.message(view.CurMsg)); break;
        case cmPrint: print_msg(services_, view.message(view.CurMsg)); break;
        case cmExport: export_message(services_, view.message(view.CurMsg)); break;
        default: break;
    }
}

void TMyApp::openReplies(const std::shared_ptr<OpenBoard>& board) {
    // The editor is made for the list's board, even once that is closed.
    deskTop->insert(new TReplyHandler(deskTop->getExtent(), board, services_, [this, board](long n, const TReplyHeader& h) {
        auto* editor = new TEditMsg(deskTop->getExtent(), board, h.Area, n, h, false, services_);
        editor->EditingExisting = true;
        deskTop->insert(editor);
    }));
}

void TMyApp::openNewFiles(const std::shared_ptr<OpenBoard>& board, const std::string& path) {
    auto* w = new TFileRequestWindow(deskTop->getExtent(), path, board, services_);
    deskTop->insert(w);
}

void TMyApp::open_packet() {
    setOperation("TMyApp.open_packet");
    // The dialog must not show another directory than the packet directory.
    const std::string& dir = config().QwkPath;
    if (!dir.empty() && !directoryExists(fs_, dir)) {
        messageBox(lang(txt::kErrorChangingDirectoryTo) + dir, mfError | mfOKButton);
        return;
    }
    auto* dialog = new TFileDialog("*.QW?", lang(txt::kOpenQwkFile), lang(txt::kPleaseSelect), fdOpenButton, 1,
                                   dir.empty() ? currentDirectory() : dir, fs_);
    // Help inside the dialog is the help of where it was opened from.
    dialog->helpCtx = getHelpCtx();
    std::string chosen;
    if (deskTop->execView(dialog) != cmCancel) chosen = dialog->getFileName();
    delete dialog;
    if (!chosen.empty()) open_named_packet(chosen);
}

void TMyApp::enter_box(const std::string& bbsId) { openMessageWindow(bbsId, false); }

void TMyApp::editConnection(const std::string& bbsId) { korvan::editConnection(services_, bbsId); }

void TMyApp::mailRun() {
    setOperation("TMyApp.mail_run");
    std::vector<std::string> imported = runMailRunWindowed(services_, clock_);
    if (!imported.empty()) {
        CurrentBbsId = imported.front();
        openMessageWindow(imported.front(), true);
    }
    redraw();
}

void TMyApp::remove_system() { removeSystem(services_); }

void TMyApp::EditCtrlFile(const std::string& name) {
    setOperation("TMyApp.EditCtrlFile");
    ensureClipboard(*deskTop, fs_);
    // The upper half of the application area, as far as the desktop has it.
    TRect r = deskTop->getExtent();
    r.b.y = std::clamp(size.y / 2, std::min(r.b.y, 6), r.b.y);
    deskTop->insert(new TEditorWindow(r, joinPath(currentDirectory(), name), wnNoNumber, fs_));
}

void TMyApp::show_help() {
    if (helpInUse_) return;
    helpInUse_ = true;
    const char* name = config().Language == 1 ? "KORVAN_D.HLP" : config().Language == 2 ? "KORVAN_E.HLP" : nullptr;
    if (!name) {
        messageBox("No help file for current language!", mfError | mfOKButton);
        helpInUse_ = false;
        return;
    }
    std::string path = findHelpFile(fs_, name);
    HelpFile file;
    std::string err;
    if (path.empty() || !file.load(fs_, path, &err)) {
        messageBox(lang(txt::kErrorOpeningHelpFile), mfError | mfOKButton);
        helpInUse_ = false;
        return;
    }
    TRect r = deskTop->getExtent();
    TRect bounds(0, 0, std::min(r.b.x, 80), std::min(r.b.y, 21));
    bounds.move((r.b.x - bounds.b.x) / 2, (r.b.y - bounds.b.y) / 2);
    auto* window = new THelpWindow(bounds, file, getHelpCtx());
    deskTop->execView(window);
    delete window;
    helpInUse_ = false;
}

void TMyApp::about_box() {
    std::string closing;
    for (unsigned char c : kClosingLine) closing.push_back(static_cast<char>(c ^ kScramble));
    messageBox("           KORVAN V1.31\rA QWK offline mail reader\r\r      " + closing,
               mfInformation | mfOKButton);
}

void TMyApp::showScreen(const std::string& bbsId, const char* name) {
    if (!config().ShowWelcome) return;
    std::string path = joinPath(config().MsgBasePath + bbsId, name);
    std::string data;
    if (!plainFileExists(fs_, path) || !readWholeFile(fs_, path, &data, nullptr)) return;
    runSuspended([&] {
        consoleClear();
        consoleWriteCp437(data);
        consoleWaitKey();
        return 0;
    });
}

void TMyApp::show_welcome(const std::string& bbsId) { showScreen(bbsId, "WELCOME"); }
void TMyApp::show_goodbye(const std::string& bbsId) { showScreen(bbsId, "GOODBYE"); }

void TMyApp::dosShell() {
    runSuspended([] {
        consoleClear();
        consoleWrite("DOS shell. Enter EXIT to return to KORVAN\r\n");
        consoleWrite("Type EXIT to return...\r\n");
        ProcessSpec shell;
        const char* comspec = std::getenv("COMSPEC");
        const char* sh = std::getenv("SHELL");
        shell.program = comspec && *comspec ? comspec : (sh && *sh ? sh : "/bin/sh");
        return runProcess(shell);
    });
}

void TMyApp::setScreenLines(bool lines4350) {
    // Asked even when the flag already says so: the configuration dialog
    // sets the flag first, then hands this command on.
    config().Lines4350 = lines4350 ? 1 : 0;
    backend().requestSize(80, lines4350 ? 50 : 25);
}

void TMyApp::setup() {
    ConfigDlgHost host;
    host.help = [this] { show_help(); };
    host.rebuildMenu = [this] { rebuild_menu(); };
    host.command = [this](std::uint16_t command) { putEvent(TEvent::command(evCommand, command)); };
    host.packetDirectoryChanged = [] { message(deskTop, evBroadcast, cmPacketListChanged, nullptr); };
    auto* dialog = new TConfigDlg(config(), std::move(host), fs_);
    deskTop->execView(dialog);
    delete dialog;
}

void TMyApp::programs() {
    auto* dialog = new TPackerDlg(config(), fs_);
    deskTop->execView(dialog);
    delete dialog;
}

void TMyApp::colour_dialog() {
    auto* dialog = new TMyColorDialog(korvanColourGroups());
    dialog->setData(storedPalette_);
    dialog->setPosition(colourDialogPosition_);
    dialog->save = [this](const std::string& palette, const std::vector<std::uint8_t>& position) {
        return saveColourFile(fs_, "KORVAN.COL", ColourFile{palette, position}, nullptr);
    };
    std::uint16_t result = deskTop->execView(dialog);
    colourDialogPosition_ = dialog->position();
    std::string edited = dialog->getData();
    delete dialog;
    if (result == cmCancel) return;
    setStoredPalette(edited);
    redraw();
}

void TMyApp::handleEvent(TEvent& event) {
    if (event.what == evCommand && event.message.command == cmQuit) {
        if (config().ConfirmExit && messageBox(lang(txt::kLeavingAlready), mfConfirmation | mfYesButton | mfNoButton) != cmYes) {
            clearEvent(event);
            return;
        }
        // Every window is asked before anything closes: closing the board
        // builds the REP and may remove the board, which an answer of
        // Cancel to an editor's save question must not find done.
        if (!deskTop->valid(cmQuit)) {
            clearEvent(event);
            return;
        }
        // Leaving with a board open closes it properly first.
        if (TMsgView* window = messageWindow()) window->done();
    }
    TApplication::handleEvent(event);
    if (event.what != evCommand) return;
    switch (event.message.command) {
        case cmHelp: show_help(); break;
        case cmPrinterSetup: {
            auto* dialog = new TPrinterDlg(services_.port(), services_.fs());
            deskTop->execView(dialog);
            delete dialog;
            break;
        }
        case cmAbout: about_box(); break;
        case cmLines25: setScreenLines(false); break;
        case cmLines4350: setScreenLines(true); break;
        case cmOpenPacket: open_packet(); break;
        case cmMailRun: mailRun(); break;
        case cmRemoveSystem: remove_system(); break;
        case cmDosShell: dosShell(); break;
        case cmEditQuoteHeader: EditCtrlFile("QWKQUOTE.TXT"); break;
        case cmEditFooter: EditCtrlFile("FOOTER.TXT"); break;
        case cmSetup: setup(); break;
        case cmPrograms: programs(); break;
        case cmColours: colour_dialog(); break;
        default: return;
    }
    clearEvent(event);
}

void TMyApp::getEvent(TEvent& event) {
    TApplication::getEvent(event);
    // The WordStar control keys (^O, ^K, ^Q ...) are the focused editor's,
    // not the menu bar's hot keys, as long as no menu is open.
    if (event.what == evKeyDown && !activeMenu)
        if (TTextEditor* editor = focusedEditor(this)) editor->claimKey(event);
    // F1 is the menu bar's key, and no modal dialog passes keys on to the
    // menu bar: help is taken here, wherever the user is.
    if (event.what == evKeyDown && event.keyDown.keyCode == kbF1 && commandEnabled(cmHelp)) {
        clearEvent(event);
        show_help();
    }
}

void TMyApp::idle() {
    // Nobody is left to answer: every file is closed between operations,
    // so ending here loses nothing stored, and open texts become drafts.
    if (backend().closed()) endProgram(0);
    TApplication::idle();
    // A box shown while the application is still being built (a short
    // KORVAN.CFG) runs idle steps before the clock exists.
    if (commandLine_.showClock && ClockView) ClockView->update(clock_);
    clearOperation();
}

}  // namespace korvan
