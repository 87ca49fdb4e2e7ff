#pragma once
/// The Area Management dialog of a board: every conference its CONTROL.DAT
/// offers, "*" where messages are kept here, and three actions on the
/// chosen one: ADD and DROP (control messages to the door, or lines of
/// TODOOR.EXT for a door that speaks QWKE, sent with the next REP packet)
/// and Delete (the messages kept here). A QWKE door's TOREADER.EXT marks
/// the conferences the user takes.

#include <string>

#include "tv/tdialog.h"

namespace korvan {

class OpenBoard;
class Services;
class TListBox;

class TAreaManagement : public TDialog {
public:
    enum class Action { Add, Drop, Delete };

    /// The dialog for `board` (which must outlive it) on the desktop's
    /// columns 1-78, lines 1-21.
    TAreaManagement(OpenBoard& board, Services& services);

    void handleEvent(TEvent& event) override;

    void FillList();
    void AddArea(long n);
    void DropArea(long n);
    void DeleteMessages(long n);
    void DoSelected(Action action);

    TListBox* List = nullptr;

private:
    void controlMessage(long n, const char* word);

    OpenBoard& board_;
    Services& services_;
};

/// The mark of a conference the door says the user takes (QWKE doors).
constexpr char kSubscribedMark = '+';

/// The list line of an area: its number padded to `width`, "*" when
/// messages are kept here or a blank, the subscribed mark when the door
/// says the user takes the conference or a blank, and the name.
std::string areaManagementLine(const std::string& number, bool local, const std::string& name, std::size_t width,
                               bool subscribed = false);

/// Orders list lines of numbers padded to `width`: marked areas first,
/// then by name, then by number, so that two conferences of one name are
/// two lines.
int compareManagedAreaLines(std::string_view a, std::string_view b, std::size_t width);

}  // namespace korvan
