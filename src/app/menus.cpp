/*
 * Builds the menu bar and the status line that the application's start-up hands out. The bar takes
 * the top row; its submenu titles mostly come from lang(), so rebuilding it after a language
 * change gives translated titles. The status line takes the bottom row and carries the single
 * statusLineDef().
 */
#include "app/menus.h"

#include "settings/language.h"
#include "settings/text_ids.h"
#include "ui/command_table.h"

namespace korvan {

// Only the layout lives here: which command stands in which menu, in which
// order. Each item's text, keys and help context come from the command table.
TMenuBar* buildMenuBar(TRect r) {
    r.b.y = r.a.y + 1;
    // Leaves 9 columns free at the right, exactly where TMyApp puts its clock (r.b.x - 9): on an
    // 80-column screen the bar ends at column 71 and the clock starts there.
    r.b.x -= 9;
    auto m = std::make_unique<TMenu>();
    auto item = commandItem;
    m->items = {
        subMenu("~\xF0~", {item(cmAbout), item(cmDosShell), menuLine(), item(cmHelp), item(cmQuit)}),
        subMenu(lang(txt::kPacketMenu), {
            item(cmOpenPacket), item(cmMailRun), item(cmClose), menuLine(),
            item(cmBulletins), item(cmNewFiles), item(cmSessionInfo),
        }),
        subMenu(lang(txt::kMessageMenu), {
            item(cmNextMsg), item(cmPrevMsg), item(cmGotoMsg), item(cmMessagesToMe), item(cmNextPersonal),
            menuLine(),
            item(cmReply), item(cmExport), item(cmPrint), item(cmType), item(cmStealTag), item(cmForward),
            item(cmKeep), item(cmAllHeaders),
            menuLine(),
            item(cmWrite),
            menuLine(),
            item(cmReplies),
        }),
        item(cmScan),
        subMenu(lang(txt::kArea), {
            item(cmChangeArea), item(cmListMsgs), menuLine(), item(cmFirstMsg), item(cmLastMsg),
        }),
        subMenu(lang(txt::kManagement), {item(cmAreaManagement), item(cmRemoveSystem), item(cmDoorInfo)}),
        subMenu(lang(txt::kOptionsMenu), {
            item(cmSetup),
            subMenu("~F~iles", {item(cmEditQuoteHeader), item(cmEditFooter)}),
            item(cmPrinterSetup), item(cmPrograms), item(cmColours),
            subMenu(lang(txt::kScreen), {item(cmLines25), item(cmLines4350)}),
        }),
        subMenu(lang(txt::kWindows), {item(cmZoom), item(cmResize), item(cmNext), item(cmPrev)}),
    };
    // The caller gets the raw pointer; TMyApp's rebuild_menu removes and deletes the old bar
    // before inserting a new one.
    return new TMenuBar(r, std::move(m));
}

TStatusLine* buildStatusLine(TRect r) {
    // Only the bottom row of the given rectangle.
    r.a.y = r.b.y - 1;
    return new TStatusLine(r, {statusLineDef()});
}

}  // namespace korvan
