#pragma once
/// The new-files window: NEWFILES.DAT in a viewer, where a double click on
/// a line (or Enter, for the line at the top) requests the file it names,
/// as a "DL:" control message to a BGQWK door, a "FREQ" control message to
/// a door that lists FREQ, or as a line of the work directory's BBSID.REQ,
/// which the next REP packet carries. Without a
/// mouse, Up and Down move the cursor to a line and Enter requests it.

#include <cstddef>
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

/// How a board's door takes file requests. List: it lists REQUEST in
/// DOOR.ID (marked in the systems list); the names collect in BBSID.REQ
/// and leave as one REQUEST message (a BGQWK door gets "DL:" control
/// messages instead). Freq: it lists FREQ; each file is a control message
/// to its CONTROLNAME with the subject "FREQ " + the file name, in area 0.
enum class RequestForm { None, List, Freq };
constexpr const char* kFreqFeature = "FREQ";
/// A reply header's subject holds this many characters.
constexpr std::size_t kSubjectLength = 25;

RequestForm requestForm(Services& services, const std::string& bbsId);

/// Requests `fileName` from the board in `form` after asking; reports
/// every failure.
void requestFile(Services& services, const std::string& bbsId, const std::string& fileName,
                 RequestForm form = RequestForm::List);

/// Said when a file name does not fit a "FREQ" subject.
std::string freqNameTooLongText(const std::string& fileName);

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
