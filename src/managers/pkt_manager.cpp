/*
 * Shows the "*.QW?" files of QwkPath as a list window and acts on the focused line. fillList turns
 * each packet into a display line and records in names_ which file that line stands for.
 * selectedName maps the focused line back through that map, and importSelected and deleteSelected
 * join QwkPath with the result. setState refills the list each time the window becomes selected,
 * and doCommand sends cmOK to import and cmDeletePacket to delete.
 */
#include "managers/pkt_manager.h"

#include <vector>

#include "managers/manager_host.h"
#include "managers/manager_lines.h"
#include "platform/file_system.h"
#include "platform/record_io.h"
#include "platform/user_port.h"
#include "runtime/operation.h"
#include "settings/config.h"
#include "settings/language.h"
#include "settings/text_ids.h"
#include "tv/msgbox.h"
#include "tv/string_collection.h"
#include "tv/tdesktop.h"
#include "tv/tlistbox.h"
#include "ui/services.h"

namespace korvan {

TPktManager::TPktManager(ManagerHost& host, Services& services)
    : TListWindow(services, {.bounds = managerBounds(services.desktop().getExtent(), 0, 35),
                             .title = txt::kListOfPackets, .number = 1, .helpCtx = hcPacketManager,
                             .scope = Scope::PacketManager,
                             .headings = {{2, "Name"}, {16, txt::kDate}, {27, "Size"}},
                             .rereadOn = cmPacketListChanged}),
      host_(host) {
    setOperation("TPktManager.init");
    fill();
}

void TPktManager::setState(std::uint16_t flag, bool enable) {
    TListWindow::setState(flag, enable);
    // Only becoming selected rereads the directory, and only once the list view exists; any other
    // state change goes to the base class alone.
    if (flag != sfSelected || !enable || !list) return;
    // The focused line's text is saved before the refill and looked up afterwards, so the focus
    // follows the packet rather than its old position.
    std::optional<std::string> focused = focusedLine();
    fill();
    int at = focused ? list->list()->indexOf(*focused) : -1;
    // A result of -1 (nothing was focused, or the packet is gone) or 0 leaves the focus where the
    // refill put it.
    if (at > 0) list->focusItemNum(at);
    drawView();
}

void TPktManager::fillList(TStringCollection& lines) {
    // Cleared first, so a packet removed since the last fill leaves no stale entry. If the
    // directory cannot be listed, no lines are added and the map stays empty.
    names_.clear();
    std::vector<DirEntry> entries;
    if (!listDirectory(services_.fs(), services_.config().QwkPath, "*.QW?", &entries, nullptr)) return;
    for (const DirEntry& e : entries) {
        // "?" must stand for a character: MYBBS.QW is not a packet.
        if (e.isDirectory || e.name.size() < 4 || e.name[e.name.size() - 4] != '.') continue;
        std::string line = packetListLine(e.name, e.modified, e.size);
        // Only a line the collection accepted (a non-negative index) gets an entry in names_.
        if (lines.insert(line) >= 0) names_.emplace(line, e.name);
    }
}

std::optional<std::string> TPktManager::selectedName() const {
    auto line = focusedLine();
    // A focused line with no first word names no file.
    if (!line || !firstWordOfLine(*line)) return std::nullopt;
    auto known = names_.find(*line);
    // A line missing from names_ falls back to its first word, which is at most the cut name the
    // line shows.
    return known != names_.end() ? known->second : firstWordOfLine(*line);
}

void TPktManager::importSelected() {
    // QwkPath is joined to the name without a separator, just as it is passed to the directory
    // listing.
    if (auto name = selectedName()) host_.openNamedPacket(services_.config().QwkPath + *name);
}

void TPktManager::deleteSelected() {
    auto name = selectedName();
    if (!name) return;
    std::string path = services_.config().QwkPath + *name;
    // A packet that vanished since the last fill is reported, and the list is left as it is.
    if (!fileExists(services_.fs(), path)) {
        services_.port().ask(lang(txt::kPacketLabel) + " " + *name + lang(txt::kNotFound), mfError | mfOKButton);
        return;
    }
    if (services_.port().ask(lang(txt::kDeletePacket) + *name + " ?", mfConfirmation | mfYesButton | mfNoButton) != cmYes) return;
    if (!removeFile(services_.fs(), path, nullptr))
        services_.port().ask(withReason(lang(txt::kErrorErasing) + path), mfError | mfOKButton);
    // Runs after a failed removal too, so the list always matches what the directory now holds.
    rebuildList();
}

void TPktManager::doCommand(std::uint16_t command) {
    // Import follows Packet > Open in the command table: while a board is
    // open it waits until the board is closed.
    if (command == cmOK) importSelected();
    if (command == cmDeletePacket) deleteSelected();
}

}  // namespace korvan
