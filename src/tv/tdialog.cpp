/*
 * Gives dialogs their gray colours, turns Esc and Enter into commands, and ends a modal dialog on
 * OK, Cancel, Yes or No. Keys are translated only when TWindow has left them in the event.
 */
#include "tv/tdialog.h"

namespace korvan {

TDialog::TDialog(const TRect& bounds, std::string title) : TWindow(bounds, std::move(title), wnNoNumber) {
    growMode = 0;
    flags = wfMove | wfClose;
    palette = wpGrayWindow;
}

const TPalette& grayDialogPalette() {
    static const TPalette p = [] {
        TPalette t;
        // Entry i of the dialog palette maps to application entry kPalGrayDialog + i.
        for (int i = 0; i < 32; ++i) t.push_back(static_cast<char>(kPalGrayDialog + i));
        return t;
    }();
    return p;
}

const TPalette* TDialog::getPalette() const { return &grayDialogPalette(); }

void TDialog::handleEvent(TEvent& event) {
    TWindow::handleEvent(event);
    switch (event.what) {
        case evKeyDown:
            if (event.keyDown.keyCode == kbEsc) {
                clearEvent(event);
                // Esc is posted as a Cancel command, so it later passes the modal check below like
                // any other Cancel.
                putEvent(TEvent::command(evCommand, cmCancel));
            } else if (event.keyDown.keyCode == kbEnter) {
                clearEvent(event);
                putEvent(TEvent::command(evBroadcast, cmDefault));
            }
            break;
        case evCommand:
            switch (event.message.command) {
                case cmOK:
                case cmCancel:
                case cmYes:
                case cmNo:
                    if (state & sfModal) {
                        endModal(event.message.command);
                        clearEvent(event);
                    }
                    break;
            }
            break;
    }
}

bool TDialog::valid(std::uint16_t command) {
    // Cancel is always valid, so no child can stop a dialog from being cancelled.
    return command == cmCancel || TWindow::valid(command);
}

}  // namespace korvan
