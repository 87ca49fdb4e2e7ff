// The systems list and a board's personal list as the windows read them: a
// damaged SYSTEMS.INF (every query, then the request flag from a damaged
// DOOR.ID written into it) and a damaged PERSONAL.DIR (listed and walked).
#include <cstdlib>

#include "platform/disk.h"
#include "fuzz_support.h"
#include "msgbase/message_base.h"
#include "msgbase/systems_list.h"
#include "reader/search_dialogs.h"
#include "settings/config.h"

using namespace korvan;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto parts = fuzz::splitParts(data, size, 3);
    const std::string top = fuzz::scratchDir() + "systems/";
    fuzz::resetDir(top);
    fuzz::resetDir(top + "BOARD");
    fuzz::writeFile(top + "SYSTEMS.INF", parts[0]);
    fuzz::writeFile(top + "BOARD/DOOR.ID", parts[1]);
    fuzz::writeFile(top + "BOARD/PERSONAL.DIR", parts[2]);

    TConfigRec config = defaultConfig(top);
    config.MsgBasePath = top;
    fuzz::QuietPort port;
    SystemsList list(config, top + "SYSTEMS.INF", realFileSystem());
    std::vector<TSystemRec> systems;
    if (list.readAll(&systems)) {
        // Whole records only: a cut last record is not a board.
        if (systems.size() != parts[0].size() / kSystemRecSize) std::abort();
        for (const TSystemRec& s : systems) {
            if (!list.hasBoard(s.BBSID)) std::abort();
            (void)list.archiverOf(s.BBSID);
            (void)list.canRequest(s.BBSID);
            (void)list.userNameOf(s.BBSID);
        }
    }
    (void)list.setRequestFlag("BOARD");
    (void)list.setArchiver("BOARD", 1);

    MessageBase base(config, "BOARD", realFileSystem());
    std::vector<TPersonalRec> personal = readPersonal(base);
    if (personal.size() != parts[2].size() / kPersonalRecSize) std::abort();
    for (const TPersonalRec& r : personal) {
        (void)personalLine("AREA", r);
        (void)nextPersonal(personal, r.AreaNum, r.MsgNum);
    }
    return 0;
}
