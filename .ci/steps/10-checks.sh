#!/usr/bin/env bash
# What keeps the tree as it is: the rooms of src/ include one way only, every source is in its
# room's list and in the code map, every tracked source is formatted, and the whole build, tests
# and benchmarks included, passes with warnings as errors.
set -euo pipefail
# The werror build compiles everything: the programs, the tests and the benchmarks.
scripts/need-packages checks build test colour window bench

echo "--- layers"
scripts/check-layers
# The check itself must still bite: each include planted below, alone in a copy of the tree, goes
# up or sideways and must fail it.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
plant() {
  local file=$1 include=$2 what=$3
  rm -rf "$scratch/src"
  cp -r src "$scratch/src"
  sed -i "0,/^#include/s||#include \"$include\"\n#include|" "$scratch/src/$file"
  if scripts/check-layers "$scratch/src" 2>/dev/null; then
    echo "check-layers let $what ($file includes $include)" >&2
    exit 1
  fi
}
plant console/screen.hpp run/run_driver.hpp "the console include the run driver"
plant console/screen.hpp console/window/window_device.hpp "the console include a device"
plant console/window/window_device.cpp console/terminal/hold/signal_watch.hpp \
  "one device include another"
plant console/terminal/terminal_device.cpp screens/title_screen.hpp "a device include the screens"
plant console/terminal/output/renderer.cpp run/run_driver.hpp "a device include the run driver"
plant console/terminal/input/key_decoder.cpp console/terminal/output/escape_codes.hpp \
  "the terminal's input include its output"
plant screens/title_screen.cpp appfile/app_file.hpp "the screens include the file beside them"

echo "--- code map"
scripts/check-code-map

echo "--- source lists"
scripts/check-source-lists

echo "--- format"
git ls-files -z '*.cpp' '*.hpp' | xargs -0 clang-format --dry-run --Werror

echo "--- warnings as errors"
cmake --preset werror >/dev/null
cmake --build --preset werror
