// A message header block of MESSAGES.DAT: any 128 bytes.
#include <array>
#include <cstdlib>
#include <cstring>

#include "qwk/message_block.h"

using namespace korvan;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::array<std::uint8_t, kQwkBlockSize> block{};
    // Shorter inputs are zero-padded and longer ones cut to kQwkBlockSize, so each run parses
    // exactly one full block and the bounds below are checked on any header.
    std::memcpy(block.data(), data, size < block.size() ? size : block.size());
    QwkHeader h = parseQwkHeader(block);
    if (h.to.size() > 25 || h.from.size() > 25 || h.subject.size() > 25 || h.date.size() > 8 ||
        h.time.size() > 5 || h.textBlocks < -1)
        std::abort();
    return 0;
}
