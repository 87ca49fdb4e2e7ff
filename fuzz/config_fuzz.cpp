// KORVAN.CFG: any file, of any length, loads; a loaded record written back
// and read again is the same record.
#include <cstdlib>

#include "fuzz_support.h"
#include "settings/config.h"

using namespace korvan;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = fuzz::scratchDir() + "KORVAN.CFG";
    fuzz::writeFile(path, {reinterpret_cast<const char*>(data), size});
    fuzz::QuietPort port;
    TConfigRec rec;
    if (loadConfig(path, "/home/user/", &rec, &port, realFileSystem()) == ConfigLoad::Loaded) {
        Bytes bytes = encodeConfig(rec);
        if (!(decodeConfig(bytes.data()) == rec)) std::abort();
    }
    return 0;
}
