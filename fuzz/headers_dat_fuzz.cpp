// HEADERS.DAT: any file opens or is refused with a reason; every section
// found reads back bounded and with no control byte in a key or value, and
// parsing a section on its own does the same.
#include <cstdlib>

#include "fuzz_support.h"
#include "qwk/headers_dat.h"

using namespace korvan;

namespace {

void check(const SectionFields& fields) {
    if (fields.size() > kMaxHeaderFields) std::abort();
    for (const auto& [key, value] : fields) {
        if (key.empty() || value.size() > kMaxHeaderValue) std::abort();
        for (std::string_view s : {std::string_view(key), std::string_view(value)})
            for (char c : s)
                if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    check(parseHeaderSection(text));
    const std::string path = fuzz::scratchDir() + "HEADERS.DAT";
    fuzz::writeFile(path, text);
    HeadersDat dat(realFileSystem());
    std::string err;
    if (!dat.load(path, &err)) {
        if (err.empty()) std::abort();
        return 0;
    }
    // The offsets a section line in the input could name, and some others.
    for (std::uint64_t offset : {0x0ULL, 0x80ULL, 0x100ULL, 0x180ULL, 0x200ULL}) check(dat.sectionAt(offset));
    for (std::size_t i = 0; i + 2 < size && i < 4096; ++i) {
        if (data[i] != '[') continue;
        std::size_t end = text.find(']', i);
        std::uint64_t offset;
        if (end != std::string_view::npos && parseSectionLine(text.substr(i, end - i + 1), &offset))
            check(dat.sectionAt(offset));
    }
    return 0;
}
