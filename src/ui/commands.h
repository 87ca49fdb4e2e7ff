#pragma once
/// KORVAN's own command numbers, fixed program-wide so that menus, the
/// status line, key bindings and the windows that handle them agree. The
/// windowing library's own commands (cmQuit 1, cmClose 4 ... cmHelp 9, the
/// dialog answers 10-13) are in tv/commands.h.

#include <array>
#include <cstdint>

namespace korvan {

constexpr std::uint16_t cmAbout = 100;
constexpr std::uint16_t cmSetup = 102;
constexpr std::uint16_t cmLines25 = 103;
constexpr std::uint16_t cmLines4350 = 104;
constexpr std::uint16_t cmOpenPacket = 107;
constexpr std::uint16_t cmSessionInfo = 108;
constexpr std::uint16_t cmNextMsg = 110;
constexpr std::uint16_t cmPrevMsg = 111;
constexpr std::uint16_t cmReply = 112;
constexpr std::uint16_t cmPrinterSetup = 113;
constexpr std::uint16_t cmExport = 114;
constexpr std::uint16_t cmWrite = 115;
constexpr std::uint16_t cmChangeArea = 117;
constexpr std::uint16_t cmListMsgs = 118;
constexpr std::uint16_t cmType = 119;
constexpr std::uint16_t cmPrint = 121;
constexpr std::uint16_t cmShowMsg = 122;          ///< message list: Show
constexpr std::uint16_t cmDoorInfo = 125;
constexpr std::uint16_t cmStealTag = 127;
constexpr std::uint16_t cmScan = 128;
constexpr std::uint16_t cmNextOrPage = 130;       ///< status line "Next", Enter
constexpr std::uint16_t cmDeletePacket = 132;     ///< packet manager: Delete
constexpr std::uint16_t cmFirstMsg = 133;
constexpr std::uint16_t cmLastMsg = 134;
constexpr std::uint16_t cmRemoveSystem = 135;
constexpr std::uint16_t cmBulletins = 136;
constexpr std::uint16_t cmNewFiles = 137;
constexpr std::uint16_t cmSystemInfo = 138;       ///< system manager: Info
constexpr std::uint16_t cmColours = 141;
constexpr std::uint16_t cmSaveColours = 142;
constexpr std::uint16_t cmReplies = 143;
constexpr std::uint16_t cmDosShell = 146;
constexpr std::uint16_t cmPrograms = 147;
constexpr std::uint16_t cmAreaManagement = 152;
constexpr std::uint16_t cmGotoMsg = 156;
constexpr std::uint16_t cmKeep = 162;
constexpr std::uint16_t cmSpace = 163;
constexpr std::uint16_t cmMessagesToMe = 164;
constexpr std::uint16_t cmForward = 165;
constexpr std::uint16_t cmRemoveSelected = 167;   ///< system manager: Delete
constexpr std::uint16_t cmEditQuoteHeader = 168;
constexpr std::uint16_t cmEditFooter = 169;
constexpr std::uint16_t cmNextPersonal = 170;

// Broadcasts to the desktop.
constexpr std::uint16_t cmSystemsListChanged = 157;
constexpr std::uint16_t cmPacketListChanged = 159;
constexpr std::uint16_t cmReplyStoreChanged = 161;

/// The commands that work only while a board's message window is open.
constexpr std::array<std::uint16_t, 25> kMessageCommands = {
    cmSessionInfo, cmNextMsg, cmPrevMsg, cmReply,    cmExport,   cmWrite,    cmChangeArea,
    cmListMsgs,    cmType,    cmPrint,   cmDoorInfo, cmStealTag, cmScan,     cmNextOrPage,
    cmFirstMsg,    cmLastMsg, cmBulletins, cmNewFiles, cmReplies, cmAreaManagement, cmGotoMsg,
    cmKeep,        cmMessagesToMe, cmForward, cmNextPersonal};

// Help contexts of the windows of this program.
constexpr std::uint16_t hcNewFiles = 5;
constexpr std::uint16_t hcMessageWindow = 7;
constexpr std::uint16_t hcReply = 8;
constexpr std::uint16_t hcBulletins = 9;
constexpr std::uint16_t hcWrite = 10;
constexpr std::uint16_t hcPacketManager = 1001;
constexpr std::uint16_t hcSystemManager = 1002;

}  // namespace korvan
