#include "managers/pkt_manager.h"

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
#include "platform/file_system.h"
#include "platform/key_codes.h"
#include "tv/msgbox.h"
#include "tv/tdesktop.h"
#include "tv/tlistbox.h"
#include "tv/tscrollbar.h"
#include "tv/tstatictext.h"

namespace korvan {

TPktManager::TPktManager(ManagerHost& host, Services& services)
    : TWindow(managerBounds(services.desktop().getExtent(), 0, 35), lang(txt::kListOfPackets), 1),
      host_(host),
      services_(services) {
    setOperation("TPktManager.init");
    setUpManagerWindow(*this);
    helpCtx = hcPacketManager;
    menuBar = new TWindowMenuBar(TRect(1, 1, size.x - 1, 2), windowMenu(Scope::PacketManager));
    insert(menuBar);
    insert(new TStaticText(TRect(2, 2, 6, 3), "Name"));
    insert(new TStaticText(TRect(16, 2, 16 + static_cast<int>(lang(txt::kDate).size()), 3), lang(txt::kDate)));
    insert(new TStaticText(TRect(27, 2, 31, 3), "Size"));
    scrollBar = new TScrollBar(TRect(32, 3, 33, 15));
    insert(scrollBar);
    list = new TListBox(TRect(1, 3, 32, 15), 1, scrollBar);
    list->doubleClickCommand = cmOK;
    insert(list);
    fillList();
}

const TPalette* TPktManager::getPalette() const { return &managerPalette(); }

void TPktManager::fillList() {
    auto items = std::make_unique<TStringCollection>();
    names_.clear();
    std::vector<DirEntry> entries;
    if (listDirectory(services_.config().QwkPath, "*.QW?", &entries, nullptr)) {
        for (const DirEntry& e : entries) {
            // "?" must stand for a character: MYBBS.QW is not a packet.
            if (e.isDirectory || e.name.size() < 4 || e.name[e.name.size() - 4] != '.') continue;
            std::string line = packetListLine(e.name, e.modified, e.size);
            if (items->insert(line) >= 0) names_.emplace(line, e.name);
        }
    }
    list->newList(std::move(items));
}

void TPktManager::rebuildList() {
    fillList();
    drawView();
}

std::optional<std::string> TPktManager::selectedName() const {
    if (list->range <= 0 || list->focused < 0 || list->focused >= list->range) return std::nullopt;
    std::string line = list->getText(list->focused, 255);
    if (!firstWordOfLine(line)) return std::nullopt;
    auto known = names_.find(line);
    return known != names_.end() ? known->second : firstWordOfLine(line);
}

void TPktManager::importSelected() {
    // A board is open: like Packet > Open, importing waits until it is closed.
    if (!commandAllowed(Scope::PacketManager, cmOK)) return;
    if (auto name = selectedName()) host_.openNamedPacket(services_.config().QwkPath + *name);
}

void TPktManager::deleteSelected() {
    auto name = selectedName();
    if (!name) return;
    std::string path = services_.config().QwkPath + *name;
    if (!fileExists(path)) {
        messageBox(lang(txt::kPacketLabel) + " " + *name + lang(txt::kNotFound), mfError | mfOKButton);
        return;
    }
    if (messageBox(lang(txt::kDeletePacket) + *name + " ?", mfConfirmation | mfYesButton | mfNoButton) != cmYes) return;
    if (!removeFile(path, nullptr)) messageBox(lang(txt::kErrorErasing) + path, mfError | mfOKButton);
    rebuildList();
}

void TPktManager::handleEvent(TEvent& event) {
    if (event.what == evKeyDown) {
        if (std::uint16_t command = letterCommand(Scope::PacketManager, event.keyDown.charCode()))
            event = TEvent::command(evCommand, command);
    }
    TWindow::handleEvent(event);
    if (event.what == evCommand) {
        switch (event.message.command) {
            case cmOK:
                clearEvent(event);
                importSelected();
                break;
            case cmDeletePacket:
                clearEvent(event);
                deleteSelected();
                break;
        }
    } else if (event.what == evBroadcast && event.message.command == cmPacketListChanged) {
        rebuildList();
    }
}

}  // namespace korvan
