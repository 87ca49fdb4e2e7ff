// DOOR.ID as a packet brings it.
#include "qwk/door_id.h"
#include "qwk/text_lines.h"

using namespace korvan;

// Splits the input into packet text lines, then looks up six keys and tests five feature words
// against them; the answers are discarded, so only a crash fails.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto lines = splitTextLines({reinterpret_cast<const char*>(data), size});
    for (const char* key : {"DOOR", "VERSION", "SYSTEM", "CONTROLNAME", "CONTROLTYPE", "MIXEDCASE"})
        (void)doorIdValue(lines, key);
    for (const char* word : {"ADD", "DROP", "RECEIPT", "MIXEDCASE", "FIDOTAG"})
        (void)doorIdHasFeature(lines, word);
    return 0;
}
