#!/usr/bin/env bash
# The web page: built with emscripten, the core's unit tests under node, the page in headless
# Chromium (npm packages from web/tests/package-lock.json).
set -euo pipefail
scripts/need-packages
if ! command -v npm >/dev/null 2>&1; then
  apt-get install -y -qq npm >/dev/null
fi
make web-test
