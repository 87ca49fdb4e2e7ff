// Bytes from the terminal, fed in pieces the way reads deliver them: every
// byte is decoded in the end, and each event comes out once.
#include <cstdlib>

#include "platform/key_decoder.h"

using namespace korvan;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    KeyDecoder decoder(data[0] & 1);
    std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    InputEvent event;
    while (!rest.empty()) {
        std::size_t piece = 1 + static_cast<unsigned char>(rest[0]) % 7;
        if (piece > rest.size()) piece = rest.size();
        decoder.feed(rest.substr(0, piece));
        rest.remove_prefix(piece);
        while (decoder.next(&event, false)) {
        }
    }
    for (std::size_t guard = 0; decoder.pending(); ++guard) {
        if (guard > size) std::abort();  // a flush must make progress
        (void)decoder.next(&event, true);
    }
    return 0;
}
