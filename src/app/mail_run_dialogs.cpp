/*
 * Runs the mail run inside the windowed interface and edits a board's connection settings.
 * runMailRunWindowed gives MailRun a MailRunPort, which passes questions and programs to the
 * application's port but draws its own progress window and polls the keyboard to cancel. Passwords
 * are asked in a dialog that masks them. Every known board is run, or one board by a typed URL
 * when none is known. List changes are broadcast as they happen, and one summary box ends the run.
 * editConnection shows a dialog filled from the board's saved entry plus defaults. On OK it
 * rereads the link file, replaces or drops that board's entry and saves the file.
 */
#include "app/mail_run_dialogs.h"

#include <algorithm>

#include "mailrun/board_link.h"
#include "mailrun/mail_run.h"
#include "msgbase/systems_list.h"
#include "platform/key_codes.h"
#include "platform/screen_backend.h"
#include "platform/user_port.h"
#include "settings/config.h"
#include "settings/language.h"
#include "settings/text_ids.h"
#include "tv/msgbox.h"
#include "tv/tbutton.h"
#include "tv/tcluster.h"
#include "tv/tdesktop.h"
#include "tv/tdialog.h"
#include "tv/tinputline.h"
#include "tv/tprogram.h"
#include "tv/tstatictext.h"
#include "tv/twindow.h"
#include "ui/commands.h"
#include "ui/services.h"

namespace korvan {
namespace {

constexpr std::uint16_t kCtrlCKey = 0x2E03;

// A field that shows a star for each character typed.
class TPasswordLine : public TInputLine {
public:
    using TInputLine::TInputLine;
    // The typed text is overwritten with zero bytes before the string is destroyed.
    ~TPasswordLine() override { std::fill(data.begin(), data.end(), '\0'); }
    // For the base draw, the real text is swapped for one star per byte, then swapped back so
    // getData returns what was typed. A character of several bytes therefore shows several stars.
    void draw() override {
        std::string real;
        real.swap(data);
        data.assign(real.size(), '*');
        TInputLine::draw();
        data.swap(real);
    }
};

// The windowed port for the run: questions and programs as ever, and a
// progress window wide enough for the bar, the bytes, the rate and the
// time left, which says that Esc cancels.
class MailRunPort : public UserPort {
public:
    explicit MailRunPort(Services& services) : services_(services) {}
    // Closing here keeps a progress window from staying on the desktop when the run ends without
    // endProgress.
    ~MailRunPort() override { close(); }

    std::uint16_t ask(std::string_view text, std::uint16_t flags) override {
        return services_.port().ask(text, flags);
    }
    int runSuspended(const ProcessSpec& job) override { return services_.port().runSuspended(job); }
    void beginProgress(std::string_view title) override {
        // Closing first means only one progress window exists at a time.
        close();
        TRect r = services_.desktop().getExtent();
        // The window is at most 66 columns wide and centred. For example, a desktop from 0 to 80
        // gives w 66 and x 7, and a narrower desktop gives a window of its full width.
        int w = std::min(66, r.b.x - r.a.x);
        int x = r.a.x + (r.b.x - r.a.x - w) / 2;
        window_ = new TWindow(TRect(x, 5, x + w, 11), std::string(title), wnNoNumber);
        window_->flags = 0;
        line_ = new TStaticText(TRect(2, 2, w - 2, 3), "");
        window_->insert(line_);
        window_->insert(new TStaticText(TRect(2, 3, w - 2, 4), "Esc cancels"));
        services_.desktop().insert(window_);
        services_.program().redraw();
    }
    void stepProgress(std::string_view line) override {
        if (!window_) return;
        // Only the progress line is redrawn, and then the program's redraw puts it on the screen.
        line_->text = std::string(line);
        line_->drawView();
        services_.program().redraw();
    }
    void endProgress() override {
        close();
        services_.program().redraw();
    }
    // Esc or Ctrl-C typed while bytes move; other input waits for the run's end.
    bool cancelled() {
        InputEvent ev;
        // Polling with zero wait never holds up the transfer, and the first Esc or Ctrl-C ends the
        // loop with true.
        while (services_.program().backend().poll(&ev, 0))
            if (ev.kind == InputKind::Key && (ev.keyCode == kbEsc || ev.keyCode == kCtrlCKey)) return true;
        return false;
    }

private:
    void close() {
        if (!window_) return;
        // The window is detached from the desktop before it is deleted.
        if (window_->owner) window_->owner->remove(window_);
        delete window_;
        window_ = nullptr;
        // line_ was inserted into window_, so it goes with it and must not be used again.
        line_ = nullptr;
    }

