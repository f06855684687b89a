#!/usr/bin/env bash
# The terminal program's code order: the program's runs traced again, and the order it is linked
# in compared with them and with the program (scripts/check-code-order). The check must still
# bite: an order with entries the program lacks, and one without functions the runs enter, must
# each fail it.
set -euo pipefail
make ordering-check

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
{ cat cmake/code_order.txt; for n in 1 2 3 4 5 6 7 8 9; do echo "_ZN3obc11goneAwhile${n}Ev"; done; } \
  >"$scratch/stale.txt"
tail -n +10 cmake/code_order.txt >"$scratch/short.txt"
for planted in stale short; do
  if scripts/check-code-order build/obc-appgen "$scratch/$planted.txt" build/code_order.traced \
      >/dev/null 2>&1; then
    echo "check-code-order passed an order made $planted" >&2
    exit 1
  fi
done
