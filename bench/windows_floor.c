/* The floor of the Windows program's start under wine: an empty console program that writes one
   word on its console and waits to be ended (bench/windows_probe.py). */
#include <windows.h>

int main(void) {
    HANDLE console = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_EXISTING, 0, NULL);
    DWORD written = 0;
    WriteConsoleW(console, L"ready", 5, &written, NULL);
    Sleep(INFINITE);
    return 0;
}
