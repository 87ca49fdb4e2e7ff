#pragma once
/// The dialogs that pick where to read: the area list, the message list of
/// the current area and the go-to dialog for a message number.

#include "tv/tdialog.h"
#include "tv/tlistbox.h"

namespace korvan {

class MessageBase;
class Services;
class TDeskTop;
class TMsgView;
class TStaticText;

/// A list box whose columns may cut long items: the line under it (`whole`)
/// always shows the focused item whole, so items that look alike in the
/// list can still be told apart.
class TWholeItemListBox : public TListBox {
public:
    TWholeItemListBox(const TRect& bounds, int numCols, TScrollBar* vScrollBar, TStaticText* whole)
        : TListBox(bounds, numCols, vScrollBar), whole_(whole) {}
    void focusItem(int item) override;
    void newList(std::unique_ptr<TStringCollection> list) override;

private:
    void showWhole();
    TStaticText* whole_;
};

/// How many list columns (1 to `most`) show every one of `longest`
/// characters of an item in a list `width` cells wide; a column gives one
/// cell to the divider.
int columnsThatFit(int width, std::size_t longest, int most);

/// The area list dialog: gray + (next message) confirms, like OK.
class TChooseDlg : public TDialog {
public:
    TChooseDlg(const TRect& bounds, std::string title) : TDialog(bounds, std::move(title)) {}
    void handleEvent(TEvent& event) override;
};

/// Runs the area list; on OK with a valid line sets `*area`. With `advance`
/// the line after the current area is focused ("End of Packet" past the
/// last). Returns the dialog's result (cmCancel when AREAS.INF is missing).
std::uint16_t chooseArea(Services& services, const MessageBase& base, bool advance, int* area);

/// The message list of the window's current area, in the lower half of the
/// desktop: Goto shows the focused message and closes, Show shows it and
/// stays.
class TMsgList : public TDialog {
public:
    TMsgList(const TRect& bounds, TMsgView& window);
    ~TMsgList() override;
    void handleEvent(TEvent& event) override;

private:
    /// The focused line's message number, or 0.
    long focusedMessage();
    void showFocused();

    TMsgView& window_;
    TListBox* list_ = nullptr;
};

void chooseMessage(TMsgView& window);

/// The go-to dialog; the number entered (0 when cancelled or not a number).
long askMessageNumber(TDeskTop& desktop, long count);

}  // namespace korvan
