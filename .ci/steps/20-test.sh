#!/usr/bin/env bash
# The README's test command: installs what is missing, builds, runs every test: the program's,
# the web page's, the DOS program's (in DOSBox) and the Windows program's (under wine).
set -euo pipefail
make test
