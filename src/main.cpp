#include <cstdio>

// Placeholder until the terminal device and the run driver are in place.
int main() {
    std::puts("obc-appgen: not yet wired to the terminal");
    return 0;
}
