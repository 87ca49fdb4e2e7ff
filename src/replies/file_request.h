#pragma once
/// The new-files window: NEWFILES.DAT in a viewer, where a double click on
/// a line (or Enter, for the line at the top) requests the file it names,
/// as a "DL:" control message to a BGQWK door or as a line of the work
/// directory's BBSID.REQ, which the next REP packet carries. Without a
/// mouse, Up and Down move the cursor to a line and Enter requests it.

#include <string>
#include <string_view>

#include "reader/file_viewer.h"
#include "tv/twindow.h"

namespace korvan {

class Services;

/// The file a new-files line names: the line without its colour codes and
/// outer blanks, up to its first blank. Empty for a line without a blank
/// or one that starts with a character above 127 (a frame or a picture).
std::string requestedFileName(std::string_view line);

/// Requests `fileName` from the board after asking; reports every failure.
void requestFile(Services& services, const std::string& bbsId, const std::string& fileName);

class TFIleRequest : public TFileViewer {
public:
    TFIleRequest(const TRect& bounds, TScrollBar* vScrollBar, const std::string& fileName, std::string bbsId,
                 Services& services);
    void handleEvent(TEvent& event) override;
    void draw() override;
    /// Requests what line k names (after the door's capability check).
    void requestLine(long k);
    /// The line the cursor is on, kept within the lines shown.
    long cursorLine() const { return cursor_; }

private:
    void moveCursor(long to);

    long cursor_ = 0;
    std::string bbsId_;
    Services& services_;
};

class TFileRequestWindow : public TWindow {
public:
    TFileRequestWindow(const TRect& bounds, const std::string& fileName, const std::string& bbsId, Services& services);
    const TPalette* getPalette() const override;

    TFIleRequest* viewer = nullptr;
};

}  // namespace korvan