    Services& services_;
    TWindow* window_ = nullptr;
    TStaticText* line_ = nullptr;
};

// A one-line answer; false when cancelled.
bool askLine(Services& services, const std::string& title, const std::string& prompt, std::string* answer,
             bool secret) {
    auto* dialog = new TDialog(TRect(6, 6, 74, 14), title);
    dialog->helpCtx = hcMailRun;
    dialog->insert(new TStaticText(TRect(2, 2, 66, 3), prompt));
    // A secret answer uses TPasswordLine, and both kinds of field take up to 200 characters.
    TInputLine* line = secret ? new TPasswordLine(TRect(2, 3, 66, 4), 200) : new TInputLine(TRect(2, 3, 66, 4), 200);
    dialog->insert(new TButton(TRect(20, 5, 32, 7), "~O~K", cmOK, bfDefault));
    dialog->insert(new TButton(TRect(34, 5, 46, 7), lang(txt::kCancel), cmCancel, bfNormal));
    // Inserted last, the input line comes first in the focus order, as in the configuration
    // dialog.
    dialog->insert(line);
    line->select();
    bool ok = services.desktop().execView(dialog) == cmOK;
    // The answer is written only on OK, and Cancel leaves it as it was.
    if (ok) *answer = line->getData();
    // The dialog is destroyed only after the field's text has been read.
    TView::destroy(dialog);
    return ok;
}

std::string cleartextWarning(const std::string& host) {
    return "The connection to " + host +
           " is not encrypted: the password crosses the network in the clear. Use ftps://, or ftp:// with "
           "explicit TLS, when the board offers it.";
}

}  // namespace

std::vector<std::string> runMailRunWindowed(Services& services, const Clock& clock) {
    std::vector<std::string> imported;
    MailRunPort port(services);
    MailRunHooks hooks;
    hooks.cancelled = [&port] { return port.cancelled(); };
    hooks.askPassword = [&services](const std::string& user, const std::string& host, std::string* password,
                                    std::string* err) {
        // A cancelled password dialog fails the board with the reason "none was given".
        if (askLine(services, "Password", "Password for " + user + " at " + host + ":", password, true)) return true;
        *err = "none was given";
        return false;
    };
    MailRun run(port, services.config(), clock, hooks, kBoardLinksFile, kSystemsInf, services.fs());
    std::string err;
    std::vector<std::string> names = run.knownBoards(&err);
    // When the link file cannot be read, the error is shown and no board is run.
    if (!err.empty()) {
        services.port().ask(err, mfError | mfOKButton);
        return imported;
    }
    // With no known boards, one URL is asked for. Cancel or an empty answer ends the run without a
    // summary.
    if (names.empty()) {
        std::string url;
        if (!askLine(services, "Mail run", "The URL of a board's packet (ftp://USER@HOST/BBSID.QWK):", &url, false) ||
            url.empty())
            return imported;
        names.push_back(url);
    }
    std::string report;
    bool failed = false;
    for (const std::string& name : names) {
        BoardOutcome out = run.runBoard(name);
        // The broadcasts go out after each board rather than at the end, so open windows follow
        // the run.
        if (out.intake.systemsListChanged) services.broadcast(cmSystemsListChanged);
        if (!out.packet.empty()) services.broadcast(cmPacketListChanged);
        // A board counts as imported according to intake.imported, not out.ok.
        if (out.intake.imported) imported.push_back(out.bbsId);
        // The summary has one line per board, separated by "\n".
        if (!report.empty()) report += "\n";
        if (out.ok)
            report += out.bbsId + ": " + (out.uploaded ? "REP sent, " : "") + "packet fetched and imported";
        else
            report += out.message();
        failed = failed || !out.ok;
        // A cancelled board stops the loop, and later boards get no line in the summary.
        if (out.cancelled) break;
    }
    // The screen is redrawn before the summary so that no trace of the progress window remains
    // under the box.
    services.program().redraw();
    services.port().ask(report, (failed ? mfError : mfInformation) | mfOKButton);
    return imported;
}

// Returns true only when the link file was saved.
bool editConnection(Services& services, const std::string& bbsId) {
    std::vector<BoardLink> links;
    std::string err;
    if (!loadBoardLinks(kBoardLinksFile, &links, &err, services.fs())) {
        services.port().ask(err, mfError | mfOKButton);
        return false;
    }
    BoardLink link;
    link.bbsId = bbsId;
    // A board with no entry starts from its BBSID alone.
    if (BoardLink* known = findLink(&links, bbsId)) link = *known;
    // Defaults are applied before the copy into before, so the later comparison sees the same
    // fields on both sides.
    applyDefaults(&link);
    BoardLink before = link;

    auto* dialog = new TDialog(TRect(4, 3, 76, 20), "Connection of " + bbsId);
    dialog->helpCtx = hcMailRun;
    auto field = [&](int y, const char* label, const std::string& value) {
        dialog->insert(new TStaticText(TRect(2, y, 11, y + 1), label));
        auto* line = new TInputLine(TRect(11, y, 70, y + 1), 200);
        line->setData(value);
        return line;
    };
    TInputLine* url = field(2, "URL :", link.url);
    TInputLine* user = field(4, "User :", link.user);
    TInputLine* packet = field(6, "Packet :", link.packet);
    TInputLine* rep = field(8, "REP :", link.rep);
    // Bit 1 is explicit TLS and bit 2 is forgetting the pin. The second box always starts
    // unchecked.
    auto* options = new TCheckBoxes(TRect(11, 10, 50, 12), {"Explicit ~T~LS (ftp://)", "~F~orget the trusted certificate"});
    options->setData(link.explicitTls ? 1u : 0u);
    dialog->insert(new TStaticText(TRect(2, 12, 70, 13), "The password comes from ~/.netrc, or is asked once per run."));
    dialog->insert(new TStaticText(TRect(2, 13, 70, 14),
                                   link.pin.empty() ? std::string("No certificate is pinned.")
                                                    : "Pinned key: " + link.pin.substr(0, 56)));
    dialog->insert(user);
    dialog->insert(packet);
    dialog->insert(rep);
    dialog->insert(options);
    dialog->insert(new TButton(TRect(24, 14, 36, 16), "~O~K", cmOK, bfDefault));
    dialog->insert(new TButton(TRect(38, 14, 50, 16), lang(txt::kCancel), cmCancel, bfNormal));
    dialog->insert(url);
    url->select();

    bool saved = false;
    // A URL that fails splitUrl shows its error and opens the same dialog again with the fields as
    // typed. Every other outcome leaves the loop.
    while (services.desktop().execView(dialog) == cmOK) {
        std::string text = url->getData();
        std::vector<BoardLink> fresh;
        // The file is read again here, so the entries saved back are the ones on disk now rather
        // than the copy read when the dialog opened.
        if (!loadBoardLinks(kBoardLinksFile, &fresh, &err, services.fs())) {
            services.port().ask(err, mfError | mfOKButton);
            break;
        }
        // Every entry with this BBSID is removed, so the edited entry is saved once.
        std::erase_if(fresh, [&](const BoardLink& l) { return l.bbsId == bbsId; });
        if (text.empty()) {
            // No URL: the board is not part of the mail run any more.
            saved = saveBoardLinks(kBoardLinksFile, fresh, &err, services.fs());
            if (!saved) services.port().ask(err, mfError | mfOKButton);
            break;
        }
        UrlParts parts;
        if (!splitUrl(text, &parts, &err)) {
            services.port().ask(err, mfError | mfOKButton);
            continue;
        }
        link.explicitTls = (options->getData() & 1u) != 0 || parts.scheme == "ftpes";
        std::string scheme = parts.scheme == "ftpes" ? "ftp" : parts.scheme;
        link.url = scheme + "://" + parts.host + parts.path;
        link.user = user->getData().empty() ? parts.user : user->getData();
        link.packet = packet->getData();
        link.rep = rep->getData();
        if (options->getData() & 2u) link.pin.clear();
        applyDefaults(&link);
        // A new URL or TLS setting clears the warned flag, so the cleartext warning is shown once
        // for each new setting.
        if (link.url != before.url || link.explicitTls != before.explicitTls) link.cleartextWarned = false;
        if (isCleartext(link) && !link.cleartextWarned) {
            services.port().ask(cleartextWarning(parts.host), mfWarning | mfOKButton);
            link.cleartextWarned = true;
        }
        // The edited entry is appended, so the board moves to the end of the file.
        fresh.push_back(link);
        saved = saveBoardLinks(kBoardLinksFile, fresh, &err, services.fs());
        if (!saved) services.port().ask(err, mfError | mfOKButton);
        break;
    }
    TView::destroy(dialog);
    return saved;
}

}  // namespace korvan
