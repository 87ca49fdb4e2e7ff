// Help files: any compiled file parses or is refused; any source that
// compiles gives a file that parses.
#include <cstdlib>

#include "tv/help_file.h"

using namespace korvan;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    std::string err;
    HelpFile file;
    if (file.parse(input, &err)) {
        for (std::uint16_t context : {0, 1, 2, 100, 65535}) (void)file.topic(context);
    }
    std::string compiled;
    if (compileHelp(input, &compiled, &err)) {
        HelpFile again;
        if (!again.parse(compiled, &err)) std::abort();
    }
    return 0;
}
