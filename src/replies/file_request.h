#pragma once
/// The new-files window: NEWFILES.DAT in a viewer, where a double click on
/// a line (or Enter, for the line at the top) requests the file it names
/// in the way the board's door takes requests. Without a mouse, Up and
/// Down move the cursor to a line and Enter requests it.

#include <memory>
#include <string>
#include <string_view>

#include "outgoing/file_requests.h"
#include "reader/file_viewer.h"
#include "tv/twindow.h"

namespace korvan {

class OpenBoard;
class Services;

/// The file a new-files line names: the line without its colour codes and
/// outer blanks, up to its first blank. Empty for a line without a blank
/// or one that starts with a character above 127 (a frame or a picture).
std::string requestedFileName(std::string_view line);

/// Requests `fileName` from the board in `form` after asking; reports
/// every failure.
void requestFile(Services& services, OpenBoard& board, const std::string& fileName,
                 RequestForm form = RequestForm::List);

/// Said when a file name does not fit a "FREQ" subject.
std::string freqNameTooLongText(const std::string& fileName);

class TFIleRequest : public TFileViewer {
public:
    TFIleRequest(const TRect& bounds, TScrollBar* vScrollBar, const std::string& fileName,
                 std::shared_ptr<OpenBoard> board, Services& services);
    void handleEvent(TEvent& event) override;
    void draw() override;
    /// Requests what line k names (after the door's capability check).
    void requestLine(long k);
    /// The line the cursor is on, kept within the lines shown.
    long cursorLine() const { return cursor_; }

private:
    void moveCursor(long to);

    long cursor_ = 0;
    std::shared_ptr<OpenBoard> board_;
    Services& services_;
};

class TFileRequestWindow : public TWindow {
public:
    TFileRequestWindow(const TRect& bounds, const std::string& fileName, std::shared_ptr<OpenBoard> board,
                       Services& services);
    const TPalette* getPalette() const override;

    TFIleRequest* viewer = nullptr;
};

}  // namespace korvan
