#!/usr/bin/env bash
# The libFuzzer targets: each runs for about a minute from a copy of its seed corpus in
# fuzz/corpus/<name>/. A crash, a sanitizer report or a failed check fails the step; the input
# that caused it is printed, to become a regression test. FUZZ_SECONDS sets the time per target;
# fuzz/<name>.options may hold further libFuzzer flags for one target, one a line.
set -euo pipefail
make fuzz
seconds=${FUZZ_SECONDS:-60}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for fuzzer in build-fuzz/fuzz/*_fuzzer; do
  name=$(basename "$fuzzer" _fuzzer)
  mkdir -p "$work/$name/corpus" "$work/$name/artifacts"
  if [ -d "fuzz/corpus/$name" ]; then
    cp -r "fuzz/corpus/$name/." "$work/$name/corpus/"
  fi
  options=()
  if [ -f "fuzz/$name.options" ]; then
    mapfile -t options < <(grep -v '^[[:space:]]*\(#\|$\)' "fuzz/$name.options")
  fi
  echo "--- $name: $seconds s ${options[*]}"
  if ! "$fuzzer" -max_total_time="$seconds" -max_len=1024 -timeout=10 -print_final_stats=1 \
      -artifact_prefix="$work/$name/artifacts/" "${options[@]}" "$work/$name/corpus" \
      >"$work/$name/log" 2>&1; then
    tail -n 60 "$work/$name/log"
    for artifact in "$work/$name/artifacts"/*; do
      [ -e "$artifact" ] || continue
      echo "--- input that failed: $(basename "$artifact")"
      od -A d -t x1 "$artifact" | head -n 40
    done
    exit 1
  fi
  grep -E '^#[0-9]+[[:space:]]+DONE|^stat::(number_of_executed_units|average_exec_per_sec|peak_rss_mb)' \
    "$work/$name/log" || true
done
