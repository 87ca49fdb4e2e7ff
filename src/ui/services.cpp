/*
 * Gives windows the desktop, broadcasts to the desktop, and the current board with its change
 * hook.
 */
#include "ui/services.h"

#include "tv/tdesktop.h"
#include "tv/tprogram.h"

namespace korvan {

TDeskTop& Services::desktop() const { return *program_.deskTop; }

void Services::broadcast(std::uint16_t command) const {
    // Before the desktop exists, a broadcast is dropped.
    if (program_.deskTop) message(program_.deskTop, evBroadcast, command, nullptr);
}

void Services::setCurrentBoard(const std::string& bbsId, std::shared_ptr<OpenBoard> board) {
    currentBoard_ = bbsId;
    board_ = std::move(board);
    if (boardChanged) boardChanged();
}

}  // namespace korvan
