#!/usr/bin/python3
"""Figures of the Windows program (bench/README.md). One run of a console program under wine on
a pseudo-terminal of 80 by 30, from its start until MARKER shows on the screen (read through
pyte); then the program is ended. Timed as a whole process against the empty console program
bench/windows_floor.c, which shows "ready".
Usage: bench/windows_probe.py UNDER-WINE PREFIX PROGRAM.exe MARKER
       bench/windows_probe.py --size PROGRAM.exe"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests",
                                "windows"))
from wine_session import Session  # noqa: E402


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "--size":
        size = os.path.getsize(sys.argv[2])
        print("%s: %d bytes (%.1f kB)" % (sys.argv[2], size, size / 1024))
        return
    if len(sys.argv) != 5:
        sys.exit(__doc__)
    under_wine, prefix, program, marker = sys.argv[1:5]
    session = Session(os.getcwd(), under_wine, os.path.abspath(prefix), os.path.abspath(program))
    try:
        session.wait_for(marker, patience=60)
    finally:
        session.close()


if __name__ == "__main__":
    main()
