// helpc SOURCE OUTPUT: compiles a UTF-8 help source into a KORVAN help file.

#include <cstdio>
#include <string>

#include "platform/record_io.h"
#include "tv/help_file.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: helpc SOURCE OUTPUT\n");
        return 2;
    }
    std::string source, compiled, err;
    if (!korvan::readWholeFile(korvan::realFileSystem(), argv[1], &source, &err) || !korvan::compileHelp(source, &compiled, &err) ||
        !korvan::writeFileAtomically(korvan::realFileSystem(), argv[2], compiled, &err)) {
        std::fprintf(stderr, "helpc: %s: %s\n", argv[1], err.c_str());
        return 1;
    }
    return 0;
}
