// A damaged message base opened and read as the message window reads it:
// the area list, every header and text, the next unread message, and the
// marks the user sets.
#include <cstdlib>

#include "platform/disk.h"
#include "fuzz_support.h"
#include "msgbase/message_base.h"
#include "reader/navigation.h"
#include "settings/config.h"

using namespace korvan;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto parts = fuzz::splitParts(data, size, 5);
    const std::string top = fuzz::scratchDir() + "base/";
    fuzz::resetDir(top + "BOARD");
    fuzz::writeFile(top + "BOARD/AREAS.INF", parts[0]);
    fuzz::writeFile(top + "BOARD/CONTROL.DAT", parts[1]);
    fuzz::writeFile(top + "BOARD/AREA1.HDR", parts[2]);
    fuzz::writeFile(top + "BOARD/AREA1.MSG", parts[3]);
    fuzz::writeFile(top + "BOARD/AREA2.HDR", parts[4]);

    TConfigRec config = defaultConfig(top);
    config.MsgBasePath = top;
    fuzz::QuietPort port;
    MessageBase base(config, "BOARD", realFileSystem());
    std::vector<TAreaRec> areas;
    if (!base.readAreas(&areas)) return 0;
    for (const TAreaRec& area : areas) {
        (void)base.areaName(area.AreaNum);
        (void)base.areaIndex(area.AreaNum);
        long count = base.messageCount(area.AreaNum);
        long first = base.firstToShow(area.AreaNum);
        for (long n = 1; n <= count && n <= 64; ++n) {
            TMsgHdrRec h;
            if (!base.readHeader(area.AreaNum, n, &h)) std::abort();  // it was counted
            (void)base.readText(area.AreaNum, h);
        }
        if (first >= 1 && first <= count) {
            (void)base.markRead(area.AreaNum, first);
            (void)base.toggleKeep(area.AreaNum, first);
        }
    }
    if (!areas.empty()) (void)nextUnread(base, {areas.front().AreaNum, 1});
    return 0;
}
