#!/usr/bin/env bash
# Measures the desktop game on a virtual display (Xvfb, 1280x720, Mesa's software renderer): the
# time to the first menu frame, the processor time of an idle menu and of a running level, their
# peak memory, and the level's frame times (percentiles over 10 s).
#   tools/measure-desktop.sh [build/bin/icefloe] [seconds]
set -euo pipefail
game="${1:-build/bin/icefloe}"
seconds="${2:-10}"
if ! command -v xvfb-run >/dev/null || [[ ! -x /usr/bin/time ]]; then
  echo "This needs xvfb-run (package xvfb) and /usr/bin/time (package time)." >&2
  exit 1
fi
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
export ALSOFT_DRIVERS="${ALSOFT_DRIVERS:-null}"

run() {  # scene seconds -> frame stats and /usr/bin/time lines
  xvfb-run -a -s '-screen 0 1280x720x24' /usr/bin/time -v "$game" --windowed --data-dir "$data" --seed 1 \
    --scene "$1" --quit-after "$2" --frame-stats 2>&1
}
field() { sed -n "s/.*$2 *//p" <<<"$1" | head -n 1; }

first=$(run 0 0)
menu=$(run 0 "$seconds")
level=$(run 1 "$seconds")
echo "start to the first menu frame: $(field "$first" 'first frame:')"
echo "idle menu, $seconds s: $(field "$menu" 'Percent of CPU this job got:') of a core," \
     "peak memory $(( $(field "$menu" 'Maximum resident set size (kbytes):') / 1024 )) MiB"
echo "level, $seconds s:     $(field "$level" 'Percent of CPU this job got:') of a core," \
     "peak memory $(( $(field "$level" 'Maximum resident set size (kbytes):') / 1024 )) MiB"
grep -E '^(renderer|frames|frame time|frame interval)' <<<"$level"
