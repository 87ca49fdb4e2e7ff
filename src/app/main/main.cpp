#include <cstdio>
#include <cstring>

#include "intake/import_command.h"

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--import") == 0) return korvan::runImportCommand(argv[2]);
    std::puts("KORVAN");
    return 0;
}
