// KORVAN.NET and ~/.netrc (two parts of the input): any file loads or is
// refused with a reason; a loaded list written back and read again is the
// same list; every URL it holds splits, and the netrc lookup never fails
// on any file.
#include <cstdlib>

#include "platform/disk.h"
#include "fuzz_support.h"
#include "mailrun/board_link.h"
#include "mailrun/netrc.h"

using namespace korvan;

namespace {

bool same(const BoardLink& a, const BoardLink& b) {
    return a.bbsId == b.bbsId && a.url == b.url && a.user == b.user && a.explicitTls == b.explicitTls &&
           a.packet == b.packet && a.rep == b.rep && a.pin == b.pin && a.timeout == b.timeout && a.cleartextWarned == b.cleartextWarned &&
           a.sentRep == b.sentRep && a.sentEntries == b.sentEntries;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto parts = fuzz::splitParts(data, size, 2);
    const std::string links = fuzz::scratchDir() + "KORVAN.NET";
    const std::string again = fuzz::scratchDir() + "AGAIN.NET";
    const std::string netrc = fuzz::scratchDir() + "netrc";
    fuzz::writeFile(links, parts[0]);
    fuzz::writeFile(netrc, parts[1]);
    std::vector<BoardLink> list;
    std::string err;
    if (loadBoardLinks(links, &list, &err, realFileSystem())) {
        for (const BoardLink& l : list) {
            UrlParts url;
            if (!splitUrl(l.url, &url, &err)) std::abort();  // only usable URLs load
            (void)fileUrl(l, l.packet);
            (void)netrcHasPassword(netrc, url.host, l.user, nullptr, nullptr, realFileSystem());
        }
        // A list with a value that cannot be written is refused whole.
        if (saveBoardLinks(again, list, &err, realFileSystem())) {
            std::vector<BoardLink> back;
            if (!loadBoardLinks(again, &back, &err, realFileSystem()) || back.size() != list.size()) std::abort();
            for (std::size_t i = 0; i < list.size(); ++i)
                if (!same(list[i], back[i])) std::abort();
        }
    } else if (err.empty()) {
        std::abort();  // a refusal always says why
    }
    BoardLink link;
    (void)linkFromUrl(std::string(parts[1].substr(0, 200)), "", &link, &err);
    std::string login, password;
    (void)netrcHasPassword(netrc, "bbs.example.org", "", &login, &password, realFileSystem());
    return 0;
}
