#include <cstdio>

int main() {
    std::fputs("obc-appgen: the window is not built yet\n", stderr);
    return 1;
}
