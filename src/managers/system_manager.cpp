/*
 * Lists the boards of SYSTEMS.INF (kSystemsInf) by BBSID and name, and acts on the focused one.
 * Each list line starts with the BBSID, so selectedId takes the first word of that line. Entering
 * a board and editing its connection go to the host. showInfo rereads the file to find the
 * matching record. removeSelected removes the board and then broadcasts cmSystemsListChanged,
 * which is the event this window rereads on.
 */
#include "managers/system_manager.h"

#include "managers/manager_host.h"
#include "managers/manager_lines.h"
#include "msgbase/systems_list.h"
#include "platform/user_port.h"
#include "runtime/operation.h"
#include "settings/language.h"
#include "settings/text_ids.h"
#include "tv/msgbox.h"
#include "tv/string_collection.h"
#include "tv/tdesktop.h"
#include "tv/tprogram.h"
#include "tv/tstatictext.h"
#include "ui/services.h"

namespace korvan {

TSystemManager::TSystemManager(ManagerHost& host, Services& services)
    : TListWindow(services, {.bounds = managerBounds(services.desktop().getExtent(), 35, 80),
                             .title = txt::kListOfSystems, .number = 2, .helpCtx = hcSystemManager,
                             .scope = Scope::SystemManager, .headings = {{2, "ID"}, {12, "Name"}},
                             .rereadOn = cmSystemsListChanged}),
      host_(host) {
    setOperation("TSystemManager.init");
    fill();
}

bool TSystemManager::readSystems(std::vector<TSystemRec>* systems) const {
    // A fresh SystemsList is built on each call, so every caller sees the file as it is now, not
    // as it was at the last fill.
    return SystemsList(services_.config(), kSystemsInf, services_.fs()).readAll(systems);
}

void TSystemManager::fillList(TStringCollection& lines) {
    std::vector<TSystemRec> systems;
    // If the file cannot be read, no lines are added.
    if (readSystems(&systems))
        for (const TSystemRec& s : systems) lines.insert(systemListLine(s.BBSID, s.BoardName));
}

std::optional<std::string> TSystemManager::selectedId() const {
    auto line = focusedLine();
    return line ? firstWordOfLine(*line) : std::nullopt;
}

void TSystemManager::removeSelected() {
    auto id = selectedId();
    // An empty first word names no board, so nothing is asked.
    if (!id || id->empty()) return;
    if (services_.port().ask(lang(txt::kRemoveSystemQuestion) + *id + lang(txt::kQuestionEnd), mfConfirmation | mfYesButton | mfNoButton) != cmYes) return;
    // A failed removal is shown to the user with the text of its Status.
    if (Status removed = SystemsList(services_.config(), kSystemsInf, services_.fs()).removeBoard(*id); !removed)
        services_.port().ask(removed.text(), mfError | mfOKButton);
    // Sent after a failed removal too, so every list rereads whatever the file now holds.
    services_.broadcast(cmSystemsListChanged);
}

void TSystemManager::showInfo() {
    auto id = selectedId();
    if (!id) return;
    std::vector<TSystemRec> systems;
    if (!readSystems(&systems)) return;
    // The first record whose BBSID equals the focused word is shown. With no match, or no focused
    // line, no window opens.
    for (const TSystemRec& s : systems) {
        if (s.BBSID != *id) continue;
        services_.program().insertWindow(makeSystemInfoWindow(s));
        return;
    }
}

void TSystemManager::doCommand(std::uint16_t command) {
    switch (command) {
        case cmOK:
            if (auto id = selectedId()) host_.enterBoard(*id);
            break;
        case cmSystemInfo: showInfo(); break;
        case cmConnection:
            if (auto id = selectedId()) host_.editConnection(*id);
            break;
        // Delete follows Management > Remove System in the command table:
        // while a board is open it waits until the board is closed.
        case cmRemoveSelected: removeSelected(); break;
    }
}

TWindow* makeSystemInfoWindow(const TSystemRec& rec) {
    // A movable, closable window 50 columns wide and 10 rows high, placed at desktop columns 15-65
    // and rows 3-13.
    auto* w = new TWindow(TRect(15, 3, 65, 13), lang(txt::kInfoAbout) + rec.BBSID, wnNoNumber);
    w->flags = wfMove | wfClose;
    auto lines = systemInfoLines(rec.BoardName, rec.Sysop, rec.City, rec.Phone, rec.UserName, rec.Archiver,
                                 rec.CanRequest != 0);
    // Line i goes on row i + 1, and an empty line is skipped without closing the gap. For example,
    // if lines[2] is empty, row 3 stays blank and lines[3] still lands on row 4.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].empty()) continue;
        int y = static_cast<int>(i) + 1;
        w->insert(new TStaticText(TRect(2, y, 40, y + 1), lines[i]));
    }
    // The caller owns the window until it inserts it.
    return w;
}

}  // namespace korvan
