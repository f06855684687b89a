/* The floor of the start-up probe: a static C program that only writes "hello" to the terminal,
   then, like the program it is compared with, waits for a key and pauses before it ends, so that
   the probe can read its peak memory at the same point. */

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

int main(void) {
    const int tty = open("/dev/tty", O_RDWR | O_CLOEXEC);
    if (tty < 0) {
        return 1;
    }
    if (write(tty, "hello", 5) != 5) {
        return 1;
    }
    char key;
    if (read(tty, &key, 1) < 0) {
        return 1;
    }
    const struct timespec pause = {0, 500000000};
    nanosleep(&pause, NULL);
    return 0;
}
