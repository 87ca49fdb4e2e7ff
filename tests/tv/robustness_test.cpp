// Every view of the library on screens too small for it, and while the
// terminal changes size under a modal dialog: nothing may crash or read
// outside its buffers (the sanitizer build checks the latter).

#include <gtest/gtest.h>

#include "platform/disk.h"
#include "support/tv/headless_app.h"
#include "tv/help_file.h"
#include "tv/msgbox.h"
#include "tv/string_collection.h"
#include "tv/tbutton.h"
#include "tv/tcluster.h"
#include "tv/tcolordialog.h"
#include "tv/tdesktop.h"
#include "tv/tdialog.h"
#include "tv/tfiledialog.h"
#include "tv/thelpwindow.h"
#include "tv/thistory.h"
#include "tv/tinputline.h"
#include "tv/tlabel.h"
#include "tv/tlistbox.h"
#include "tv/tscrollbar.h"
#include "tv/tstatictext.h"
#include "tv/tterminal.h"
#include "tv/twindow.h"

namespace korvan {
namespace {

using testing::HeadlessApp;

// Builds a 50x18 dialog holding one of each common control, each given far more content than it
// can show. The input line gets 100000 characters against its limit of 255. The list gets 50 items
// of over 300 characters, and the static text 5000 characters. The terminal gets a 2000-character
// line in a 256-byte buffer.
TDialog* controlsDialog() {
    auto* d = new TDialog(TRect(0, 0, 50, 18), "Controls");
    auto* in = new TInputLine(TRect(10, 2, 30, 3), 255);
    in->setData(std::string(100000, 'x'));
    d->insert(in);
    d->insert(new THistory(TRect(30, 2, 33, 3), in, 7));
    d->insert(new TLabel(TRect(2, 2, 9, 3), "~N~ame", in));
    d->insert(new TCheckBoxes(TRect(2, 4, 20, 6), {"~O~ne", "~T~wo"}));
    d->insert(new TRadioButtons(TRect(22, 4, 40, 6), {"~A~", "~B~"}));
    auto* bar = new TScrollBar(TRect(45, 7, 46, 12));
    d->insert(bar);
    // Two columns, scrolled by the bar inserted just before it.
    auto* list = new TListBox(TRect(2, 7, 45, 12), 2, bar);
    auto items = std::make_unique<TStringCollection>();
    for (int i = 0; i < 50; ++i) items->insert(std::string(300, static_cast<char>('a' + i % 26)) + std::to_string(i));
    list->newList(std::move(items));
    d->insert(list);
    d->insert(new TStaticText(TRect(2, 12, 45, 13), std::string(5000, 'y')));
    auto* vbar = new TScrollBar(TRect(45, 13, 46, 15));
    d->insert(vbar);
    // No horizontal bar. The first line is longer than the buffer, which the terminal tests show
    // leaves nothing of it kept.
    auto* term = new TTerminal(TRect(2, 13, 45, 15), nullptr, vbar, 256);
    term->writeLine(std::string(2000, 'z'));
    term->writeLine("last");
    d->insert(term);
    d->insert(new TButton(TRect(2, 15, 12, 17), "~O~K", cmOK, bfDefault));
    // Moves the focus to the first selectable view, the input line, so the queued keys start
    // there.
    d->focusNext(false);
    return d;
}

TEST(Robustness, ModalDialogsSurviveScreenSizeChanges) {
    // Sizes with no rows or no columns, single cells, one far larger than the start size, and
    // 80x25 as a control.
    const TPoint sizes[] = {{1, 1}, {2, 1}, {1, 2}, {80, 0}, {0, 0}, {3, 3}, {7, 2}, {300, 120}, {80, 25}};
    for (const TPoint s : sizes) {
        SCOPED_TRACE(std::to_string(s.x) + "x" + std::to_string(s.y));
        // A fresh application for each size, so a broken state cannot carry into the next size.
        HeadlessApp h({80, 25});
        // The size changes while the dialog runs.
        h.backend().resize(s.x, s.y);
        // Keys that move, resize, scroll and edit in whatever view has the
        // focus, and a mouse click in the corner.
        h.keys("Tab Down End Home Right Left PgDn Backspace a Tab Down Tab Space Ctrl-F5 Right Down Enter");
        // The keys and this click are only queued here; the dialog's modal loop reads them, and
        // the final Esc ends it.
        h.click({0, 0});
        h.keys("Esc");
        TDialog* d = controlsDialog();
        h.app().executeDialog(d);
        h.runUntilIdle();
        // A message box while the size changes.
        h.backend().resize(80, 25);
        // Two size changes in a row, so the message box starts after the screen went back and
        // forth.
        h.backend().resize(s.x, s.y);
        // Tab moves among the box's buttons and Esc then cancels it, so messageBox returns.
        h.keys("Tab Esc");
        // A 3000-character message, wider than any of the screens, in a box with three buttons.
        messageBox(std::string(3000, 'm'), mfConfirmation | mfYesButton | mfNoButton | mfCancelButton);
        h.runUntilIdle();
    }
}

TEST(Robustness, StartsOnAScreenWithoutRows) {
    // The third size has rows but no columns.
    for (const TPoint s : {TPoint{80, 0}, TPoint{0, 0}, TPoint{0, 25}}) {
        HeadlessApp h(s);
        // The window is larger than any of these screens.
        h.desktopInsert(new TWindow(TRect(5, 2, 40, 12), "W", 1));
        h.keys("F10 Esc F5 Ctrl-F5 Right Enter F6 Alt-1");
        h.runUntilIdle();
        // Queued for the error box below, which it closes.
        h.keys("Esc");
        messageBox("?", mfError | mfOKButton);
        h.backend().resize(80, 25);
        h.runUntilIdle();
        // The new height shows the application recovered from starting without rows.
        EXPECT_EQ(h.app().screenHeight(), 25);
    }
}

TEST(Robustness, StandardDialogsOnTinyScreens) {
    HelpFile help;
    std::string err;
    // A minimal help file with one topic, context 0, which the help window opens below.
    ASSERT_TRUE(help.parse("KORVAN HELP 1\r\n.topic 0 Main\r\nSee {x:0}.\r\n", &err)) << err;
    for (const TPoint s : {TPoint{1, 1}, TPoint{4, 2}, TPoint{80, 0}, TPoint{20, 5}}) {
        HeadlessApp h({80, 25});
        h.backend().resize(s.x, s.y);
        // Keys queued for the file dialog; each dialog's keys end with Esc so executeDialog
        // returns.
        h.keys("Tab Down Right Tab Down Esc");
        // Lists the real root directory, so its contents depend on the machine running the test.
        auto* fd = new TFileDialog("*.*", "Open", "~N~ame", fdOpenButton, 1, "/", realFileSystem());
        h.app().executeDialog(fd);
        h.keys("Tab Down Right Tab Down Esc");
        // One colour group holding two items.
        h.app().executeDialog(new TColorDialog({{"Group", {{"Item", 1}, {"Other", 2}}}}));
        h.keys("Tab Enter Down Esc");
        h.app().executeDialog(new THelpWindow(TRect(0, 0, 50, 15), help, 0));
        h.runUntilIdle();
    }
}

}  // namespace
}  // namespace korvan
