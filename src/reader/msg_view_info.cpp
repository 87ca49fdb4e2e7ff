// The message window's searching and information functions: the scan,
// the personal messages, the door, session and new-files views and the
// bulletins.

#include "msgbase/scan.h"
#include "platform/file_system.h"
#include "platform/record_io.h"
#include "platform/user_port.h"
#include "reader/bulletins.h"
#include "reader/file_viewer.h"
#include "reader/msg_view.h"
#include "reader/search_dialogs.h"
#include "runtime/operation.h"
#include "settings/language.h"
#include "settings/text_ids.h"
#include "tv/msgbox.h"
#include "tv/tdesktop.h"
#include "ui/commands.h"
#include "ui/services.h"

namespace korvan {

// CurArea and CurMsg are set first. MarkOnShow is cleared only around Show_Message, so the message
// stays unread, and it is then set back to true.
void TMsgView::showUnmarked(int area, long n) {
    // PERSONAL.DIR may name a message the base no longer has.
    if (!base().messageExists(area, n)) {
        // A missing message leaves the shown area and message unchanged.
        services().port().ask(lang(txt::kErrorReadingMessage), mfError | mfOKButton);
        return;
    }
    CurArea = area;
    CurMsg = n;
    MarkOnShow = false;
    Show_Message(n);
    MarkOnShow = true;
}

void TMsgView::search_msgs() {
    setOperation("TMsgView.search_msgs");
    auto* dialog = new TScanDialog(base(), CurArea, services().port());
    // execView runs the dialog modally. found() must be read before the dialog is deleted.
    services().desktop().execView(dialog);
    bool found = dialog->found();
    delete dialog;
    if (!found) return;
    // A successful scan is read from its own area, starting at its first message.
    CurArea = kScanArea;
    CurMsg = 1;
    Show_Message(1);
}

void TMsgView::personal_msgs() {
    if (!fileExists(base().fs(), base().path(kPersonalDir))) {
        services().port().ask(lang(txt::kNoMessagesForYou), mfInformation | mfOKButton);
        return;
    }
    TDeskTop& desktop = services().desktop();
    TRect r = desktop.getExtent();
    // Puts the dialog's top at half the desktop's height: with an extent of 24 rows, it starts at
    // row 12.
    r.a.y = r.b.y / 2;
    auto* dialog = new TPersonalDlg(r, board(), CurArea, CurMsg);
    desktop.execView(dialog);
    bool chosen = dialog->chosen;
    int area = dialog->chosenArea;
    long msg = dialog->chosenMsg;
    delete dialog;
    // A cancelled dialog, or a choice of the message already shown, changes nothing.
    if (!chosen || (area == CurArea && msg == CurMsg)) return;
    showUnmarked(area, msg);
}

void TMsgView::next_personal() {
    std::string path = base().path(kPersonalDir);
    if (!fileExists(base().fs(), path)) {
        services().port().ask(lang(txt::kNoMessagesForYou), mfInformation | mfOKButton);
        return;
    }
    std::string data;
    if (!readWholeFile(base().fs(), path, &data, nullptr)) {
        services().port().ask("Error opening PERSONAL.DIR", mfError | mfOKButton);
        return;
    }
    // Existence and readability are checked first so that each failure gets its own message. For a
    // non-empty list nextPersonal always returns a record, wrapping to the first, so reading goes
    // round PERSONAL.DIR.
    if (auto next = nextPersonal(readPersonal(base()), CurArea, CurMsg)) showUnmarked(next->AreaNum, next->MsgNum);
}

void TMsgView::system_info() {
    setOperation("TMsgView.system_info");
    // The door-info window is inserted, not run modally, so this returns at once.
    services().desktop().insert(makeDoorInfoWindow(board()));
}

void TMsgView::show_new_files() {
    setOperation("TMsgView.show_new_files");
    std::string path;
    // The name is looked up in the board directory ignoring case, and the match must be a plain
    // file.
    if (!findFileNoCase(base().fs(), base().boardDir() + "/", "NEWFILES.DAT", &path) ||
        !plainFileExists(base().fs(), path)) {
        services().port().ask(lang(txt::kFileNotFound) + "NEWFILES.DAT", mfError | mfOKButton);
        return;
    }
    // The host gets the shared board pointer, so the new-files window can keep the board after
    // this window.
    host_.openNewFiles(board_, path);
}

void TMsgView::session_info() {
    setOperation("TMsgView.session_info");
    std::string path;
    if (!findFileNoCase(base().fs(), base().boardDir() + "/", "SESSION.TXT", &path) ||
        !plainFileExists(base().fs(), path)) {
        services().port().ask(lang(txt::kNoSessionInfoFound), mfError | mfOKButton);
        return;
    }
    TDeskTop& desktop = services().desktop();
    // The session text opens modelessly in a window the size of the desktop.
    desktop.insert(makeTextFileWindow(desktop.getExtent(), "Session Info", path, base().fs()));
}

void TMsgView::show_bulletins() {
    // The bulletin view gets the board directory with a trailing slash and is inserted modelessly.
    services().desktop().insert(new TBulletinView(base().boardDir() + "/", services().desktop(), base().fs()));
}

}  // namespace korvan
