#include "app/menus.h"

#include "ui/commands.h"
#include "settings/language.h"
#include "settings/text_ids.h"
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
            menuItem(lang(txt::kAbout), cmAbout, kbAltF1, 0, "ALT-F1"),
            menuItem("~D~OS Shell", cmDosShell),
            menuLine(),
            menuItem(lang(txt::kHelp), cmHelp, kbF1, 0, "F1"),
            menuItem(lang(txt::kExit), cmQuit, kbAltX, 0, "ALT-X"),
        }),
        subMenu(lang(txt::kPacketMenu), {
            menuItem(lang(txt::kOpen), cmOpenPacket, kbCtrlO, 0, "CTRL-O"),
            menuItem(lang(txt::kClose), cmClose, kbEsc, 0, "ESC"),
            menuLine(),
            menuItem("B~u~lletins", cmBulletins, kbF5, hcBulletins, "F5"),
            menuItem("~F~ile List", cmNewFiles, kbF6, hcNewFiles, "F6"),
            menuItem("~S~ession", cmSessionInfo),
        }),
        subMenu(lang(txt::kMessageMenu), {
            menuItem(lang(txt::kNextItem), cmNextMsg, kbGrayPlus, 0, "+"),
            menuItem(lang(txt::kPreviousItem), cmPrevMsg, kbGrayMinus, 0, "-"),
            menuItem(lang(txt::kGotoMsgItem), cmGotoMsg, kbCtrlG, 0, "CTRL-G"),
            menuItem(lang(txt::kMessagesToMe), cmMessagesToMe, kbAltF5, 0, "ALT-F5"),
            menuItem("Next personal msg.", cmNextPersonal, kbCtrlEnter, 0, "CTRL-ENTER"),
            menuLine(),
            menuItem(lang(txt::kReply), cmReply, kbCtrlR, hcReply, "CTRL-R"),
            menuItem(lang(txt::kExport), cmExport, kCtrlW, 0, "CTRL-W"),
            menuItem(lang(txt::kPrint), cmPrint, kCtrlP, 0, "CTRL-P"),
            menuItem(lang(txt::kType), cmType, kCtrlT, 0, "CTRL-T"),
            menuItem(lang(txt::kStealTag), cmStealTag, kCtrlS, 0, "CTRL-S"),
            menuItem("~F~orward", cmForward, kCtrlF, 0, "CTRL-F"),
            menuItem("~K~eep Msg.", cmKeep, kCtrlK, 0, "CTRL-K"),
            menuLine(),
            menuItem(lang(txt::kWrite), cmWrite, kbIns, hcWrite, "INS"),
            menuLine(),
            menuItem(lang(txt::kReplies), cmReplies, kbF9, 0, "F9"),
        }),
        menuItem(lang(txt::kScan), cmScan, kbAltC),
        subMenu(lang(txt::kArea), {
            menuItem(lang(txt::kChange), cmChangeArea, kbCtrlA, 0, "CTRL-A"),
            menuItem(lang(txt::kListItem), cmListMsgs, kCtrlL, 0, "CTRL-L"),
            menuLine(),
            menuItem(lang(txt::kFirstMsg), cmFirstMsg, 0, 0, "HOME"),
            menuItem(lang(txt::kLastMsg), cmLastMsg, 0, 0, "END"),
        }),
        subMenu(lang(txt::kManagement), {
            menuItem(lang(txt::kAreaManagement), cmAreaManagement),
            menuItem(lang(txt::kRemoveSystemItem), cmRemoveSystem),
            menuItem("~I~nfo", cmDoorInfo),
        }),
        subMenu(lang(txt::kOptionsMenu), {
            menuItem(lang(txt::kSetup), cmSetup),
            subMenu("~F~iles", {
                menuItem("~Q~uote-Header", cmEditQuoteHeader),
                menuItem("~F~ooter", cmEditFooter),
            }),
            menuItem(lang(txt::kPrinter), cmPrinterSetup),
            menuItem(lang(txt::kPrograms), cmPrograms),
            menuItem(lang(txt::kColours), cmColours),
            subMenu(lang(txt::kScreen), {
                menuItem(lang(txt::k25Lines), cmLines25),
                menuItem(lang(txt::k4350Lines), cmLines4350),
            }),
        }),
        subMenu(lang(txt::kWindows), {
            menuItem("~Z~oom", cmZoom),
            menuItem("~R~esize", cmResize),
            menuItem(lang(txt::kNextWindow), cmNext),
            menuItem(lang(txt::kPreviousWindow), cmPrev),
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
