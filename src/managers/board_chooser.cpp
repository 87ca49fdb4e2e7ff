/*
 * Lets the user pick a board from SYSTEMS.INF in a modal list dialog, and removes a picked board.
 * chooseBoard returns the BBSID taken from the chosen line's first word. removeSystem builds on it
 * with a confirmation, the removal through SystemsList and a cmSystemsListChanged broadcast.
 */
#include "managers/board_chooser.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "ui/commands.h"
#include "ui/services.h"
#include "settings/config.h"
#include "settings/language.h"
#include "settings/text_ids.h"
#include "msgbase/systems_list.h"
#include "platform/file_system.h"
#include "platform/user_port.h"
#include "tv/msgbox.h"
#include "tv/tbutton.h"
#include "tv/tdesktop.h"
#include "tv/tdialog.h"
#include "tv/tlistbox.h"
#include "tv/tprogram.h"
#include "tv/tscrollbar.h"

namespace korvan {

namespace {

// Text already at or past width is returned whole, so a long BBSID is never cut.
std::string padded(std::string text, std::size_t width) {
    if (text.size() < width) text.append(width - text.size(), ' ');
    return text;
}

}  // namespace

std::string chooseBoard(Services& services, const std::string& title) {
    std::vector<TSystemRec> systems;
    // An unreadable SYSTEMS.INF ends the chooser before any dialog is built.
    if (!SystemsList(services.config(), kSystemsInf, services.fs()).readAll(&systems)) return std::string();
    auto items = std::make_unique<TStringCollection>();
    for (const TSystemRec& s : systems) items->insert(padded(s.BBSID, 8) + " - " + s.BoardName);

    auto* dialog = new TDialog(TRect(10, 5, 60, 20), title);
    auto* bar = new TScrollBar(TRect(37, 2, 38, 14));
    dialog->insert(bar);
    auto* list = new TListBox(TRect(2, 2, 37, 14), 1, bar);
    // A double click acts like the OK button.
    list->doubleClickCommand = cmOK;
    dialog->insert(list);
    dialog->insert(new TButton(TRect(38, 5, 48, 7), "~O~K", cmOK, bfDefault));
    dialog->insert(new TButton(TRect(38, 10, 48, 12), lang(txt::kCancel), cmCancel, bfNormal));
    list->newList(std::move(items));
    list->select();

    std::uint16_t answer = services.desktop().execView(dialog);
    // The focused text is read before the dialog is destroyed, since the list box goes with it.
    std::string chosen = answer == cmOK ? list->focusedText() : std::string();
    TView::destroy(dialog);
    // A line reads like "ABC      - Board", so cutting at the first blank leaves "ABC"; after
    // Cancel, chosen is already empty.
    chosen = chosen.substr(0, chosen.find(' '));
    while (!chosen.empty() && chosen.back() == ' ') chosen.pop_back();
    return chosen;
}

void removeSystem(Services& services) {
    if (!fileExists(services.fs(), kSystemsInf)) return;
    std::string title = lang(txt::kSelectSystem);
    // Every '~' is removed from the text before it serves as the dialog's title.
    title.erase(std::remove(title.begin(), title.end(), '~'), title.end());
    std::string id = chooseBoard(services, title);
    if (id.empty()) return;
    if (services.port().ask(lang(txt::kRemoveSystemQuestion) + id + lang(txt::kQuestionEnd), mfConfirmation | mfYesButton | mfNoButton) != cmYes) return;
    if (Status removed = SystemsList(services.config(), kSystemsInf, services.fs()).removeBoard(id); !removed)
        services.port().ask(removed.text(), mfError | mfOKButton);
    // The broadcast goes out after every confirmed removal attempt, whether it succeeded or not.
    services.broadcast(cmSystemsListChanged);
}

}  // namespace korvan
