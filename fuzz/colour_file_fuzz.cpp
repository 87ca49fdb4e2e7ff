// KORVAN.COL: any file loads or is refused; a loaded palette has its length
// and goes through the views' rewrite.
#include <cstdlib>

#include "app/colour_scheme.h"
#include "fuzz_support.h"

using namespace korvan;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = fuzz::scratchDir() + "KORVAN.COL";
    fuzz::writeFile(path, {reinterpret_cast<const char*>(data), size});
    ColourFile file;
    if (loadColourFile(path, &file)) {
        if (file.palette.size() != kAppPaletteSize) std::abort();
        if (paletteForViews(file.palette).size() != kAppPaletteSize) std::abort();
    }
    return 0;
}
