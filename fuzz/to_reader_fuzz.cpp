// TOREADER.EXT as a packet brings it.
#include "qwk/to_reader.h"

using namespace korvan;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ToReaderInfo info = parseToReader({reinterpret_cast<const char*>(data), size});
    for (const auto& [area, flags] : info.areaFlags) {
        (void)info.subscribed(area);
        (void)info.forced(area);
        for (char c : flags)
            if (c < 0x20) __builtin_trap();  // nothing of the file's control bytes is kept
    }
    for (char c : info.alias)
        if (static_cast<unsigned char>(c) < 0x20) __builtin_trap();
    return 0;
}
