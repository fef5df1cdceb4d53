#!/usr/bin/env bash
# Runs every benchmark program of the build (each measures the game beside its reference). The
# desktop game's frames need a display: where there is none, a virtual one (Xvfb, 1280x720) holds
# them all.
set -euo pipefail
dir="$1"
if [[ -z "${DISPLAY:-}" && -z "${ICEFLOE_BENCH_DISPLAY:-}" ]] && command -v xvfb-run >/dev/null; then
  exec env ICEFLOE_BENCH_DISPLAY=1 xvfb-run -a -s '-screen 0 1280x720x24' "$0" "$@"
fi
status=0
for b in "$dir"/*; do
  [[ -x "$b" && -f "$b" ]] || continue
  echo "== $(basename "$b")"
  "$b" --benchmark_counters_tabular=true || status=1
done
exit $status
