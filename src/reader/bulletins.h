#pragma once
/// The Bulletins window: the board's BLT* files with their dates; Show
/// opens the focused one in a text window of its own, so several can be
/// open at once.

#include <string>
#include <vector>

#include "platform/disk.h"
#include "tv/twindow.h"

namespace korvan {

class TDeskTop;
class TListBox;

/// A list line: the file name cut or padded to 15 columns, then its date
/// as dd.mm.yyyy.
std::string bulletinLine(const std::string& name, int day, int month, int year);

class TBulletinView : public TWindow {
public:
    /// Lists the bulletins in `boardDir` (ending in "/"); a bulletin
    /// opens in `desktop`.
    TBulletinView(const std::string& boardDir, TDeskTop& desktop, FileSystem& fs);
    ~TBulletinView() override;
    void handleEvent(TEvent& event) override;
    const TPalette* getPalette() const override;

    /// Opens the bulletin of the focused line; false when none opened.
    bool showFocused();

    TListBox* list = nullptr;

private:
    void fillList();

    std::string boardDir_;
    TDeskTop& desktop_;
    FileSystem& fs_;
    /// The real file name of each line, in list order: a name longer than
    /// the column or with blanks still opens its own file.
    std::vector<std::string> names_;
};

}  // namespace korvan
