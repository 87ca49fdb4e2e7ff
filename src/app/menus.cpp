#include "app/menus.h"

#include "ui/commands.h"
#include "settings/language.h"
#include "platform/key_codes.h"

namespace korvan {
namespace {

// Key codes the menus bind that have no name of their own.
constexpr std::uint16_t kCtrlW = 0x1117, kCtrlP = 0x1910, kCtrlT = 0x1414, kCtrlS = 0x1F13, kCtrlF = 0x2106,
                        kCtrlK = 0x250B, kCtrlL = 0x260C;

}  // namespace

TMenuBar* buildMenuBar(TRect r) {
    r.b.y = r.a.y + 1;
    r.b.x -= 9;
    auto m = std::make_unique<TMenu>();
    m->items = {
        subMenu("~\xF0~", {
            menuItem(lang(20), cmAbout, kbAltF1, 0, "ALT-F1"),
            menuItem("~D~OS Shell", cmDosShell),
            menuLine(),
            menuItem(lang(156), cmHelp, kbF1, 0, "F1"),
            menuItem(lang(21), cmQuit, kbAltX, 0, "ALT-X"),
        }),
        subMenu(lang(22), {
            menuItem(lang(23), cmOpenPacket, kbCtrlO, 0, "CTRL-O"),
            menuItem(lang(24), cmClose, kbEsc, 0, "ESC"),
            menuLine(),
            menuItem("B~u~lletins", cmBulletins, kbF5, hcBulletins, "F5"),
            menuItem("~F~ile List", cmNewFiles, kbF6, hcNewFiles, "F6"),
            menuItem("~S~ession", cmSessionInfo),
        }),
        subMenu(lang(26), {
            menuItem(lang(27), cmNextMsg, kbGrayPlus, 0, "+"),
            menuItem(lang(28), cmPrevMsg, kbGrayMinus, 0, "-"),
            menuItem(lang(188), cmGotoMsg, kbCtrlG, 0, "CTRL-G"),
            menuItem(lang(239), cmMessagesToMe, kbAltF5, 0, "ALT-F5"),
            menuItem("Next personal msg.", cmNextPersonal, kbCtrlEnter, 0, "CTRL-ENTER"),
            menuLine(),
            menuItem(lang(29), cmReply, kbCtrlR, hcReply, "CTRL-R"),
            menuItem(lang(32), cmExport, kCtrlW, 0, "CTRL-W"),
            menuItem(lang(33), cmPrint, kCtrlP, 0, "CTRL-P"),
            menuItem(lang(34), cmType, kCtrlT, 0, "CTRL-T"),
            menuItem(lang(157), cmStealTag, kCtrlS, 0, "CTRL-S"),
            menuItem("~F~orward", cmForward, kCtrlF, 0, "CTRL-F"),
            menuItem("~K~eep Msg.", cmKeep, kCtrlK, 0, "CTRL-K"),
            menuLine(),
            menuItem(lang(35), cmWrite, kbIns, hcWrite, "INS"),
            menuLine(),
            menuItem(lang(122), cmReplies, kbF9, 0, "F9"),
        }),
        menuItem(lang(91), cmScan, kbAltC),
        subMenu(lang(36), {
            menuItem(lang(37), cmChangeArea, kbCtrlA, 0, "CTRL-A"),
            menuItem(lang(38), cmListMsgs, kCtrlL, 0, "CTRL-L"),
            menuLine(),
            menuItem(lang(158), cmFirstMsg, 0, 0, "HOME"),
            menuItem(lang(159), cmLastMsg, 0, 0, "END"),
        }),
        subMenu(lang(105), {
            menuItem(lang(160), cmAreaManagement),
            menuItem(lang(161), cmRemoveSystem),
            menuItem("~I~nfo", cmDoorInfo),
        }),
        subMenu(lang(39), {
            menuItem(lang(40), cmSetup),
            subMenu("~F~iles", {
                menuItem("~Q~uote-Header", cmEditQuoteHeader),
                menuItem("~F~ooter", cmEditFooter),
            }),
            menuItem(lang(223), cmPrinterSetup),
            menuItem(lang(124), cmPrograms),
            menuItem(lang(123), cmColours),
            subMenu(lang(41), {
                menuItem(lang(42), cmLines25),
                menuItem(lang(43), cmLines4350),
            }),
        }),
        subMenu(lang(234), {
            menuItem("~Z~oom", cmZoom),
            menuItem("~R~esize", cmResize),
            menuItem(lang(235), cmNext),
            menuItem(lang(236), cmPrev),
        }),
    };
    return new TMenuBar(r, std::move(m));
}

TStatusLine* buildStatusLine(TRect r) {
    r.a.y = r.b.y - 1;
    TStatusDef def;
    def.min = 0;
    def.max = 0xFFFF;
    def.items = {
        {"~ALT-X~ : Exit", kbAltX, cmQuit},
        {"\xB3", 0, 0},
        {"<--", kbGrayMinus, cmPrevMsg},
        {"\xB3", 0, 0},
        {"-->", kbGrayPlus, cmNextMsg},
        {"\xB3", 0, 0},
        {"Next", 0, cmNextOrPage},
        {"\xB3", 0, 0},
        {"Reply", kbAltR, cmReply},
    };
    return new TStatusLine(r, {def});
}

}  // namespace korvan
