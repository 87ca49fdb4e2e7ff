/*
 * Lets the user pick a line of a new-files listing and request the file it names from the board.
 * TFileRequestWindow fills its interior with a TFIleRequest viewer. The viewer keeps its own
 * cursor line, which Up, Down or a double click moves. Enter or the double click passes that line
 * to requestLine. requestLine checks the board's request form, extracts the name with
 * requestedFileName and hands it to requestFile. requestFile confirms with the user, asks
 * planRequest how to send the request, and shows an error when the plan cannot be carried out or
 * the list line is not written.
 */
#include "replies/file_request.h"

#include <algorithm>

#include "platform/user_port.h"
#include "qwk/text_lines.h"
#include "reader/colour_codes.h"
#include "outgoing/open_board.h"
#include "outgoing/reply_store.h"
#include "reader/msg_view.h"
#include "runtime/operation.h"
#include "runtime/sound.h"
#include "settings/language.h"
#include "settings/text_ids.h"
#include "tv/msgbox.h"
#include "tv/tprogram.h"
#include "tv/tscrollbar.h"
#include "ui/commands.h"
#include "ui/services.h"

namespace korvan {
namespace {

// The program's error signal; on a terminal its tones ring the bell once.
void errorSound(Services& services) {
    TerminalPort port([&services] { services.program().backend().bell(); });
    Sound(port).signal_error();
}

// Removes colour codes. At a backslash, a code that matchHashCode accepts drops four characters
// and one that matchPlainCode accepts drops three. A backslash that neither accepts is kept as
// text, and every other character is copied.
std::string stripCodes(std::string_view line) {
    std::string out;
    while (!line.empty()) {
        std::size_t used = 0;
        if (line[0] == '\\') used = matchHashCode(line) >= 0 ? 4 : matchPlainCode(line) >= 0 ? 3 : 0;
        if (used) {
            line.remove_prefix(used);
        } else {
            out += line[0];
            line.remove_prefix(1);
        }
    }
    return out;
}

}  // namespace

std::string requestedFileName(std::string_view line) {
    std::string s = trimBlanks(stripCodes(line));
    // A first byte above 127 gives no name, so nothing is requested; the unsigned cast keeps a
    // signed char from reading as negative and slipping through.
    if (s.empty() || static_cast<unsigned char>(s[0]) > 127) return {};
    // Example: "FOO.ZIP  12k Tools" gives "FOO.ZIP"; a bare "FOO.ZIP" with no blank after it gives
    // empty.
    std::size_t blank = s.find(' ');
    if (blank == std::string::npos) return {};
    return s.substr(0, blank);
}

void requestFile(Services& services, OpenBoard& board, const std::string& fileName, RequestForm form) {
    // Nothing is planned or written unless the user answers Yes.
    if (services.port().ask(lang(txt::kRequestFile) + fileName + lang(txt::kRequestQuestionEnd),
                   mfConfirmation | mfYesButton | mfNoButton) != cmYes)
        return;
    RequestPlan plan = planRequest(board, fileName, form);
    switch (plan.kind) {
        case RequestPlan::Kind::NoControlName:
            services.port().ask(lang(txt::kNoControlNameInDoorId), mfError | mfOKButton);
            return;
        case RequestPlan::Kind::NameTooLong:
            errorSound(services);
            services.port().ask(freqNameTooLongText(fileName), mfError | mfOKButton);
            return;
        case RequestPlan::Kind::ControlMessage:
            (void)writeControlMsg(services.port(), board, plan.to, plan.subject, 0);
            return;
        case RequestPlan::Kind::ListLine:
            if (!appendRequestLine(board, fileName, nullptr))
                services.port().ask(lang(txt::kErrorCreatingFile) + requestListPath(board), mfError | mfOKButton);
            return;
    }
}

TFIleRequest::TFIleRequest(const TRect& bounds, TScrollBar* vScrollBar, const std::string& fileName,
                           std::shared_ptr<OpenBoard> board, Services& services)
    : TFileViewer(bounds, nullptr, vScrollBar, fileName, services.fs()), board_(std::move(board)), services_(services) {
    setOperation("TFIleRequest.Init");
    showCursor();
}

std::string freqNameTooLongText(const std::string& fileName) {
    if (language() == kGerman) return "Dateiname zu lang f\x81r eine Bestellung: " + fileName;
    return "File name too long for a request: " + fileName;
}

void TFIleRequest::requestLine(long k) {
    // A board whose form is None cannot take requests: the user gets an error tone and a notice,
    // and nothing else happens.
    RequestForm form = requestForm(*board_);
    if (form == RequestForm::None) {
        errorSound(services_);
        services_.port().ask(lang(txt::kFeatureNotSupportedBy) + lang(txt::kDoorProgramEnd), mfInformation | mfOKButton);
        return;
    }
    std::string line;
    index().getLine(k, &line);
    std::string name = requestedFileName(line);
    // A line that names nothing requestable gets only the error tone, with no dialog.
    if (name.empty()) {
        errorSound(services_);
        return;
    }
    requestFile(services_, *board_, name, form);
}

void TFIleRequest::moveCursor(long to) {
    cursor_ = std::clamp(to, 0L, std::max(0L, index().lineCount() - 1));
    if (cursor_ < delta.y)
        scrollTo(delta.x, static_cast<int>(cursor_));
    else if (cursor_ >= delta.y + size.y)
        scrollTo(delta.x, static_cast<int>(cursor_ - size.y + 1));
    drawView();
}

void TFIleRequest::draw() {
    // Scrolled by the bar: the cursor stays on a line shown.
    cursor_ = std::clamp(cursor_, static_cast<long>(delta.y), static_cast<long>(delta.y) + std::max(0, size.y - 1));
    TFileViewer::draw();
    // The text cursor's row is the cursor line less the first shown line, so it sits on the chosen
    // line after any scroll.
    setCursor(0, static_cast<int>(cursor_ - delta.y));
}

void TFIleRequest::handleEvent(TEvent& event) {
    // Up and Down are handled here and cleared, so TFileViewer::handleEvent never sees them; only
    // the cursor line moves, and the view follows it.
    if (event.what == evKeyDown && (event.keyDown.keyCode == kbUp || event.keyDown.keyCode == kbDown)) {
        moveCursor(cursor_ + (event.keyDown.keyCode == kbUp ? -1 : 1));
        clearEvent(event);
        return;
    }
    TFileViewer::handleEvent(event);
    // This check runs after the base class has had the event, so a double click the base class
    // cleared requests nothing. The clicked row plus the first shown line gives the file line.
    if (event.what == evMouseDown && event.mouse.doubleClick && mouseInView(event.mouse.where)) {
        clearEvent(event);
        moveCursor(static_cast<long>(delta.y) + makeLocal(event.mouse.where).y);
        requestLine(cursor_);
    } else if (event.what == evKeyDown && event.keyDown.keyCode == kbEnter) {
        clearEvent(event);
        requestLine(cursor_);
    }
}

TFileRequestWindow::TFileRequestWindow(const TRect& bounds, const std::string& fileName,
                                       std::shared_ptr<OpenBoard> board, Services& services)
    : TWindow(bounds, fileName, wnNoNumber) {
    setOperation("TFileRequestWindow.Init");
    helpCtx = hcNewFiles;
    TRect r = getExtent();
    // The viewer fills the window inside its one-character frame.
    r.grow(-1, -1);
    viewer = new TFIleRequest(r, standardScrollBar(this, sbVertical | sbHandleKeyboard), fileName, std::move(board), services);
    insert(viewer);
}

const TPalette* TFileRequestWindow::getPalette() const { return &msgViewPalette(); }

}  // namespace korvan
