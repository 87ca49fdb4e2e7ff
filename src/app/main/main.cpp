#include <cstdio>

int main() {
    std::puts("KORVAN");
    return 0;
}
