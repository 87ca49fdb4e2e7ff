#pragma once
/// The text editor's command numbers. Cut, copy, paste, undo and clear are
/// the windowing library's (tv/commands.h); the numbers below 256 can be
/// disabled like any other command, those from 500 on are always enabled.

#include <cstdint>

#include "tv/commands.h"
#include "ui/commands.h"

namespace korvan {

// Movement.
constexpr std::uint16_t cmEdLeft = 500;
constexpr std::uint16_t cmEdRight = 501;
constexpr std::uint16_t cmEdWordBack = 502;
constexpr std::uint16_t cmEdWordNext = 503;
constexpr std::uint16_t cmEdHome = 504;
constexpr std::uint16_t cmEdEnd = 505;
constexpr std::uint16_t cmEdUp = 506;
constexpr std::uint16_t cmEdDown = 507;
constexpr std::uint16_t cmEdPageBack = 508;
constexpr std::uint16_t cmEdPageNext = 509;
constexpr std::uint16_t cmEdTop = 510;
constexpr std::uint16_t cmEdBottom = 511;
constexpr std::uint16_t cmEdWindowBottom = 201;
constexpr std::uint16_t cmEdWindowTop = 202;
constexpr std::uint16_t cmEdScrollDown = 219;
constexpr std::uint16_t cmEdScrollUp = 220;

// Changing the text.
constexpr std::uint16_t cmEdBreak = 512;
constexpr std::uint16_t cmEdOpenLine = 204;
constexpr std::uint16_t cmEdBackspace = 513;
constexpr std::uint16_t cmEdDelete = 514;
constexpr std::uint16_t cmEdDelWord = 515;
constexpr std::uint16_t cmEdDelToHome = 516;
constexpr std::uint16_t cmEdDelToEnd = 517;
constexpr std::uint16_t cmEdDelLine = 518;

// Modes and blocks.
constexpr std::uint16_t cmEdInsertMode = 519;
constexpr std::uint16_t cmEdIndentMode = 203;
constexpr std::uint16_t cmEdWrapMode = 234;
constexpr std::uint16_t cmEdBlockBegin = 520;
constexpr std::uint16_t cmEdBlockHide = 521;
constexpr std::uint16_t cmEdCopyWord = 221;

// Place marks: SetMark0/GotoMark0 use mark 10, the others marks 1..9.
constexpr std::uint16_t cmEdSetMark0 = 222;  // .. cmEdSetMark9 = 231
constexpr std::uint16_t cmEdSetMark9 = 231;
constexpr std::uint16_t cmEdGotoMark0 = 206;  // .. cmEdGotoMark9 = 215
constexpr std::uint16_t cmEdGotoMark9 = 215;

// Shaping, dialogs and search. The ones the message editor's menu shows
// (cmEdInsertFile, cmEdCenter, cmEdReformatPara, cmEdReformatText,
// cmEdGotoLine, cmEdFind, cmEdReplace, cmEdFindNext) are numbered in the
// command table (ui/commands.h) with their texts and keys.
constexpr std::uint16_t cmEdTab = 233;
constexpr std::uint16_t cmEdMarginDialog = 218;
constexpr std::uint16_t cmEdTabDialog = 232;

}  // namespace korvan
