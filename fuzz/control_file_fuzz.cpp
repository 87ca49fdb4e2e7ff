// CONTROL.DAT as a packet brings it: every reader of it, on any bytes.
#include <cstdlib>

#include "qwk/control_file.h"
#include "qwk/text_lines.h"

using namespace korvan;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto lines = splitTextLines({reinterpret_cast<const char*>(data), size});
    for (const auto& line : lines)
        if (line.size() > kMaxLineLength) std::abort();

    BoardInfo info = boardInfoOf(lines);
    std::string id;
    if (bbsIdOf(lines, &id)) {
        // The BBSID names a directory: it must stay one plain name.
        if (id.empty() || id.size() > kBbsIdLength || !isPlainFileName(id) || id != info.bbsId)
            std::abort();
    }
    ConferenceList list = conferenceListOf(lines);
    for (const auto& [number, name] : list.pairs) {
        long n = 0;
        if (parseDecimal(number, &n)) (void)conferenceNameOf(lines, n);
        (void)conferenceNumberOf(list, name.substr(0, kConferenceNameLength), n, {n + 1});
    }
    std::string welcome, goodbye;
    (void)welcomeGoodbyeNames(lines, &welcome, &goodbye);
    return 0;
}
