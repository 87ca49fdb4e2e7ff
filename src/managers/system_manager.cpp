#include "managers/system_manager.h"

#include <memory>
#include <vector>

#include "ui/command_table.h"
#include "ui/services.h"
#include "runtime/operation.h"
#include "settings/config.h"
#include "settings/language.h"
#include "settings/text_ids.h"
#include "managers/manager_host.h"
#include "managers/manager_lines.h"
#include "managers/manager_window.h"
#include "msgbase/systems_list.h"
#include "platform/key_codes.h"
#include "tv/msgbox.h"
#include "tv/tdesktop.h"
#include "tv/tlistbox.h"
#include "tv/tprogram.h"
#include "tv/tscrollbar.h"
#include "tv/tstatictext.h"

namespace korvan {

TSystemManager::TSystemManager(ManagerHost& host, Services& services)
    : TWindow(managerBounds(services.desktop().getExtent(), 35, 80), lang(txt::kListOfSystems), 2),
      host_(host),
      services_(services) {
    setOperation("TSystemManager.init");
    setUpManagerWindow(*this);
    helpCtx = hcSystemManager;
    menuBar = new TWindowMenuBar(TRect(1, 1, size.x - 1, 2), windowMenu(Scope::SystemManager));
    insert(menuBar);
    insert(new TStaticText(TRect(2, 2, 4, 3), "ID"));
    insert(new TStaticText(TRect(12, 2, 16, 3), "Name"));
    scrollBar = new TScrollBar(TRect(42, 3, 43, 15));
    insert(scrollBar);
    list = new TListBox(TRect(1, 3, 42, 15), 1, scrollBar);
    list->doubleClickCommand = cmOK;
    insert(list);
    fillList();
}

bool TSystemManager::readSystems(std::vector<TSystemRec>* systems) const {
    return SystemsList(services_.port(), services_.config()).readAll(systems);
}

const TPalette* TSystemManager::getPalette() const { return &managerPalette(); }

void TSystemManager::fillList() {
    auto items = std::make_unique<TStringCollection>();
    std::vector<TSystemRec> systems;
    if (readSystems(&systems))
        for (const TSystemRec& s : systems) items->insert(systemListLine(s.BBSID, s.BoardName));
    list->newList(std::move(items));
}

void TSystemManager::rebuildList() {
    fillList();
    drawView();
}

std::optional<std::string> TSystemManager::selectedId() const {
    if (list->range <= 0 || list->focused < 0 || list->focused >= list->range) return std::nullopt;
    return firstWordOfLine(list->getText(list->focused, 40));
}

void TSystemManager::enterSelected() {
    if (auto id = selectedId()) host_.enterBoard(*id);
}

void TSystemManager::removeSelected() {
    // A board is open: like Management > Remove System, this waits until it is closed.
    if (!commandAllowed(Scope::SystemManager, cmRemoveSelected)) return;
    auto id = selectedId();
    if (!id || id->empty()) return;
    if (messageBox(lang(txt::kRemoveSystemQuestion) + *id + lang(txt::kQuestionEnd), mfConfirmation | mfYesButton | mfNoButton) != cmYes) return;
    SystemsList(services_.port(), services_.config()).removeBoard(*id);
    services_.broadcast(cmSystemsListChanged);
}

void TSystemManager::showInfo() {
    auto id = selectedId();
    if (!id) return;
    std::vector<TSystemRec> systems;
    if (!readSystems(&systems)) return;
    for (const TSystemRec& s : systems) {
        if (s.BBSID != *id) continue;
        services_.program().insertWindow(makeSystemInfoWindow(s));
        return;
    }
}

void TSystemManager::handleEvent(TEvent& event) {
    if (event.what == evKeyDown) {
        if (std::uint16_t command = letterCommand(Scope::SystemManager, event.keyDown.charCode()))
            event = TEvent::command(evCommand, command);
    }
    TWindow::handleEvent(event);
    if (event.what == evCommand) {
        switch (event.message.command) {
            case cmOK:
                clearEvent(event);
                enterSelected();
                break;
            case cmSystemInfo:
                clearEvent(event);
                showInfo();
                break;
            case cmRemoveSelected:
                clearEvent(event);
                removeSelected();
                break;
        }
    } else if (event.what == evBroadcast && event.message.command == cmSystemsListChanged) {
        rebuildList();
    }
}

TWindow* makeSystemInfoWindow(const TSystemRec& rec) {
    auto* w = new TWindow(TRect(15, 3, 65, 13), lang(txt::kInfoAbout) + rec.BBSID, wnNoNumber);
    w->flags = wfMove | wfClose;
    auto lines = systemInfoLines(rec.BoardName, rec.Sysop, rec.City, rec.Phone, rec.UserName, rec.Archiver,
                                 rec.CanRequest != 0);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].empty()) continue;
        int y = static_cast<int>(i) + 1;
        w->insert(new TStaticText(TRect(2, y, 40, y + 1), lines[i]));
    }
    return w;
}

}  // namespace korvan
