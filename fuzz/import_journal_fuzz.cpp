// An import's journal as the next start finds it: damaged, cut short or
// hand-made. Recovery may put the board back or complete it, or set the
// journal aside; it never touches a file outside the board directory and
// the systems list. "@SYSTEMS@" in the input stands for the systems list's
// path in the journal's own hex form, so that seeds can name it.
#include <cstdlib>
#include <string>

#include "platform/disk.h"
#include "fuzz_support.h"
#include "msgbase/import_journal.h"
#include "platform/record_io.h"

using namespace korvan;

namespace {

std::string hexOf(const std::string& s) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out = "=";
    for (unsigned char c : s) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

std::string readAll(const std::string& path) {
    std::string data;
    return readWholeFile(realFileSystem(), path, &data, nullptr) ? data : std::string("<gone>");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto parts = fuzz::splitParts(data, size, 3);
    const std::string top = fuzz::scratchDir() + "journal/";
    fuzz::resetDir(top);
    fuzz::resetDir(top + "BOARD");
    fuzz::resetDir(top + "BOARD/$IMPORT$");
    fuzz::resetDir(top + "OTHER");
    const std::string systems = top + "SYSTEMS.INF";
    std::string journal(parts[0]);
    for (std::size_t at; (at = journal.find("@SYSTEMS@")) != std::string::npos;)
        journal.replace(at, 9, hexOf(systems));
    fuzz::writeFile(top + "BOARD/$IMPORT$/JOURNAL", journal);
    fuzz::writeFile(top + "BOARD/$IMPORT$/AREA1.MSG", parts[1]);
    fuzz::writeFile(top + "BOARD/$IMPORT$/AREAS.INF", "set aside");
    fuzz::writeFile(top + "BOARD/AREA1.MSG", parts[2]);
    fuzz::writeFile(top + "BOARD/AREAS.INF", "changed");
    fuzz::writeFile(systems, "systems");
    fuzz::writeFile(top + "OUTSIDE", "outside");
    fuzz::writeFile(top + "OTHER/FILE", "other");

    fuzz::QuietPort port;
    (void)recoverImport(top + "BOARD", systems, realFileSystem());
    if (readAll(top + "OUTSIDE") != "outside" || readAll(top + "OTHER/FILE") != "other") std::abort();
    // Once is enough: a second start finds nothing more to do.
    (void)recoverImport(top + "BOARD", systems, realFileSystem());
    if (readAll(top + "OUTSIDE") != "outside" || readAll(top + "OTHER/FILE") != "other") std::abort();
    return 0;
}
