/*
 * Builds message-box dialogs and runs them modally. makeMessageBox centres a fixed-size rectangle
 * in the owner's size and passes it to makeMessageBoxRect. That function titles the dialog from
 * the low two flag bits, inserts the text and adds one button for each button flag set. messageBox
 * and messageBoxRect run the dialog through execView, delete it and return the command that closed
 * it. formatStr is a small printf-like formatter used by the messageBox form that takes
 * parameters.
 */
#include "tv/msgbox.h"

#include <cstdio>
#include <vector>

#include "tv/std_texts.h"
#include "tv/tbutton.h"
#include "tv/tdesktop.h"
#include "tv/tdialog.h"
#include "tv/tprogram.h"
#include "tv/tstatictext.h"

namespace korvan {

namespace {

constexpr int kBoxWidth = 40;
constexpr int kBoxHeight = 9;
constexpr int kButtonWidth = 10;
constexpr int kButtonGap = 2;
constexpr std::size_t kCaptionMax = 9;

const char* const kTitles[4] = {"Warning", "Error", "Information", "Confirm"};

}  // namespace

TDialog* makeMessageBox(std::string_view text, std::uint16_t flags, TPoint owner) {
    TRect r(0, 0, kBoxWidth, kBoxHeight);
    // Integer halves: an 80x25 owner moves the box to (20,8). An owner smaller than the box gives
    // a negative offset.
    r.move((owner.x - kBoxWidth) / 2, (owner.y - kBoxHeight) / 2);
    return makeMessageBoxRect(r, text, flags);
}

TDialog* makeMessageBoxRect(const TRect& bounds, std::string_view text, std::uint16_t flags) {
    const int width = bounds.b.x - bounds.a.x, height = bounds.b.y - bounds.a.y;
    // flags & 3 is always 0 to 3, so the index stays inside kTitles.
    auto* dialog = new TDialog(bounds, kTitles[flags & 3]);
    // For the 40x9 box this is TRect(3,2,38,6): the text ends on the row where the buttons start.
    dialog->insert(new TStaticText(TRect(3, 2, width - 2, height - 3), std::string(text)));
    struct Choice {
        std::uint16_t flag;
        std::uint16_t command;
        std::string caption;
    };
    const Choice choices[] = {
        {mfYesButton, cmYes, stdText(StdText::Yes)},
        {mfNoButton, cmNo, stdText(StdText::No)},
        {mfOKButton, cmOK, "~O~K"},
        {mfCancelButton, cmCancel, stdText(StdText::Cancel)},
    };
    // These pointers point into `choices`, which lives until the function returns.
    std::vector<const Choice*> shown;
    for (const auto& c : choices)
        if (flags & c.flag) shown.push_back(&c);
    int total = 0;
    // Three buttons need 3*10 + 2*2 = 34 cells, so x starts at (40 - 34) / 2 = 3 and the buttons
    // stand at 3, 15 and 27. With no button flags set, no button is added.
    for (std::size_t i = 0; i < shown.size(); ++i) total += kButtonWidth + (i > 0 ? kButtonGap : 0);
    int x = (width - total) / 2;
    for (const Choice* c : shown) {
        // The cut counts "~" characters too, so a marked caption shows fewer than nine letters.
        std::string caption = c->caption.substr(0, kCaptionMax);
        dialog->insert(new TButton(TRect(x, height - 3, x + kButtonWidth, height - 1), caption,
                                   c->command, bfNormal));
        x += kButtonWidth + kButtonGap;
    }
    // The first button takes the focus.
    dialog->focusNext(false);
    return dialog;
}

std::uint16_t messageBox(std::string_view text, std::uint16_t flags) {
    TProgram* app = TProgram::application;
    // Without an application, nothing is shown and the call returns cmCancel.
    if (!app) return cmCancel;
    TGroup* owner = (flags & mfInsideApplication) || !TProgram::deskTop
                        ? static_cast<TGroup*>(app)
                        : static_cast<TGroup*>(TProgram::deskTop);
    TDialog* dialog = makeMessageBox(text, flags, owner->size);
    std::uint16_t result = owner->execView(dialog);
    // The dialog is deleted here once execView returns, so the caller gets only the command.
    delete dialog;
    return result;
}

std::uint16_t messageBoxRect(const TRect& bounds, std::string_view text, std::uint16_t flags) {
    // Unlike messageBox, this needs the desktop and never falls back to the application.
    if (!TProgram::application || !TProgram::deskTop) return cmCancel;
    TDialog* dialog = makeMessageBoxRect(bounds, text, flags);
    std::uint16_t result = TProgram::deskTop->execView(dialog);
    delete dialog;
    return result;
}

std::uint16_t messageBox(std::string_view format, std::initializer_list<FormatArg> params,
                         std::uint16_t flags) {
    return messageBox(formatStr(format, params), flags);
}

std::string formatStr(std::string_view format, std::initializer_list<FormatArg> params) {
    std::string out;
    auto arg = params.begin();
    for (std::size_t i = 0; i < format.size(); ++i) {
        char c = format[i];
        // A "%" as the last character is copied as it is.
        if (c != '%' || i + 1 >= format.size()) {
            out += c;
            continue;
        }
        ++i;
        if (format[i] == '%') {
            out += '%';
            continue;
        }
        bool left = false, zero = false;
        if (format[i] == '-') { left = true; ++i; }
        if (i < format.size() && format[i] == '0') { zero = true; ++i; }
        std::size_t width = 0;
        while (i < format.size() && format[i] >= '0' && format[i] <= '9') width = width * 10 + static_cast<std::size_t>(format[i++] - '0');
        // A format that ends inside a field, such as "%5", stops the output there.
        if (i >= format.size()) break;
        char conv = format[i];
        std::string field;
        const FormatArg* a = arg != params.end() ? &*arg++ : nullptr;
        if (conv == 's') {
            if (a && std::holds_alternative<std::string_view>(*a)) field = std::get<std::string_view>(*a);
        } else if (conv == 'd' || conv == 'x' || conv == 'c') {
            if (a && std::holds_alternative<long>(*a)) {
                long v = std::get<long>(*a);
                if (conv == 'c') {
                    field = std::string(1, static_cast<char>(v));
                } else if (conv == 'x') {
                    char buf[32];
                    // Upper-case hex of the value cast to unsigned long, so a negative number
                    // prints as its unsigned bit pattern.
                    std::snprintf(buf, sizeof buf, "%lX", static_cast<unsigned long>(v));
                    field = buf;
                } else {
                    field = std::to_string(v);
                }
            }
        } else {
            // Any other conversion is copied as "%" plus that letter, without its flags or width.
            out += '%';
            out += conv;
            continue;
        }
        // Fields are padded, never cut. "%05d" with -42 gives "-0042", and "%-4s" with "ab" gives
        // "ab  ". With both "-" and "0", the padding is spaces on the right.
        if (field.size() < width) {
            std::string pad(width - field.size(), zero && !left ? '0' : ' ');
            if (zero && !left && !field.empty() && field[0] == '-') {
                field = "-" + pad + field.substr(1);
            } else {
                field = left ? field + pad : pad + field;
            }
        }
        out += field;
    }
    return out;
}

}  // namespace korvan
