// KORVAN.COL: any file loads over the built palette or is refused; a loaded
// palette has its length, keeps the built entries the file lacks, and goes
// through the views' rewrite.
#include <algorithm>
#include <cstdlib>

#include "app/colour_scheme.h"
#include "fuzz_support.h"
#include "platform/disk.h"

using namespace korvan;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = fuzz::scratchDir() + "KORVAN.COL";
    fuzz::writeFile(path, {reinterpret_cast<const char*>(data), size});
    static const std::string built = buildAppPalette(std::string(63, '\x07'));
    ColourFile file;
    if (loadColourFile(realFileSystem(), path, built, &file)) {
        if (file.palette.size() != kAppPaletteSize) std::abort();
        std::size_t fromFile = size > 0 ? std::min<std::size_t>(data[0], size - 1) : 0;
        if (fromFile < kAppPaletteSize && file.palette.substr(fromFile) != built.substr(fromFile)) std::abort();
        if (!file.position.empty() && file.position.size() + 2 > size) std::abort();  // never past the data
        if (paletteForViews(file.palette).size() != kAppPaletteSize) std::abort();
    }
    return 0;
}
