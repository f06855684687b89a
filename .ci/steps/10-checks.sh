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
plant console/windows/windows_device.cpp console/dos/dos_device.hpp \
  "the Windows device include the DOS device"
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

echo "--- calls across the layers"
scripts/check-link-layers build-werror
# This check too must bite: each call planted below, alone in a copy of the rooms' libraries (an
# object added to the room's), goes up or sideways and must fail it.
plant_call() {
  local library=$1 call=$2 what=$3
  rm -rf "$scratch/build"
  mkdir -p "$scratch/build"
  (cd build-werror && find src -name 'libobc_*.a' -exec cp --parents {} "$scratch/build" \;)
  printf '%s\n' "$call" >"$scratch/planted.cpp"
  c++ -std=c++20 -c "$scratch/planted.cpp" -o "$scratch/planted.o"
  ar rs "$scratch/build/src/$library" "$scratch/planted.o" 2>/dev/null
  if scripts/check-link-layers "$scratch/build" 2>/dev/null; then
    echo "check-link-layers let $what" >&2
    exit 1
  fi
}
plant_call console/libobc_console.a \
  'namespace obc { enum class ColourModel; namespace colour { int blackBackground(ColourModel); } }
   int planted(obc::ColourModel m) { return obc::colour::blackBackground(m); }' \
  "the console call the terminal's output"
plant_call screens/libobc_screens.a \
  'namespace obc { enum class AppKind; int layoutFor(AppKind); }
   int planted(obc::AppKind k) { return obc::layoutFor(k); }' \
  "the screens call the file beside them"
plant_call console/window/libobc_window.a \
  'namespace obc { enum class ColourModel; namespace colour { int blackBackground(ColourModel); } }
   int planted(obc::ColourModel m) { return obc::colour::blackBackground(m); }' \
  "one device call another"
