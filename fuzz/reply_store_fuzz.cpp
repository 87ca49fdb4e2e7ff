// A board's reply store as the reply list and the REP builder read it:
// damaged n.HDR (the record and the lines after it) and n.OUT entries, a
// damaged request list and footer, and a TOREADER.EXT that makes the door
// one that speaks QWKE.
// Building reads every entry and writes the message file; the archiver
// is not run (the port answers every program with a failure).
#include <cstdlib>

#include "platform/disk.h"
#include "fuzz_support.h"
#include "platform/clock.h"
#include "outgoing/open_board.h"
#include "outgoing/rep_builder.h"
#include "outgoing/reply_store.h"
#include "settings/config.h"

using namespace korvan;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto parts = fuzz::splitParts(data, size, 6);
    const std::string top = fuzz::scratchDir() + "replies/";
    fuzz::resetDir(top);
    fuzz::resetDir(top + "BOARD");
    fuzz::resetDir(top + "BOARD/WORK");
    fuzz::writeFile(top + "BOARD/CONTROL.DAT", "Board\r\nCity\r\n555\r\nSysop\r\n0,BOARD\r\n");
    fuzz::writeFile(top + "BOARD/WORK/1.HDR", parts[0]);
    fuzz::writeFile(top + "BOARD/WORK/1.OUT", parts[1]);
    fuzz::writeFile(top + "BOARD/WORK/2.HDR", parts[2]);
    fuzz::writeFile(top + "BOARD/WORK/BOARD.REQ", parts[3]);
    fuzz::writeFile(top + "FOOTER.TXT", parts[4]);
    if (!parts[5].empty()) fuzz::writeFile(top + "BOARD/TOREADER.EXT", parts[5]);
    // The footer is read from the working directory.
    fuzz::WorkingIn here(top);

    ReplyStore store(top + "BOARD/WORK", realFileSystem());
    for (long n : store.entries()) {
        TReplyHeader h;
        if (store.readHeader(n, &h)) (void)replyListLine(n, h, "AREA");
    }
    TConfigRec config = defaultConfig(top);
    config.MsgBasePath = top;
    config.RepPath = top;
    fuzz::QuietPort port;
    FixedClock clock(1797465600);  // 16 Dec 2026
    OpenBoard board(config, "BOARD", top + "SYSTEMS.INF", realFileSystem());
    (void)buildRep(port, config, clock, board);
    // The store is never changed by building.
    if (store.entries().size() != 2) std::abort();
    return 0;
}
