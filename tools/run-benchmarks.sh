#!/usr/bin/env bash
# Runs every benchmark program of the build (each measures the game beside its reference).
set -euo pipefail
dir="$1"
status=0
for b in "$dir"/*; do
  [[ -x "$b" && -f "$b" ]] || continue
  echo "== $(basename "$b")"
  "$b" --benchmark_counters_tabular=true || status=1
done
exit $status
