#pragma once
/// KORVAN's commands, declared once: one row a command in KORVAN_COMMANDS
/// below gives its number, its text, its keys, its help context, who
/// handles it and when it works. The menus (the main menu bar and each
/// window's own), the status line, the windows' keys, the dialogs' command
/// buttons, the greyed set and the sets a window enables are all read from
/// it (ui/command_table.h), so they cannot drift apart. The windowing library's own commands (cmQuit 1, cmClose 4 ...
/// cmHelp 9, the dialog answers 10-13) keep their numbers from tv/commands.h
/// and have rows here only where KORVAN gives them a text or a key.

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/key_codes.h"
#include "settings/text_ids.h"
#include "tv/commands.h"

namespace korvan {

// Help contexts of the windows of this program.
constexpr std::uint16_t hcNewFiles = 5;
constexpr std::uint16_t hcMessageWindow = 7;
constexpr std::uint16_t hcReply = 8;
constexpr std::uint16_t hcBulletins = 9;
constexpr std::uint16_t hcWrite = 10;
constexpr std::uint16_t hcPacketManager = 1001;
constexpr std::uint16_t hcSystemManager = 1002;
constexpr std::uint16_t hcMailRun = 1005;

/// Who handles a command, which is also where its keys count: the main menu
/// bar and status line (Application, Window, MessageWindow), or one window's
/// own menu bar and letter keys.
enum class Scope : std::uint8_t {
    Application,    ///< the application object
    Window,         ///< the windowing library's window handling
    MessageWindow,  ///< the open board's message window
    MessageList,    ///< the message list dialog
    PacketManager,
    SystemManager,
    Broadcast,      ///< sent to every window on the desktop, never chosen
    ColourDialog,
    MessageEditor,  ///< the message editor's menu bar and the editor's keys
    ReplyList,
    ForwardDialog,
    HeaderDialog,
    CopiesDialog,
    PrinterDialog,
    ScanDialog,
    AreaManagement,
};

/// When a command works.
enum class When : std::uint8_t {
    Always,
    BoardOpen,  ///< only while a board's message window is open
    NoBoard,    ///< only while no board is open
};

/// A command's menu text: an entry of the language table, or a fixed text
/// where the program has none in its table.
struct Label {
    constexpr Label() = default;
    constexpr Label(int id) : textId(id) {}  // NOLINT: rows name txt::kXxx bare
    constexpr Label(const char* text) : fixed(text) {}  // NOLINT
    int textId = -1;
    const char* fixed = nullptr;
    constexpr bool empty() const { return textId < 0 && fixed == nullptr; }
};

/// One row of the command table.
struct CommandRow {
    const char* name;         ///< "cmAbout", for messages
    std::uint16_t command;
    Scope scope;
    When when;
    bool built;               ///< false: greyed until its window exists
    Label label;              ///< empty: in no menu
    std::uint16_t keyCode;    ///< hot key its menu bar binds
    const char* keyLabel;     ///< shown beside the menu item
    std::uint16_t helpCtx;
    char letter;              ///< the letter its window maps to it
    std::uint16_t windowKey;  ///< a key its window maps to it
    const char* status;       ///< its status line item; null: none
    std::uint16_t statusKey;
    std::uint16_t follows;    ///< its window does it only while this command is enabled
};

constexpr bool Yes = true, No = false;

// Keys the message editor's menu binds that the keyboard table lacks.
constexpr std::uint16_t kbCtrlB = 0x3002;
constexpr std::uint16_t kbCtrlH = 0x2308;
constexpr std::uint16_t kbCtrlV = 0x2F16;
/// Ctrl with the key labelled Z on a German keyboard; a US keyboard's
/// Ctrl+Z (0x2C1A) reaches the same item (text_editor.cpp).
constexpr std::uint16_t kbCtrlZGerman = 0x151A;

// clang-format off
/// The command table. OWN rows declare KORVAN's own command cmName with its
/// number; LIB rows give a command of the windowing library (number "tv")
/// its place. A window's command may have a row in each window that gives it
/// its own text (cmOK is Import in one manager, Enter in the other). The
/// status line shows the rows with a status item in this order.
#define KORVAN_COMMANDS(OWN, LIB)                                                                                                                                          \
/*      name             number scope          when       built label                   hot key        key label     help         letter window key status          status key follows */ \
    OWN(About,            100, Application,   Always,    Yes, txt::kAbout,            kbAltF1,      "ALT-F1",     0,           0,     0,         nullptr,          0,         0)            \
    OWN(DosShell,         146, Application,   Always,    Yes, "~D~OS Shell",          0,            "",           0,           0,     0,         nullptr,          0,         0)            \
    LIB(Help,             tv,  Application,   Always,    Yes, txt::kHelp,             kbF1,         "F1",         0,           0,     0,         nullptr,          0,         0)            \
    LIB(Quit,             tv,  Application,   Always,    Yes, txt::kExit,             kbAltX,       "ALT-X",      0,           0,     0,         "~ALT-X~ : Exit", kbAltX,    0)            \
    OWN(OpenPacket,       107, Application,   NoBoard,   Yes, txt::kOpen,             kbCtrlO,      "CTRL-O",     0,           0,     0,         nullptr,          0,         0)            \
    LIB(Close,            tv,  Window,        Always,    Yes, txt::kClose,            kbEsc,        "ESC",        0,           0,     0,         nullptr,          0,         0)            \
    OWN(RemoveSystem,     135, Application,   NoBoard,   Yes, txt::kRemoveSystemItem, 0,            "",           0,           0,     0,         nullptr,          0,         0)            \
    OWN(MailRun,          171, Application,   NoBoard,   Yes, "~M~ail run",           0,            "",           hcMailRun,   0,     0,         nullptr,          0,         0)            \
    OWN(Setup,            102, Application,   Always,    Yes, txt::kSetup,            0,            "",           0,           0,     0,         nullptr,          0,         0)            \
    OWN(EditQuoteHeader,  168, Application,   Always,    Yes, "~Q~uote-Header",       0,            "",           0,           0,     0,         nullptr,          0,         0)            \
    OWN(EditFooter,       169, Application,   Always,    Yes, "~F~ooter",             0,            "",           0,           0,     0,         nullptr,          0,         0)            \
    OWN(PrinterSetup,     113, Application,   Always,    Yes, txt::kPrinter,          0,            "",           0,           0,     0,         nullptr,          0,         0)            \
    OWN(Programs,         147, Application,   Always,    Yes, txt::kPrograms,         0,            "",           0,           0,     0,         nullptr,          0,         0)            \
    OWN(Colours,          141, Application,   Always,    Yes, txt::kColours,          0,            "",           0,           0,     0,         nullptr,          0,         0)            \
    OWN(Lines25,          103, Application,   Always,    Yes, txt::k25Lines,          0,            "",           0,           0,     0,         nullptr,          0,         0)            \
    OWN(Lines4350,        104, Application,   Always,    Yes, txt::k4350Lines,        0,            "",           0,           0,     0,         nullptr,          0,         0)            \
    LIB(Zoom,             tv,  Window,        Always,    Yes, "~Z~oom",               0,            "",           0,           0,     0,         nullptr,          0,         0)            \
    LIB(Resize,           tv,  Window,        Always,    Yes, "~R~esize",             0,            "",           0,           0,     0,         nullptr,          0,         0)            \
    LIB(Next,             tv,  Window,        Always,    Yes, txt::kNextWindow,       0,            "",           0,           0,     0,         nullptr,          0,         0)            \
    LIB(Prev,             tv,  Window,        Always,    Yes, txt::kPreviousWindow,   0,            "",           0,           0,     0,         nullptr,          0,         0)            \
    OWN(SessionInfo,      108, MessageWindow, BoardOpen, Yes, "~S~ession",            0,            "",           0,           0,     0,         nullptr,          0,         0)            \
    OWN(Bulletins,        136, MessageWindow, BoardOpen, Yes, "B~u~lletins",          kbF5,         "F5",         hcBulletins, 'B',   0,         nullptr,          0,         0)            \
    OWN(NewFiles,         137, MessageWindow, BoardOpen, Yes, "~F~ile List",          kbF6,         "F6",         hcNewFiles,  'F',   0,         nullptr,          0,         0)            \
    OWN(PrevMsg,          111, MessageWindow, BoardOpen, Yes, txt::kPreviousItem,     kbGrayMinus,  "-",          0,           0,     0,         "<--",            kbGrayMinus, 0)          \
    OWN(NextMsg,          110, MessageWindow, BoardOpen, Yes, txt::kNextItem,         kbGrayPlus,   "+",          0,           0,     0,         "-->",            kbGrayPlus, 0)           \
    OWN(NextOrPage,       130, MessageWindow, BoardOpen, Yes, {},                     0,            "",           0,           0,     kbEnter,   "Next",           0,         0)            \
    OWN(Reply,            112, MessageWindow, BoardOpen, Yes, txt::kReply,            kbCtrlR,      "CTRL-R",     hcReply,     'R',   0,         "Reply",          kbAltR,    0)            \
    OWN(GotoMsg,          156, MessageWindow, BoardOpen, Yes, txt::kGotoMsgItem,      kbCtrlG,      "CTRL-G",     0,           'G',   0,         nullptr,          0,         0)            \
    OWN(MessagesToMe,     164, MessageWindow, BoardOpen, Yes, txt::kMessagesToMe,     kbAltF5,      "ALT-F5",     0,           0,     0,         nullptr,          0,         0)            \
    OWN(NextPersonal,     170, MessageWindow, BoardOpen, Yes, "Next personal msg.",   kbCtrlEnter,  "CTRL-ENTER", 0,           0,     0,         nullptr,          0,         0)            \
    OWN(Export,           114, MessageWindow, BoardOpen, Yes, txt::kExport,           kbCtrlW,      "CTRL-W",     0,           'W',   0,         nullptr,          0,         0)            \
    OWN(Print,            121, MessageWindow, BoardOpen, Yes, txt::kPrint,            kbCtrlP,      "CTRL-P",     0,           0,     0,         nullptr,          0,         0)            \
    OWN(Type,             119, MessageWindow, BoardOpen, Yes, txt::kType,             kbCtrlT,      "CTRL-T",     0,           'T',   0,         nullptr,          0,         0)            \
    OWN(StealTag,         127, MessageWindow, BoardOpen, Yes, txt::kStealTag,         kbCtrlS,      "CTRL-S",     0,           0,     0,         nullptr,          0,         0)            \
    OWN(Forward,          165, MessageWindow, BoardOpen, Yes, "~F~orward",            kbCtrlF,      "CTRL-F",     0,           0,     0,         nullptr,          0,         0)            \
    OWN(Keep,             162, MessageWindow, BoardOpen, Yes, "~K~eep Msg.",          kbCtrlK,      "CTRL-K",     0,           'K',   0,         nullptr,          0,         0)            \
    OWN(Write,            115, MessageWindow, BoardOpen, Yes, txt::kWrite,            kbIns,        "INS",        hcWrite,     0,     0,         nullptr,          0,         0)            \
    OWN(Replies,          143, MessageWindow, BoardOpen, Yes, txt::kReplies,          kbF9,         "F9",         0,           0,     0,         nullptr,          0,         0)            \
    OWN(Scan,             128, MessageWindow, BoardOpen, Yes, txt::kScan,             kbAltC,       "",           0,           0,     0,         nullptr,          0,         0)            \
    OWN(ChangeArea,       117, MessageWindow, BoardOpen, Yes, txt::kChange,           kbCtrlA,      "CTRL-A",     0,           'A',   0,         nullptr,          0,         0)            \
    OWN(ListMsgs,         118, MessageWindow, BoardOpen, Yes, txt::kListItem,         kbCtrlL,      "CTRL-L",     0,           'I',   0,         nullptr,          0,         0)            \
    OWN(FirstMsg,         133, MessageWindow, BoardOpen, Yes, txt::kFirstMsg,         0,            "HOME",       0,           0,     kbHome,    nullptr,          0,         0)            \
    OWN(LastMsg,          134, MessageWindow, BoardOpen, Yes, txt::kLastMsg,          0,            "END",        0,           0,     kbEnd,     nullptr,          0,         0)            \
    OWN(AreaManagement,   152, MessageWindow, BoardOpen, Yes, txt::kAreaManagement,   0,            "",           0,           0,     0,         nullptr,          0,         0)            \
    OWN(DoorInfo,         125, MessageWindow, BoardOpen, Yes, "~I~nfo",               0,            "",           0,           0,     0,         nullptr,          0,         0)            \
    OWN(AllHeaders,       173, MessageWindow, BoardOpen, Yes, "All ~h~eaders",        0,            "",           0,           'H',   0,         nullptr,          0,         0)            \
    OWN(Space,            163, MessageWindow, Always,    Yes, {},                     0,            "",           0,           0,     kbSpace,   nullptr,          0,         0)            \
    OWN(ShowMsg,          122, MessageList,   Always,    Yes, {},                     0,            "",           0,           0,     0,         nullptr,          0,         0)            \
    LIB(OK,               tv,  PacketManager, Always,    Yes, txt::kImport,           kbAltI,       "",           0,           'I',   0,         nullptr,          0,         cmOpenPacket) \
    OWN(DeletePacket,     132, PacketManager, Always,    Yes, txt::kDeletePacketItem, kbDel,        "",           0,           'D',   0,         nullptr,          0,         0)            \
    LIB(OK,               tv,  SystemManager, Always,    Yes, txt::kEnter,            kbEnter,      "",           0,           'E',   0,         nullptr,          0,         0)            \
    OWN(SystemInfo,       138, SystemManager, Always,    Yes, "~I~nfo",               kbAltI,       "",           0,           'I',   0,         nullptr,          0,         0)            \
    OWN(RemoveSelected,   167, SystemManager, Always,    Yes, txt::kDeleteSystemItem, 0,            "",           0,           0,     0,         nullptr,          0,         cmRemoveSystem) \
    OWN(Connection,       172, SystemManager, Always,    Yes, "~C~onnection",         0,            "",           0,           'C',   0,         nullptr,          0,         0)            \
    OWN(SystemsListChanged, 157, Broadcast,   Always,    Yes, {},                     0,            "",           0,           0,     0,         nullptr,          0,         0)            \
    OWN(PacketListChanged,  159, Broadcast,   Always,    Yes, {},                     0,            "",           0,           0,     0,         nullptr,          0,         0)            \
    OWN(ReplyStoreChanged,  161, Broadcast,   Always,    Yes, {},                     0,            "",           0,           0,     0,         nullptr,          0,         0)            \
    OWN(SaveColours,      142, ColourDialog,  Always,    Yes, {},                     0,            "",           0,           0,     0,         nullptr,          0,         0)            \
    OWN(ChangeHeader,     124, MessageEditor, Always,    Yes, txt::kChangeHeader,     kbCtrlH,      "CTRL-H",     0,           0,     0,         nullptr,          0,         0)            \
    OWN(Preview,          139, MessageEditor, Always,    Yes, txt::kViewButton,       kbCtrlV,      "CTRL-V",     0,           0,     0,         nullptr,          0,         0)            \
    OWN(EdInsertFile,     235, MessageEditor, Always,    Yes, txt::kInsertFileItem,   kbF3,         "F3",         0,           0,     0,         nullptr,          0,         0)            \
    LIB(Close,            tv,  MessageEditor, Always,    Yes, txt::kExit,             kbCtrlZGerman, "CTRL-Z",    0,           0,     0,         nullptr,          0,         0)            \
    LIB(Undo,             tv,  MessageEditor, Always,    Yes, txt::kRestore,          0,            "",           0,           0,     0,         nullptr,          0,         0)            \
    LIB(Cut,              tv,  MessageEditor, Always,    Yes, txt::kCut,              kbShiftDel,   "Shift-DEL",  0,           0,     0,         nullptr,          0,         0)            \
    LIB(Copy,             tv,  MessageEditor, Always,    Yes, txt::kCopy,             kbCtrlIns,    "Ctrl-Ins",   0,           0,     0,         nullptr,          0,         0)            \
    LIB(Paste,            tv,  MessageEditor, Always,    Yes, txt::kPaste,            kbShiftIns,   "Shift-Ins",  0,           0,     0,         nullptr,          0,         0)            \
    OWN(EdCenter,         200, MessageEditor, Always,    Yes, txt::kCenterLine,       0,            "^OC",        0,           0,     0,         nullptr,          0,         0)            \
    OWN(EdReformatPara,   217, MessageEditor, Always,    Yes, txt::kReformatParagraph, kbCtrlB,     "^B",         0,           0,     0,         nullptr,          0,         0)            \
    OWN(EdReformatText,   216, MessageEditor, Always,    Yes, txt::kReformatText,     0,            "^QU",        0,           0,     0,         nullptr,          0,         0)            \
    OWN(EdGotoLine,       205, MessageEditor, Always,    Yes, txt::kGotoLine,         0,            "^JL",        0,           0,     0,         nullptr,          0,         0)            \
    OWN(EdFind,            82, MessageEditor, Always,    Yes, txt::kFind,             0,            "",           0,           0,     0,         nullptr,          0,         0)            \
    OWN(EdReplace,         83, MessageEditor, Always,    Yes, txt::kReplace,          0,            "",           0,           0,     0,         nullptr,          0,         0)            \
    OWN(EdFindNext,        84, MessageEditor, Always,    Yes, txt::kSearchAgain,      0,            "",           0,           0,     0,         nullptr,          0,         0)            \
    OWN(DeleteReply,      144, ReplyList,     Always,    Yes, txt::kDeleteItem,       0,            "",           0,           0,     kbDel,     nullptr,          0,         0)            \
    OWN(EditReply,        145, ReplyList,     Always,    Yes, "~E~dit",               0,            "",           0,           0,     0,         nullptr,          0,         0)            \
    OWN(ViewReply,        148, ReplyList,     Always,    Yes, txt::kViewItem,         0,            "",           0,           0,     0,         nullptr,          0,         0)            \
    OWN(SelectSystem,     166, ForwardDialog, Always,    Yes, txt::kSelectSystem,     0,            "",           0,           0,     0,         nullptr,          0,         0)            \
    OWN(ListTaglines,     123, HeaderDialog,  Always,    Yes, txt::kListButton,       0,            "",           0,           0,     0,         nullptr,          0,         0)            \
    OWN(SelectHeaderArea, 140, HeaderDialog,  Always,    Yes, txt::kSelect,           0,            "",           0,           0,     0,         nullptr,          0,         0)            \
    OWN(CopiesTo,         149, HeaderDialog,  Always,    Yes, txt::kCopiesTo,         0,            "",           0,           0,     0,         nullptr,          0,         0)            \
    OWN(SaveCopies,       150, CopiesDialog,  Always,    Yes, txt::kSave,             0,            "",           0,           0,     0,         nullptr,          0,         0)            \
    OWN(LoadCopies,       151, CopiesDialog,  Always,    Yes, txt::kLoad,             0,            "",           0,           0,     0,         nullptr,          0,         0)            \
    OWN(LoadPrinter,      160, PrinterDialog, Always,    Yes, txt::kLoad,             0,            "",           0,           0,     0,         nullptr,          0,         0)            \
    OWN(DoScan,           129, ScanDialog,    Always,    Yes, txt::kSearchButton,     0,            "",           0,           0,     0,         nullptr,          0,         0)            \
    OWN(AddArea,          153, AreaManagement, Always,   Yes, "~A~dd",                0,            "",           0,           0,     0,         nullptr,          0,         0)            \
    OWN(DropArea,         154, AreaManagement, Always,   Yes, "~D~rop",               0,            "",           0,           0,     0,         nullptr,          0,         0)            \
    OWN(DeleteArea,       155, AreaManagement, Always,   Yes, txt::kDeleteHotE,       0,            "",           0,           0,     0,         nullptr,          0,         0)
// clang-format on

#define KORVAN_DECLARE_OWN(name, number, ...) constexpr std::uint16_t cm##name = number;
#define KORVAN_DECLARE_LIB(...)
KORVAN_COMMANDS(KORVAN_DECLARE_OWN, KORVAN_DECLARE_LIB)
#undef KORVAN_DECLARE_OWN
#undef KORVAN_DECLARE_LIB

#define KORVAN_ROW(name, number, scope, when, built, label, key, keyLabel, help, letter, windowKey, status,   \
                   statusKey, follows)                                                                       \
    CommandRow{"cm" #name, cm##name, Scope::scope, When::when, built, label, key, keyLabel, help, letter, \
               windowKey, status, statusKey, follows},
inline constexpr CommandRow kCommandTable[] = {KORVAN_COMMANDS(KORVAN_ROW, KORVAN_ROW)};
#undef KORVAN_ROW

/// How many rows satisfy `pick`.
template <typename Pick>
constexpr std::size_t countRows(Pick pick) {
    std::size_t n = 0;
    for (const CommandRow& r : kCommandTable) n += pick(r) ? 1 : 0;
    return n;
}

/// The commands that work only while a board's message window is open.
inline constexpr auto kMessageCommands = [] {
    constexpr auto pick = [](const CommandRow& r) { return r.when == When::BoardOpen; };
    std::array<std::uint16_t, countRows(pick)> out{};
    std::size_t i = 0;
    for (const CommandRow& r : kCommandTable)
        if (pick(r)) out[i++] = r.command;
    return out;
}();

}  // namespace korvan
